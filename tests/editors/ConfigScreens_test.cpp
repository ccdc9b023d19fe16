// SPDX-License-Identifier: GPL-2.0-or-later
// The configuration screens, each shown on its own, against the simulated valve in-process:
// a retrieval that ends in "Retrieved.kct" and one stopped by the user, the refused close,
// the apply, the item lists with their embedded item screens and yellow marks, and the compare
// window.
#include "EditorsFixture.h"

#include "device/ConfigRetrieval.h"
#include "device/ConfigStore.h"
#include "device/DeviceGlobals.h"
#include "device/TqnConfgmgt.h"
#include "device/TqnDeviceCfg.h"
#include "editors/ConfigTransferScreen.h"
#include "editors/EditorScreens.h"
#include "editors/TFormCfgApply.h"
#include "editors/TFormCfgFiles.h"
#include "editors/TFormCompare.h"
#include "editors/TFormDownloadConfig.h"
#include "foundation/Globals.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnPellorin.h"
#include "foundation/widgets/ScreenRegistry.h"
#include "foundation/widgets/TqnNotifyUser.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnNetwork.h"
#include "simulator/SimBus.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {
class ConfigScreensTest : public EditorsFixture
{
protected:
    // The static choosers that the tests replace are restored before the base fixture tears down.
    void TearDown() override
    {
        TFormCfgFiles::fileChooser() = m_savedFilesChooser;
        TFormCompare::fileChooser() = m_savedCompareChooser;
        EditorsFixture::TearDown();
    }
    static QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(QString::fromLatin1(name)); }
    // Reads the text of the child QLabel named Message.
    static QString message(QWidget *w) { return w->findChild<QLabel *>(QStringLiteral("Message"))->text(); }

    // Both choosers are captured when the fixture is constructed, before any test body replaces
    // them.
    std::function<QString(QWidget *, const QString &, const QString &)> m_savedFilesChooser = TFormCfgFiles::fileChooser();
    std::function<QString(QWidget *, const QString &)> m_savedCompareChooser = TFormCompare::fileChooser();
};
} // namespace

TEST_F(ConfigScreensTest, DownloadStartsWhenShownAndEndsInTheConfigurationInMemory)
{
    connectTo(QStringLiteral("Nemorak NT"));
    // The device's tag is set before the screen opens, so the retrieved configuration must carry
    // FROM-DEV.
    ASSERT_TRUE(sim().memory().setText(QStringLiteral("TAG_NO"), QStringLiteral("FROM-DEV")));
    auto screen = std::make_unique<TFormDownloadConfig>();
    screen->show();
    // No click is made: the download starts once the screen is shown. During the run Start is
    // disabled, Stop is enabled, and the kernel state is ksOff.
    ASSERT_TRUE(waitFor([&] { return screen->running(); }));
    EXPECT_EQ(message(screen.get()), QStringLiteral("Retrieving ..."));
    EXPECT_FALSE(button(screen.get(), "Start")->isEnabled());
    EXPECT_TRUE(button(screen.get(), "Stop")->isEnabled());
    EXPECT_EQ(Kernal->State(), ksOff);

    // closing while it runs is refused
    QTest::mouseClick(button(screen.get(), "Close"), Qt::LeftButton);
    EXPECT_EQ(message(screen.get()), ConfigTransferScreen::closeRefusal());
    EXPECT_FALSE(screen->close());

    // When the run ends the message is "Retrieval completed". The refusal's notice must be gone
    // from the message label, so it no longer covers the final text.
    ASSERT_TRUE(waitFor([&] { return !screen->running(); }, 60000));
    EXPECT_EQ(message(screen.get()), QStringLiteral("Retrieval completed"));
    // the refusal's notice is gone with it, so its end does not hide the final message
    auto *line = screen->findChild<QLabel *>(QStringLiteral("Message"));
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(line->findChildren<TqnNotifyUser *>().isEmpty());
    EXPECT_TRUE(button(screen.get(), "Start")->isEnabled());
    EXPECT_FALSE(button(screen.get(), "Stop")->isEnabled());
    // The Count label shows 1 and the Seconds label shows 0 after this single retrieval.
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("Count"))->text(), QStringLiteral("1"));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("Seconds"))->text(), QStringLiteral("0"));
    ASSERT_NE(ConfigInMemory, nullptr);
    EXPECT_EQ(ConfigInMemory->TableFile, Pellorin->UserFolder + QStringLiteral("Retrieved.kct"));
    EXPECT_EQ(ConfigInMemory->GetValueOf(ConfigInMemory->FindRegister(QStringLiteral("TAG_NO"))), QStringLiteral("FROM-DEV"));
    // A finished screen can close.
    EXPECT_TRUE(screen->close());
}

