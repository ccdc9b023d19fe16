// SPDX-License-Identifier: GPL-2.0-or-later
// The item screens' common life cycle on the "Low Air" screen, embedded in the configuration
// files screen and driven with mouse and keys against the simulated valve in-process: the
// template's values shown, a refused value, a change stored into the configuration in memory
// with the yellow mark, Apply (and a write the device refuses), Retrieve, Save To, Load From,
// Help. Then the register picker's searches.
#include "ItemScreenFixture.h"

#include "device/ConfigRetrieval.h"
#include "device/ConfigStore.h"
#include "device/ConfigValueText.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/EditorScreens.h"
#include "editors/TFormCfgFiles.h"
#include "editors/items/ItemGroup.h"
#include "editors/items/ItemNumberBox.h"
#include "editors/items/ItemPointerBox.h"
#include "editors/items/ItemScreen.h"
#include "editors/items/TFormSelectReg.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnNetwork.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {
class ItemScreenBaseTest : public ItemScreenFixture
{
};
} // namespace

TEST_F(ItemScreenBaseTest, LowAirFollowsTheCommonLifeCycle)
{
    connectTo(QStringLiteral("Nemorak NT"));
    ASSERT_TRUE(ConfigValueText::toFloat(tableValue(ConfigInMemory, QStringLiteral("TRIP_PRESS"))) != 55.5);
    ItemScreen *screen = open(QStringLiteral("Low Air"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->frame()->title(), QStringLiteral("Low Air"));
    ASSERT_EQ(screen->groups().size(), 1);
    ItemGroup *g = screen->groups().first();
    EXPECT_TRUE(g->applyButton()->isEnabled());
    EXPECT_TRUE(g->retrieveButton()->isEnabled());

    auto *trip = screen->findChild<ItemNumberBox *>(QStringLiteral("TRIP_PRESS"));
    ASSERT_NE(trip, nullptr);
    const double templateTrip = ConfigValueText::toFloat(tableValue(ConfigInMemory, QStringLiteral("TRIP_PRESS")));
    EXPECT_EQ(trip->text(), QLocale().toString(templateTrip, 'f', 1));

    // 250 is over the box's limit of 200: refused, the old value stays
    const QString before = trip->text();
    typeInto(trip, QStringLiteral("250"));
    EXPECT_EQ(trip->text(), before);
    EXPECT_EQ(ConfigValueText::toFloat(tableValue(ConfigInMemory, QStringLiteral("TRIP_PRESS"))), templateTrip);
    EXPECT_FALSE(TFormCfgFiles::isMarked(node(QStringLiteral("Low Air"))));

    // a value within the limits goes into the configuration in memory at once, and marks the item
    typeInto(trip, QLocale().toString(55.5, 'f', 1));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("TRIP_PRESS")), QStringLiteral("55.5"));
    ASSERT_TRUE(waitFor([&] { return TFormCfgFiles::isMarked(node(QStringLiteral("Low Air"))); }));
    // integers only in the hold time
    auto *hold = screen->findChild<ItemNumberBox *>(QStringLiteral("LOP_HOLD_TIME"));
    typeInto(hold, QLocale().toString(2.5, 'f', 1));
    EXPECT_NE(tableValue(ConfigInMemory, QStringLiteral("LOP_HOLD_TIME")), QStringLiteral("2.5"));
    typeInto(hold, QStringLiteral("17"));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("LOP_HOLD_TIME")), QStringLiteral("17"));

    // Apply writes the device and saves the file, which clears the mark
    QTest::mouseClick(g->applyButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(sim().memory().number(QStringLiteral("TRIP_PRESS")), 55.5);
    EXPECT_DOUBLE_EQ(sim().memory().number(QStringLiteral("LOP_HOLD_TIME")), 17);
    ASSERT_TRUE(waitFor([&] { return !TFormCfgFiles::isMarked(node(QStringLiteral("Low Air"))); }));
    EXPECT_TRUE(tree.readFile(QStringLiteral("User/Retrieved.kct")).contains(QStringLiteral("\t55.5\r\n")));
    EXPECT_EQ(Kernal->State() == ksOff, false) << "the kernel queue runs again after Apply";

    // Retrieve reads what the device holds now
    ASSERT_TRUE(sim().memory().setNumber(QStringLiteral("LOP_FAIL_RATE"), 321.5));
    QTest::mouseClick(g->retrieveButton(), Qt::LeftButton);
    EXPECT_EQ(screen->findChild<ItemNumberBox *>(QStringLiteral("LOP_FAIL_RATE"))->text(), QLocale().toString(321.5, 'f', 1));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("LOP_FAIL_RATE")), QStringLiteral("321.5"));
    ASSERT_TRUE(waitFor([&] { return TFormCfgFiles::isMarked(node(QStringLiteral("Low Air"))); }));

    // Help at the group's context
    QSignalSpy help(screen, &ItemScreen::helpRequested);
    QTest::mouseClick(g->helpButton(), Qt::LeftButton);
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help.first().first().toInt(), 400);
}

