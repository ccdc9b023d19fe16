// SPDX-License-Identifier: GPL-2.0-or-later
#include "ItemScreenFixture.h"

#include "device/ConfigRetrieval.h"
#include "device/ConfigStore.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/EditorScreens.h"
#include "editors/items/ItemScreen.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnNetwork.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

void ItemScreenFixture::SetUp()
{
    NetworkFixture::SetUp();
    RegisterEditorScreens();
}

void ItemScreenFixture::TearDown()
{
    files.reset();
    ConfigStore::freeConfigManagers();
    ConfigStore::freeConfiguration();
    NetworkFixture::TearDown();
}

void ItemScreenFixture::connectTo(const QString &model)
{
    buildBus({device(model, 5, QStringLiteral("FV-9"))});
    QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM2:"));
    lines[13] = QStringLiteral("\t\t\t150");
    lines[15] = QStringLiteral("\t\t\t1");
    writeTree(lines);
    Network->LoadNetwork();
    QString message;
    ASSERT_EQ(ConnectSequence::Connect(QStringLiteral("COM2:"), 5, &window, &message), ConnectSequence::Result::Connected)
        << qPrintable(message);
    Kernal->StopQueue();
    ConfigRetrieval r(*DeviceCfg);
    while (!r.atEnd())
        r.step();
    QString error;
    ASSERT_TRUE(ConfigStore::adoptRetrieved(*DeviceCfg, &error)) << qPrintable(error);
}

void ItemScreenFixture::openTemplate(const QString &fileName)
{
    QString error;
    ASSERT_TRUE(ConfigStore::openConfiguration(Pellorin->StandardTemplatesFolder + fileName, &error)) << qPrintable(error);
}

SimDevice &ItemScreenFixture::sim() { return *bus->devices().first(); }

ItemScreen *ItemScreenFixture::open(const QString &caption)
{
    files = std::make_unique<TFormCfgFiles>();
    files->resize(1000, 760);
    files->show();
    if (!QTest::qWaitForWindowExposed(files.get()))
        return nullptr;
    QTreeWidget *list = files->standardList();
    auto found = list->findItems(caption, Qt::MatchExactly);
    if (found.isEmpty()) {
        QTest::mouseClick(files->findChild<QPushButton *>(QStringLiteral("Advanced")), Qt::LeftButton);
        list = files->advancedList();
        found = list->findItems(caption, Qt::MatchExactly);
    }
    if (found.isEmpty())
        return nullptr;
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    return qobject_cast<ItemScreen *>(files->itemScreen());
}

QTreeWidgetItem *ItemScreenFixture::node(const QString &caption) const
{
    for (QTreeWidget *l : {files->standardList(), files->advancedList()}) {
        const auto found = l->findItems(caption, Qt::MatchExactly);
        if (!found.isEmpty())
            return found.first();
    }
    return nullptr;
}

QString ItemScreenFixture::filesMessage() const { return files->findChild<QLabel *>(QStringLiteral("Message"))->text(); }

QString ItemScreenFixture::tableValue(const TqnDeviceDef *table, const QString &name)
{
    return table->GetValueOf(table->FindRegister(name));
}

void ItemScreenFixture::setTableValue(TqnDeviceDef *table, const QString &name, const QString &value)
{
    table->SetValueOf(table->FindRegister(name), value);
}

void ItemScreenFixture::typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

bool ItemScreenFixture::choose(QComboBox *list, const QString &entry)
{
    const int index = list->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    QTest::mouseClick(list, Qt::LeftButton);
    QAbstractItemView *view = list->view();
    if (!QTest::qWaitForWindowExposed(view->window()))
        return false;
    // the pointer rests on the entry (the popup ignores a release that follows its opening too
    // closely for a click), then Enter takes it
    const QModelIndex item = view->model()->index(index, list->modelColumn());
    view->scrollTo(item);
    view->setCurrentIndex(item);
    QTest::keyClick(view, Qt::Key_Return);
    return list->currentIndex() == index && !view->isVisible();
}
