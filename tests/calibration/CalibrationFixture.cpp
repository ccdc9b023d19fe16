// SPDX-License-Identifier: GPL-2.0-or-later
#include "CalibrationFixture.h"

#include "calibration/CalibrationScreens.h"
#include "calibration/TCalMessageLine.h"
#include "calibration/TCalibrationWizard.h"
#include "calibration/TFormCalThermo.h"
#include "calibration/TFormMoveWarning.h"
#include "calibration/TGuidedCalibrationWizard.h"
#include "calibration/core/CalibrationList.h"
#include "foundation/SystemEvents.h"
#include "foundation/widgets/ScreenRegistry.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnNetwork.h"
#include "simulator/SimDevice.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDoubleSpinBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

HostWindow::HostWindow()
{
    setObjectName(QStringLiteral("FormMain"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    featureBar = new FeatureBar(central);
    layout->addWidget(featureBar);
    workArea = new QWidget(central);
    new QVBoxLayout(workArea);
    layout->addWidget(workArea, 1);
    setCentralWidget(central);
    menuBar()->addMenu(QStringLiteral("Files"));
    resize(900, 650);
}

void HostWindow::setCalibrationForm(const QString &name)
{
    m_form = name;
    if (screen) {
        SystemMessage m(SystemEvent::ShowCalibrationWizard, 0, 0, name.left(32));
        QCoreApplication::sendEvent(screen, &m);
    }
}

bool HostWindow::event(QEvent *e)
{
    const int type = static_cast<int>(e->type());
    if (type >= SystemEvent::AnalysisFirst && type <= SystemEvent::RegisterUpdate) {
        posted << type;
        return true;
    }
    return QMainWindow::event(e);
}

void CalibrationFixture::TearDown()
{
    delete screen;
    screen = nullptr;
    host.reset();
    QCoreApplication::sendPostedEvents();
    TCalibrationWizard::setClock({});
    NetworkFixture::TearDown();
}

void CalibrationFixture::connectAndShow(const QString &model)
{
    RegisterCalibrationScreens();
    buildBus({device(model, 5, QStringLiteral("CV-5"))});
    SimDevice *d = sim();
    ASSERT_NE(d, nullptr);
    d->setFastCalibration(true);
    d->setTimeScale(20);
    QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM2:"));
    lines[13] = QStringLiteral("\t\t\t150");
    lines[15] = QStringLiteral("\t\t\t1");
    writeTree(lines);
    Network->LoadNetwork();
    host = std::make_unique<HostWindow>();
    ASSERT_EQ(ConnectSequence::Connect(QStringLiteral("COM2:"), 5, host.get()), ConnectSequence::Result::Connected);
    screen = new TFormCalibration(host->workArea);
    host->workArea->layout()->addWidget(screen);
    host->screen = screen;
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
}

SimDevice *CalibrationFixture::sim() const { return bus ? bus->device(5) : nullptr; }

double CalibrationFixture::simNumber(const QString &name) const { return sim()->memory().number(name); }

void CalibrationFixture::setSimNumber(const QString &name, double value) { sim()->memory().setNumber(name, value); }

QString CalibrationFixture::simText(const QString &name) const { return sim()->memory().text(name); }

void CalibrationFixture::click(QWidget *w)
{
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

void CalibrationFixture::answerConfirmation(bool confirm)
{
    // Looks for the dialog for a few seconds, then gives up (so a stray answer never meets a
    // later test's dialog).
    auto deadline = std::make_shared<QDeadlineTimer>(5000);
    auto look = std::make_shared<std::function<void()>>();
    *look = [confirm, deadline, look] {
        auto *dialog = qobject_cast<TFormMoveWarning *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (!deadline->hasExpired())
                QTimer::singleShot(5, *look);
            return;
        }
        auto *button = dialog->findChild<QPushButton *>(confirm ? QStringLiteral("ConfirmButton")
                                                                 : QStringLiteral("CancelButton"));
        QTest::mouseClick(button, Qt::LeftButton);
    };
    QTimer::singleShot(0, *look);
}

void CalibrationFixture::choose(int tag, bool confirm)
{
    QPushButton *entry = screen->entryButton(tag);
    ASSERT_NE(entry, nullptr);
    if (!entry->isVisible()) {
        // the entry sits in the other group
        click(screen->findChild<QPushButton *>(screen->standardGroup()->isVisible() ? QStringLiteral("SwitchToAdvanced")
                                                                                    : QStringLiteral("SwitchToStandard")));
    }
    ASSERT_TRUE(entry->isVisible());
    if (CalibrationList::needsConfirmation(tag))
        answerConfirmation(confirm);
    click(entry);
}

void CalibrationFixture::type(QAbstractSpinBox *field, const QString &text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

void CalibrationFixture::next(TGuidedCalibrationWizard *w) { click(w->nextButton()); }

bool CalibrationFixture::countNear(const std::function<QString()> &shown, double expected, double tolerance)
{
    return waitFor([&] { return std::abs(shown().toDouble() - expected) <= tolerance; }, 10000);
}

QString CalibrationFixture::message() const
{
    auto *w = screen ? qobject_cast<TCalibrationWizard *>(screen->wizard()) : nullptr;
    return w ? w->messageLine()->text() : QString();
}

void CalibrationFixture::temperatureToReview(TFormCalThermo *w, double lowCount, double highCount)
{
    for (int i = 0; i < 3; ++i)
        next(w);
    ASSERT_EQ(w->page(), 4);
    ASSERT_TRUE(countNear([w] { return w->adText(); }, lowCount));
    type(w->referenceField(), QStringLiteral("50"));
    next(w);
    ASSERT_TRUE(sim()->process().setInput(QStringLiteral("ref_Tpro"), 400));
    ASSERT_TRUE(countNear([w] { return w->adText(); }, highCount));
    type(w->referenceField(), QStringLiteral("400"));
    next(w);
    ASSERT_EQ(w->page(), 6);
}