TEST_F(ConfigScreensTest, StopKeepsThePreviousConfigurationAndWritesNothing)
{
    connectTo(QStringLiteral("Nemorak 3"));
    retrieveIntoMemory();
    // The pointer and the lines are both kept, so the test can prove that the stopped run left the
    // configuration in memory untouched.
    TqnDeviceCfg *previous = ConfigInMemory;
    const QStringList previousLines = ConfigInMemory->Lines;
    // Retrieved.kct is removed, so its absence afterwards shows that nothing was written. The
    // device's tag is changed, so a completed retrieval would be visible.
    QFile::remove(Pellorin->UserFolder + QStringLiteral("Retrieved.kct"));
    ASSERT_TRUE(sim().memory().setText(QStringLiteral("TAG_NO"), QStringLiteral("CHANGED")));

    // a slow line, so the click lands in the middle of the run
    bus->faults().delayMs = 5;
    auto screen = std::make_unique<TFormDownloadConfig>();
    screen->show();
    ASSERT_TRUE(waitFor([&] { return screen->running(); }));
    QTest::mouseClick(button(screen.get(), "Stop"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !screen->running(); }));
    // A stopped run shows the same "Retrieval completed" message as a full one. The difference
    // shows in ConfigInMemory and in the missing file.
    EXPECT_EQ(message(screen.get()), QStringLiteral("Retrieval completed"));
    EXPECT_EQ(ConfigInMemory, previous);
    EXPECT_EQ(ConfigInMemory->Lines, previousLines);
    EXPECT_FALSE(QFile::exists(Pellorin->UserFolder + QStringLiteral("Retrieved.kct")));
    EXPECT_TRUE(screen->close()) << "a stopped screen may close";
}

TEST_F(ConfigScreensTest, SendWritesTheConfigurationInMemory)
{
    connectTo(QStringLiteral("Nemorak II"));
    retrieveIntoMemory();
    ConfigInMemory->SetValueOf(ConfigInMemory->FindRegister(QStringLiteral("TAG_NO")), QStringLiteral("SENT-1"));
    auto screen = std::make_unique<TFormCfgApply>();
    screen->show();
    // Unlike the download screen, apply does not start when shown. It waits for Start.
    EXPECT_FALSE(screen->running()) << "apply waits for Send";
    QTest::mouseClick(button(screen.get(), "Start"), Qt::LeftButton);
    // The "Applying ..." message is set as soon as Start is clicked, before the run ends.
    EXPECT_EQ(message(screen.get()), QStringLiteral("Applying ..."));
    ASSERT_TRUE(waitFor([&] { return !screen->running(); }, 60000));
    EXPECT_EQ(message(screen.get()), QStringLiteral("Apply completed"));
    // The simulator's memory holds the value edited in memory, so the apply wrote TAG_NO.
    EXPECT_EQ(sim().memory().text(QStringLiteral("TAG_NO")), QStringLiteral("SENT-1"));
}

