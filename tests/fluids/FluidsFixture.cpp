// SPDX-License-Identifier: GPL-2.0-or-later
#include "FluidsFixture.h"

#include "app/core/AppGlobals.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "fluids/core/FluidGlobals.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TqnNetwork.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <memory>

void FluidsFixture::SetUp()
{
    NetworkFixture::SetUp();
    ChangedFluids = new QStringList;
}

void FluidsFixture::TearDown()
{
    FluidTables::free();
    if (Pellorin && Pellorin->Online)
        ConnectSequence::Disconnect(true);
    delete ConfigInMemory;
    ConfigInMemory = nullptr;
    delete ChangedFluids;
    ChangedFluids = nullptr;
    NetworkFixture::TearDown();
}

void FluidsFixture::connectDevice(const QString &model)
{
    buildBus({device(model, 1, QString())});
    bus->setTrace([this](bool sent, const QByteArray &frame) {
        if (sent || frame.size() < 4)
            return;
        const int function = static_cast<quint8>(frame[1]);
        const int reg = qFromBigEndian<quint16>(frame.constData() + 2);
        const QString name = DeviceCfg ? DeviceCfg->GetNameOf(reg) : QString();
        if (function == 16)
            writes << name;
        if (onRequest)
            onRequest(function, reg, name, frame);
    });
    QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM2:"));
    lines[13] = QStringLiteral("\t\t\t100"); // time-out, ms
    lines[15] = QStringLiteral("\t\t\t1");   // retries
    writeTree(lines);
    Network->LoadNetwork();
    static QObject window;
    QString message;
    ASSERT_EQ(ConnectSequence::Connect(QStringLiteral("COM2:"), 1, &window, &message), ConnectSequence::Result::Connected)
        << qPrintable(message);
    ConfigInMemory = new TqnDeviceCfg(*DeviceCfg);
    writes.clear();
}

void FluidsFixture::onNextModal(const std::function<void(QWidget *)> &action)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

void FluidsFixture::answerNextMessageBox(const QString &button, QString *text)
{
    onNextModal([button, text](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box) {
            w->close();
            return;
        }
        if (text)
            *text = box->text();
        for (QAbstractButton *b : box->buttons()) {
            if (b->text().remove(u'&') == button) {
                b->click();
                return;
            }
        }
        box->close();
    });
}

void FluidsFixture::answerMessageBoxes(const QStringList &buttons, QStringList *texts)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    auto remaining = std::make_shared<QStringList>(buttons);
    auto last = std::make_shared<QPointer<QWidget>>();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, remaining, last, texts] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == last->data())
            return;
        *last = box;
        if (texts)
            *texts << box->text();
        const QString wanted = remaining->takeFirst();
        if (remaining->isEmpty()) {
            timer->stop();
            timer->deleteLater();
        }
        for (QAbstractButton *b : box->buttons()) {
            if (b->text().remove(u'&') == wanted) {
                b->click();
                return;
            }
        }
        box->close();
    });
    timer->start();
}

void FluidsFixture::typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}