TEST_F(ItemScreenBaseTest, SaveToAndLoadFromMoveTheGroupThroughFiles)
{
    connectTo(QStringLiteral("Nemorak II"));
    // a second configuration file to copy into and out of
    const QString other = Pellorin->UserFolder + QStringLiteral("Other.kct");
    ASSERT_TRUE(QFile::copy(ConfigInMemory->TableFile, other));
    Pellorin->LastSaveToFile = other;
    Pellorin->LastLoadFromFile = other;
    ItemScreen *screen = open(QStringLiteral("Low Air"));
    ASSERT_NE(screen, nullptr);
    ItemGroup *g = screen->groups().first();
    typeInto(screen->findChild<ItemNumberBox *>(QStringLiteral("TRIP_PRESS")), QStringLiteral("44"));
    QTest::mouseClick(g->saveToButton(), Qt::LeftButton);
    TqnDeviceCfg saved;
    saved.TableFile = other;
    ASSERT_GT(saved.LoadTable(), 0);
    EXPECT_EQ(tableValue(&saved, QStringLiteral("TRIP_PRESS")), QStringLiteral("44"));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("TRIP_PRESS")), QStringLiteral("44"));

    // the file changes behind the screen; Load From brings its value into memory and the box
    saved.SetValueOf(saved.FindRegister(QStringLiteral("TRIP_PRESS")), QStringLiteral("12.5"));
    ASSERT_TRUE(saved.SaveTable());
    QTest::mouseClick(g->loadFromButton(), Qt::LeftButton);
    EXPECT_EQ(screen->findChild<ItemNumberBox *>(QStringLiteral("TRIP_PRESS"))->text(), QLocale().toString(12.5, 'f', 1));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("TRIP_PRESS")), QStringLiteral("12.5"));

    // a Load From file that is gone changes nothing and says so
    ASSERT_TRUE(QFile::remove(other));
    QTest::mouseClick(g->loadFromButton(), Qt::LeftButton);
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("TRIP_PRESS")), QStringLiteral("12.5"));
    EXPECT_TRUE(filesMessage().contains(QStringLiteral("Other.kct"))) << qPrintable(filesMessage());
}

TEST_F(ItemScreenBaseTest, AWriteTheDeviceRefusesIsNamedAndKeepsTheMark)
{
    connectTo(QStringLiteral("Nemorak 3"));
    // a file value outside the device's range (0 to 9999): the device answers exception 3
    ConfigInMemory->SetValueOf(ConfigInMemory->FindRegister(QStringLiteral("LOP_HOLD_TIME")), QStringLiteral("12000"));
    ItemScreen *screen = open(QStringLiteral("Low Air"));
    ASSERT_NE(screen, nullptr);
    typeInto(screen->findChild<ItemNumberBox *>(QStringLiteral("TRIP_PRESS")), QStringLiteral("66"));
    QTest::mouseClick(screen->groups().first()->applyButton(), Qt::LeftButton);
    EXPECT_EQ(filesMessage(), ItemScreen::failureNotice(true, {QStringLiteral("LOP_HOLD_TIME")}));
    // the other registers reached the device, and the file was saved with them
    EXPECT_DOUBLE_EQ(sim().memory().number(QStringLiteral("TRIP_PRESS")), 66);
    EXPECT_NE(sim().memory().number(QStringLiteral("LOP_HOLD_TIME")), 12000);
    QTest::qWait(50);
    EXPECT_TRUE(tree.readFile(QStringLiteral("User/Retrieved.kct")).contains(QStringLiteral("\t66\r\n")));
    EXPECT_TRUE(TFormCfgFiles::isMarked(node(QStringLiteral("Low Air")))) << "the item still differs from the device";
}