TEST_F(ConfigScreensTest, ItemListsItemScreensMarksAndSave)
{
    connectTo(QStringLiteral("Nemorak NTJ"));
    retrieveIntoMemory();
    const QString programFolder = Pellorin->ProgramFolder;
    auto screen = std::make_unique<TFormCfgFiles>();
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    QTreeWidget *standard = screen->standardList();
    QTreeWidget *advanced = screen->advancedList();
    // For the Nemorak NTJ configuration the standard list has 17 items (index 3 is Analog Output)
    // and the advanced list has 4. Only the standard list is visible at first.
    EXPECT_EQ(standard->topLevelItemCount(), 17);
    EXPECT_EQ(standard->topLevelItem(3)->text(0), QStringLiteral("Analog Output"));
    EXPECT_EQ(advanced->topLevelItemCount(), 4);
    EXPECT_TRUE(standard->isVisible());
    EXPECT_FALSE(advanced->isVisible());
    EXPECT_EQ(message(screen.get()), QStringLiteral("Configuration from connected device."));
    ASSERT_NE(LoadFromConfig, nullptr);
    // LoadFromConfig holds the same number of lines as the configuration in memory.
    EXPECT_EQ(LoadFromConfig->Lines.size(), ConfigInMemory->Lines.size());

    // a screen name nobody registered: the registry's text in the item area
    screen->ShowItemScreen(QStringLiteral("FormNoSuchItem"));
    auto *unknown = qobject_cast<QLabel *>(screen->itemScreen());
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->text(), ScreenRegistry::unknownScreenMessage(QStringLiteral("FormNoSuchItem")));

    // an item chosen in the list embeds its screen
    QTreeWidgetItem *tag = standard->findItems(QStringLiteral("Tag Name"), Qt::MatchExactly).first();
    // The item is scrolled into view first, so its visual rectangle lies inside the viewport when
    // it is clicked.
    standard->scrollToItem(tag);
    QTest::mouseClick(standard->viewport(), Qt::LeftButton, {}, standard->visualItemRect(tag).center());
    EXPECT_EQ(screen->itemScreenName(), QStringLiteral("FormTagName"));
    ASSERT_NE(screen->itemScreen(), nullptr);
    EXPECT_EQ(screen->itemScreen()->objectName(), QStringLiteral("FormTagName"));

    // the embedded item screen reports a change: the item turns yellow and the mark is kept
    TFormCfgFiles::RaiseItemChanged(screen->itemScreen());
    ASSERT_TRUE(waitFor([&] { return TFormCfgFiles::isMarked(tag); }));
    const int tagIndex = standard->indexOfTopLevelItem(tag);
    ASSERT_NE(StdItemMarks, nullptr);
    EXPECT_TRUE(StdItemMarks->Mark(tagIndex));
    EXPECT_TRUE(QFile::exists(programFolder + QStringLiteral("Manager1.cfg")));

    // advanced list, chosen with the keyboard
    QTest::mouseClick(button(screen.get(), "Advanced"), Qt::LeftButton);
    EXPECT_TRUE(advanced->isVisible());
    EXPECT_FALSE(standard->isVisible());
    // Focus and the current item are set before Return, so the keyboard path opens item 1's
    // screen, FormCfgIntScalers.
    advanced->setFocus();
    advanced->setCurrentItem(advanced->topLevelItem(1));
    QTest::keyClick(advanced, Qt::Key_Return);
    EXPECT_EQ(screen->itemScreenName(), QStringLiteral("FormCfgIntScalers"));
    TFormCfgFiles::RaiseItemChanged(screen->itemScreen());
    ASSERT_TRUE(waitFor([&] { return TFormCfgFiles::isMarked(advanced->topLevelItem(1)); }));
    EXPECT_TRUE(AdvItemMarks->Mark(1));

    // a new showing of the screen brings the marks back
    screen.reset();
    screen = std::make_unique<TFormCfgFiles>();
    screen->show();
    ASSERT_TRUE(waitFor([&] { return TFormCfgFiles::isMarked(screen->standardList()->topLevelItem(tagIndex))
                                     && TFormCfgFiles::isMarked(screen->advancedList()->topLevelItem(1)); }));

    // a Save As that cannot write keeps the marks and the file name, and says why
    const QString fileBefore = ConfigInMemory->TableFile;
    // A file name under /proc that cannot be written makes Save As fail. The marks and TableFile
    // stay as they were, and the message line changes to give the reason.
    Pellorin->FileName = QStringLiteral("/proc/no-such-folder/x.kct");
    SystemMessage saveAs(SystemEvent::SaveFileAs);
    // sendEvent delivers the event synchronously, so its effects can be checked on the next line.
    QCoreApplication::sendEvent(screen.get(), &saveAs);
    EXPECT_TRUE(TFormCfgFiles::isMarked(screen->standardList()->topLevelItem(tagIndex)));
    EXPECT_TRUE(StdItemMarks->Mark(tagIndex));
    EXPECT_EQ(ConfigInMemory->TableFile, fileBefore);
    EXPECT_NE(message(screen.get()), QStringLiteral("Configuration from connected device."));

    // Save writes the configuration in memory and clears every mark
    ConfigInMemory->SetValueOf(ConfigInMemory->FindRegister(QStringLiteral("TAG_NO")), QStringLiteral("SAVED"));
    SystemMessage save(SystemEvent::SaveFile);
    // A successful Save clears the marks in both lists and both mark stores, removes Manager1.cfg,
    // and writes the edited value into Retrieved.kct.
    QCoreApplication::sendEvent(screen.get(), &save);
    EXPECT_FALSE(TFormCfgFiles::isMarked(screen->standardList()->topLevelItem(tagIndex)));
    EXPECT_FALSE(StdItemMarks->Mark(tagIndex));
    EXPECT_FALSE(AdvItemMarks->Mark(1));
    EXPECT_FALSE(QFile::exists(programFolder + QStringLiteral("Manager1.cfg")));
    EXPECT_TRUE(tree.readFile(QStringLiteral("User/Retrieved.kct")).contains(QStringLiteral("\tSAVED\r\n")));
}

