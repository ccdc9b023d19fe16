// SPDX-License-Identifier: GPL-2.0-or-later
#include "EditorsFixture.h"

#include "device/ConfigRetrieval.h"
#include "device/ConfigStore.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/EditorScreens.h"
#include "editors/TFormCfgFiles.h"
#include "editors/items/ItemScreen.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnNetwork.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

void EditorsFixture::SetUp()
{
    NetworkFixture::SetUp();
    RegisterEditorScreens();
}

void EditorsFixture::TearDown()
{
    // The files screen is destroyed first, while the configuration it was built on still exists.
    // The configuration managers and the configuration are freed next, and the network fixture is
    // torn down last.
    files.reset();
    ConfigStore::freeConfigManagers();
    ConfigStore::freeConfiguration();
    NetworkFixture::TearDown();
}

void EditorsFixture::connectTo(const QString &model)
{
    // One simulated device is placed at address 5 with tag FV-9. The device entry edited below
    // repeats these same two values.
    buildBus({device(model, 5, QStringLiteral("FV-9"))});
    QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM2:"));
    lines[13] = QStringLiteral("\t\t\t150");
    lines[15] = QStringLiteral("\t\t\t1");
    // the device's entry in the tree, as its installation left it
    QStringList entry = TqnNetwork::deviceSubtree(0);
    entry[0] = QStringLiteral("\tTag: FV-9");
    entry[1] = QStringLiteral("\t\tAddress: 5");
    entry[2] = QStringLiteral("\t\t\t5");
    // The port lines and the device entry go into one tree. LoadNetwork then reads that tree, so
    // the write has to come first.
    writeTree(lines + entry);
    Network->LoadNetwork();
    QString message;
    // In this void helper, a failed ASSERT returns only from connectTo. Callers must check
    // HasFatalFailure before going on.
    ASSERT_EQ(ConnectSequence::Connect(QStringLiteral("COM2:"), 5, &window, &message), ConnectSequence::Result::Connected)
        << qPrintable(message);
}

void EditorsFixture::retrieveIntoMemory()
{
    // The queue is stopped before the retrieval runs. The retrieval then drives the device one
    // step at a time until atEnd, on this thread, with no screen involved.
    Kernal->StopQueue();
    ConfigRetrieval r(*DeviceCfg);
    while (!r.atEnd())
        r.step();
    QString error;
    // adoptRetrieved makes the retrieved values the configuration in memory. On failure, its error
    // text is printed with the assertion.
    ASSERT_TRUE(ConfigStore::adoptRetrieved(*DeviceCfg, &error)) << qPrintable(error);
}

ItemScreen *EditorsFixture::openItem(const QString &caption)
{
    // Each call builds a fresh screen, and the assignment destroys the previous one. Any
    // ItemScreen pointer from an earlier call is invalid after this.
    files = std::make_unique<TFormCfgFiles>();
    files->resize(1000, 800);
    files->show();
    if (!QTest::qWaitForWindowExposed(files.get()))
        return nullptr;
    QTreeWidget *list = files->standardList();
    auto found = list->findItems(caption, Qt::MatchExactly);
    if (found.isEmpty()) {
        // The advanced list is searched only when the standard list lacks the caption, and only
        // after clicking Advanced.
        QTest::mouseClick(files->findChild<QPushButton *>(QStringLiteral("Advanced")), Qt::LeftButton);
        list = files->advancedList();
        found = list->findItems(caption, Qt::MatchExactly);
    }
    if (found.isEmpty())
        return nullptr;
    // Scrolling first brings the item inside the viewport, so the centre of its visual rect is a
    // point the click can hit.
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    return qobject_cast<ItemScreen *>(files->itemScreen());
}

QTreeWidgetItem *EditorsFixture::node(const QString &caption) const
{
    // Both lists are searched, whichever one is shown. The standard list is searched first, and
    // its first exact match wins.
    for (QTreeWidget *l : {files->standardList(), files->advancedList()}) {
        const auto found = l->findItems(caption, Qt::MatchExactly);
        if (!found.isEmpty())
            return found.first();
    }
    return nullptr;
}

QString EditorsFixture::tableValue(const TqnDeviceDef *table, const QString &name)
{
    return table->GetValueOf(table->FindRegister(name));
}

void EditorsFixture::typeInto(QLineEdit *box, const QString &text)
{
    ASSERT_NE(box, nullptr);
    // after a modal window the screen's window may not be the active one: the focus (and so
    // leaving the box) needs it
    QApplication::setActiveWindow(box->window());
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    // selectAll before typing makes the text replace the old contents. Tab then moves focus out,
    // which is when the box takes the value.
    QTest::keyClick(box, Qt::Key_Tab);
}

QString EditorsFixture::filesMessage() const { return files->findChild<QLabel *>(QStringLiteral("Message"))->text(); }