TEST_F(ItemScreenBaseTest, ApplyAndRetrieveWaitForAConnection)
{
    QString error;
    ASSERT_TRUE(ConfigStore::openConfiguration(Pellorin->StandardTemplatesFolder + QStringLiteral("Nemorak 3 03.20.stf"), &error))
        << qPrintable(error);
    ItemScreen *screen = open(QStringLiteral("Low Air"));
    ASSERT_NE(screen, nullptr);
    ItemGroup *g = screen->groups().first();
    EXPECT_FALSE(g->applyButton()->isEnabled());
    EXPECT_FALSE(g->retrieveButton()->isEnabled());
    EXPECT_TRUE(g->saveToButton()->isEnabled());
    EXPECT_TRUE(g->loadFromButton()->isEnabled());
    EXPECT_TRUE(g->helpButton()->isEnabled());
}

TEST_F(ItemScreenBaseTest, ApplyAndRetrieveFollowAConnectionLostAndMadeWhileShown)
{
    connectTo(QStringLiteral("Nemorak 3"));
    ItemScreen *screen = open(QStringLiteral("Low Air"));
    ASSERT_NE(screen, nullptr);
    ItemGroup *g = screen->groups().first();
    ASSERT_TRUE(g->applyButton()->isEnabled());

    // the device is disconnected while the screen stays shown (the main window's Disconnect)
    ConnectSequence::Disconnect(false);
    ASSERT_TRUE(screen->isVisible());
    EXPECT_FALSE(g->applyButton()->isEnabled());
    EXPECT_FALSE(g->retrieveButton()->isEnabled());
    EXPECT_TRUE(g->saveToButton()->isEnabled());
    // a click on the disabled button writes nothing
    const double before = sim().memory().number(QStringLiteral("TRIP_PRESS"));
    QTest::mouseClick(g->applyButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(sim().memory().number(QStringLiteral("TRIP_PRESS")), before);

    // and connected again: the commands come back without the screen being opened anew
    QString message;
    ASSERT_EQ(ConnectSequence::Connect(QStringLiteral("COM2:"), 5, &window, &message), ConnectSequence::Result::Connected)
        << qPrintable(message);
    EXPECT_TRUE(g->applyButton()->isEnabled());
    EXPECT_TRUE(g->retrieveButton()->isEnabled());
}

TEST_F(ItemScreenBaseTest, RegisterPickerSearchesDescriptionsAndAddresses)
{
    connectTo(QStringLiteral("Nemorak 3"));
    TFormSelectReg picker;
    picker.show();
    QTableWidget *grid = picker.grid();
    ASSERT_GT(grid->rowCount(), 100);
    for (int r = 0; r < grid->rowCount(); ++r)
        ASSERT_FALSE(grid->item(r, 0)->text().startsWith(u'5')) << "text registers are never pointed to";
    const QString tripAddress = ConfigInMemory->ReferenceNumberOf(QStringLiteral("TRIP_PRESS"));
    const QString tripDescription = ConfigInMemory->GetDescriptionOf(ConfigInMemory->FindRegister(QStringLiteral("TRIP_PRESS")));

    // description search (the first choice), letter case ignored
    QTest::keyClicks(picker.findBox(), tripDescription.toLower());
    EXPECT_EQ(picker.description(), tripDescription);
    // register search: the address begins with the text
    picker.findBox()->clear();
    picker.searchOnRegister()->trigger();
    QTest::keyClicks(picker.findBox(), tripAddress);
    EXPECT_EQ(picker.address(), tripAddress);
    // Find Next from the row after: no second row begins with the full address; the row stays
    const int row = grid->currentRow();
    QTest::mouseClick(picker.findChild<QPushButton *>(QStringLiteral("FindNext")), Qt::LeftButton);
    EXPECT_EQ(grid->currentRow(), row);
    QTest::mouseClick(picker.findChild<QPushButton *>(QStringLiteral("OK")), Qt::LeftButton);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
}