TEST_F(ConfigScreensTest, LoadFromAndSaveToBoxesLoadTheirTables)
{
    connectTo(QStringLiteral("Nemorak 3"));
    retrieveIntoMemory();
    const QString other = Pellorin->UserFolder + QStringLiteral("Other.kct");
    // Other.kct is a copy of the retrieved table, so it is a valid table for the Save To box to
    // load.
    ASSERT_TRUE(QFile::copy(ConfigInMemory->TableFile, other));
    TFormCfgFiles::fileChooser() = [&](QWidget *, const QString &, const QString &) { return other; };
    auto screen = std::make_unique<TFormCfgFiles>();
    screen->show();
    // Browsing for Save To fills the box, records the path as the last save-to file, and loads it
    // into SaveToConfig; more than 100 lines shows the whole table was read.
    QTest::mouseClick(screen->findChild<QToolButton *>(QStringLiteral("SaveToBrowse")), Qt::LeftButton);
    EXPECT_EQ(screen->findChild<QLineEdit *>(QStringLiteral("SaveToBox"))->text(), other);
    EXPECT_EQ(Pellorin->LastSaveToFile, other);
    ASSERT_NE(SaveToConfig, nullptr);
    EXPECT_EQ(SaveToConfig->TableFile, other);
    EXPECT_GT(SaveToConfig->Lines.size(), 100);
}

TEST_F(ConfigScreensTest, CompareFindsWritableDifferencesAndMoveAllLeftRemovesThem)
{
    connectTo(QStringLiteral("Nemorak 3"));
    retrieveIntoMemory();
    Pellorin->FileExtension = QStringLiteral(".kct");
    // the comparison file: two writable values and one read-only value changed
    TqnDeviceCfg copy = *ConfigInMemory;
    copy.TableFile = Pellorin->UserFolder + QStringLiteral("Compared.kct");
    copy.SetValueOf(copy.FindRegister(QStringLiteral("TAG_NO")), QStringLiteral("OTHER"));
    copy.SetValueOf(copy.FindRegister(QStringLiteral("PORT_ACCESS")), QStringLiteral("2"));
    copy.SetValueOf(copy.FindRegister(QStringLiteral("VER_NUM")), QStringLiteral("9.99"));
    ASSERT_TRUE(copy.SaveTable());
    TFormCompare::fileChooser() = [&](QWidget *, const QString &) { return copy.TableFile; };

    auto compare = std::make_unique<TFormCompare>();
    compare->show();
    // The file boxes show only the file name, without the folder.
    EXPECT_EQ(compare->findChild<QLineEdit *>(QStringLiteral("CurrentFile"))->text(), QStringLiteral("Retrieved.kct"));
    QPushButton *run = button(compare.get(), "Compare");
    // Compare stays disabled until a comparison file has been chosen, and it is disabled again
    // after a run.
    EXPECT_FALSE(run->isEnabled());
    QTest::mouseClick(compare->findChild<QToolButton *>(QStringLiteral("ComparisonBrowse")), Qt::LeftButton);
    EXPECT_EQ(compare->findChild<QLineEdit *>(QStringLiteral("ComparisonFile"))->text(), QStringLiteral("Compared.kct"));
    ASSERT_TRUE(run->isEnabled());
    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_EQ(compare->message()->text(), QStringLiteral("Found 2 differences."));
    EXPECT_FALSE(run->isEnabled());
    ASSERT_EQ(compare->currentGrid()->rowCount(), 2);
    // Row 0 holds PORT_ACCESS with value 2, so row 1 is the TAG_NO difference.
    EXPECT_EQ(compare->comparisonGrid()->item(0, 0)->text(), QStringLiteral("40007"));
    EXPECT_EQ(compare->comparisonGrid()->item(0, 2)->text(), QStringLiteral("2"));

    // one selected row moved, then all
    compare->comparisonGrid()->selectRow(1);
    QTest::mouseClick(button(compare.get(), "MoveSelected"), Qt::LeftButton);
    EXPECT_EQ(ConfigInMemory->GetValueOf(ConfigInMemory->FindRegister(QStringLiteral("TAG_NO"))), QStringLiteral("OTHER"));
    EXPECT_NE(ConfigInMemory->GetValueOf(ConfigInMemory->FindRegister(QStringLiteral("PORT_ACCESS"))), QStringLiteral("2"));
    QTest::mouseClick(button(compare.get(), "MoveAll"), Qt::LeftButton);
    EXPECT_EQ(compare->currentGrid()->item(0, 2)->text(), QStringLiteral("2"));

    // Browsing again enables Compare. A second run finds no writable difference and leaves both
    // grids empty.
    QTest::mouseClick(compare->findChild<QToolButton *>(QStringLiteral("ComparisonBrowse")), Qt::LeftButton);
    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_EQ(compare->message()->text(), QStringLiteral("No differences in Read/Write registers."));
    EXPECT_EQ(compare->currentGrid()->rowCount(), 0);
}

TEST_F(ConfigScreensTest, TheTwoGridsScrollTogether)
{
    connectTo(QStringLiteral("Nemorak 3"));
    retrieveIntoMemory();
    Pellorin->FileExtension = QStringLiteral(".kct");
    // every writable text and number differs: a long list of differences
    TqnDeviceCfg copy = *ConfigInMemory;
    copy.TableFile = Pellorin->UserFolder + QStringLiteral("AllDifferent.kct");
    // Appending "9" to every line's value gives a difference on each writable text or number,
    // enough rows to scroll.
    for (int i = 0; i < copy.Lines.size(); ++i)
        copy.SetValueAt(i, copy.GetValue(i) + QStringLiteral("9"));
    ASSERT_TRUE(copy.SaveTable());
    TFormCompare::fileChooser() = [&](QWidget *, const QString &) { return copy.TableFile; };
    auto compare = std::make_unique<TFormCompare>();
    // The 700 by 300 size keeps the grids short enough that both need a vertical scroll bar. The
    // wait below confirms that after layout.
    compare->resize(700, 300);
    compare->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(compare.get()));
    QTest::mouseClick(compare->findChild<QToolButton *>(QStringLiteral("ComparisonBrowse")), Qt::LeftButton);
    QTest::mouseClick(button(compare.get(), "Compare"), Qt::LeftButton);
    QTableWidget *current = compare->currentGrid();
    ASSERT_GT(current->rowCount(), 100);
    ASSERT_TRUE(waitFor([&] { return current->verticalScrollBar()->maximum() > 0
                                     && compare->comparisonGrid()->verticalScrollBar()->maximum() > 0; }));
    // the user goes to the last row of the current grid; the comparison grid shows the same rows
    QTest::mouseClick(current->viewport(), Qt::LeftButton, {}, current->visualItemRect(current->item(0, 0)).center());
    QTest::keyClick(current, Qt::Key_End, Qt::ControlModifier);
    ASSERT_GT(current->verticalScrollBar()->value(), 0);
    // The comparison grid follows the current grid's scroll position, and Ctrl+Home in the
    // comparison grid scrolls the current grid back the same way.
    EXPECT_EQ(compare->comparisonGrid()->verticalScrollBar()->value(), current->verticalScrollBar()->value());
    QTest::keyClick(compare->comparisonGrid(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(current->verticalScrollBar()->value(), compare->comparisonGrid()->verticalScrollBar()->value());
}
