// SPDX-License-Identifier: GPL-2.0-or-later
// The fluid table editor and the fluid picker offscreen, driven by keys and clicks: rows bound to
// their own records, the typing rules, "Name exists", Escape, Add and Delete, Save (the file's
// bytes), a table made from a template, printing to PDF, and the picker's search.
#include "app/NetworkDeviceSession.h"
#include "app/core/AppGlobals.h"
#include "fluids/TFormFluidSelector.h"
#include "fluids/TFormFluidTable.h"
#include "fluids/FluidTablePrinter.h"
#include "fluids/core/FluidGlobals.h"
#include "fluids/core/TqnFluid.h"
#include "foundation/Globals.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnPellorin.h"
#include "InstallTree.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>
#include "LocaleScope.h"

namespace {

// Builds a record holding only a name plus fvPCrit and fvMW; every other value keeps the record's
// default.
std::unique_ptr<TFluidRecord> fluid(const QString &name, float pcrit, float mw)
{
    auto r = std::make_unique<TFluidRecord>();
    r->setName(name);
    r->setValue(fvPCrit, pcrit);
    r->setValue(fvMW, mw);
    return r;
}

// Runs with no device. Pellorin and ChangedFluids are created for each test, and the static
// remembered cell is reset to row 1, column 0, because it outlives screens.
class FluidTableScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.isValid());
        Pellorin = new TqnPellorin(tree.binFolder());
        ChangedFluids = new QStringList;
        TFormFluidTable::RememberedRow = 1;
        TFormFluidTable::RememberedColumn = 0;
    }
    void TearDown() override
    {
        // The screen is destroyed before FluidTables::free, so it never outlives the table it
        // shows.
        screen.reset();
        FluidTables::free();
        delete ChangedFluids;
        ChangedFluids = nullptr;
        delete Pellorin;
        Pellorin = nullptr;
    }
    /// A table of three fluids, two of them named "Air", with its file in the user folder.
    void makeTable()
    {
        // Records are added as Water, Air, Air, and the grid lists them as Air (record 1), Air
        // (record 2), Water (record 0). The tests below rely on grid row 1 being record 2 and grid
        // row 2 being record 0.
        FluidTable = new TqnFluid;
        FluidTable->FileName = Pellorin->UserFolder + QStringLiteral("test.fdt");
        FluidTable->AddFluid(fluid(QStringLiteral("Water"), 3200.1f, 18.015f));
        FluidTable->AddFluid(fluid(QStringLiteral("Air"), 546.9f, 28.96f));
        FluidTable->AddFluid(fluid(QStringLiteral("Air"), 111.1f, 29.5f));
    }
    void show()
    {
        screen = std::make_unique<TFormFluidTable>();
        screen->resize(1400, 500);
        screen->show();
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }
    QTableWidget *grid() const { return screen->grid(); }
    // An empty string for a missing item makes such a check fail on its value rather than crash.
    QString cell(int row, int column) const { return grid()->item(row, column) ? grid()->item(row, column)->text() : QString(); }
    void select(int row, int column)
    {
        // Clicks the cell's centre in the viewport so the grid takes focus and the current cell as
        // a user click would. The asserts stop the test if the click landed elsewhere.
        const QRect r = grid()->visualItemRect(grid()->item(row, column));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_EQ(grid()->currentRow(), row);
        ASSERT_EQ(grid()->currentColumn(), column);
    }
    /// Types into whatever has the focus (the grid, then the cell editor it opens).
    void type(const QString &text)
    {
        // Each character is sent to whichever widget has focus at that moment, so the first key
        // can open the editor and the rest go into it. Only Latin-1 characters survive toLatin1.
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

    InstallTree tree;
    std::unique_ptr<TFormFluidTable> screen;
};

} // namespace

TEST_F(FluidTableScreenTest, FluidsOfTheSameNameEachShowTheirOwnValues)
{
    makeTable();
    show();
    ASSERT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ(grid()->horizontalHeaderItem(3)->text(), QStringLiteral("f(K)=K/1.4"));
    EXPECT_EQ(cell(0, 0), QStringLiteral("Air"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("Air"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("Water"));
    // Numbers are shown right-aligned in ten characters with three decimals, then passed through
    // LocaleScope::shown.
    EXPECT_EQ(cell(0, 1), LocaleScope::shown(QStringLiteral("   546.900")));
    EXPECT_EQ(cell(1, 1), LocaleScope::shown(QStringLiteral("   111.100"))) << "the second Air shows its own record";
    EXPECT_EQ(cell(1, 4), LocaleScope::shown(QStringLiteral("    29.500")));

    // editing the second Air changes that record, not the first
    select(1, 1);
    type(QStringLiteral("222"));
    key(Qt::Key_Return);
    // Selecting another cell makes sure the edit has been committed before the records are read.
    select(2, 1);
    // Grid row 1 is record 2, the second Air.
    EXPECT_EQ(FluidTable->recordAt(2)->value(fvPCrit), 222.f);
    EXPECT_EQ(FluidTable->recordAt(1)->value(fvPCrit), 546.9f);
}

TEST_F(FluidTableScreenTest, NumericCellsTakeOnlyNumberKeysAndMarkTheRow)
{
    makeTable();
    show();
    select(2, 4); // Water, MW
    // Only the number keys of "1x8.5a" are accepted, leaving 18.5 in Water, which is record 0.
    type(LocaleScope::shown(QStringLiteral("1x8.5a")));
    key(Qt::Key_Return);
    select(0, 0);
    EXPECT_EQ(FluidTable->recordAt(0)->value(fvMW), 18.5f) << "letters were dropped";
    EXPECT_EQ(cell(2, 4), LocaleScope::shown(QStringLiteral("    18.500")));
    // The changed row is marked "u", untouched rows show nothing, and the fluid's name is added to
    // ChangedFluids.
    EXPECT_EQ(screen->marker(2), QStringLiteral("u"));
    EXPECT_EQ(screen->marker(0), QString());
    EXPECT_TRUE(ChangedFluids->contains(QStringLiteral("Water")));
}

TEST_F(FluidTableScreenTest, RenameToAnExistingNameShowsNameExistsAndKeepsTheOldName)
{
    makeTable();
    show();
    select(2, 0);
    type(QStringLiteral("Air"));
    key(Qt::Key_Return);
    select(0, 1);
    // The duplicate is not taken: the cell shows "Name exists" while record 0 keeps Water.
    EXPECT_EQ(cell(2, 0), QStringLiteral("Name exists"));
    EXPECT_EQ(FluidTable->recordAt(0)->name(), QStringLiteral("Water"));

    // a free name is taken, cut to 20 characters
    select(2, 0);
    type(QStringLiteral("Steam at two bar gauge"));
    key(Qt::Key_Return);
    select(0, 1);
    // The 22-character name keeps only its first 20 characters.
    EXPECT_EQ(FluidTable->recordAt(0)->name(), QStringLiteral("Steam at two bar gau"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("Steam at two bar gau"));
}

TEST_F(FluidTableScreenTest, EscapeRestoresTheCellFromTheRecord)
{
    makeTable();
    show();
    select(2, 1);
    type(QStringLiteral("99"));
    key(Qt::Key_Escape);
    // Escape drops the typed 99 and refills the cell from record 0's 3200.1.
    EXPECT_EQ(cell(2, 1), LocaleScope::shown(QStringLiteral("  3200.100")));
    select(0, 1);
    EXPECT_EQ(FluidTable->recordAt(0)->value(fvPCrit), 3200.1f);
}

TEST_F(FluidTableScreenTest, AddInsertsANewFluidAndDeleteRemovesTheRowsOwnRecord)
{
    makeTable();
    show();
    select(1, 0); // the second Air
    // Add inserts the new row at the selected grid row 1 but appends its record as record 3;
    // recordOfRow maps the one to the other.
    screen->action(QStringLiteral("ActionAdd"))->trigger();
    ASSERT_EQ(grid()->rowCount(), 4);
    ASSERT_EQ(FluidTable->Count(), 4);
    EXPECT_TRUE(cell(1, 0).startsWith(QStringLiteral("Fluid")));
    EXPECT_EQ(cell(2, 1), LocaleScope::shown(QStringLiteral("   111.100"))) << "the rows below moved down";
    EXPECT_EQ(screen->recordOfRow(1), FluidTable->recordAt(3));

    select(2, 0);
    // Grid row 2 is now the second Air (record 2). Deleting it removes that record, so the first
    // Air stays at index 1.
    screen->action(QStringLiteral("ActionDelete"))->trigger();
    ASSERT_EQ(FluidTable->Count(), 3);
    EXPECT_EQ(FluidTable->recordAt(1)->value(fvPCrit), 546.9f) << "the first Air stays";
    EXPECT_EQ(grid()->rowCount(), 3);
}

TEST_F(FluidTableScreenTest, NavigationCommandsFollowTheSelectedRow)
{
    makeTable();
    show();
    select(0, 2);
    // At row 0, First and Previous are disabled. Last moves to row 2 and keeps column 2.
    EXPECT_FALSE(screen->action(QStringLiteral("ActionFirst"))->isEnabled());
    EXPECT_FALSE(screen->action(QStringLiteral("ActionPrevious"))->isEnabled());
    EXPECT_TRUE(screen->action(QStringLiteral("ActionNext"))->isEnabled());
    screen->action(QStringLiteral("ActionLast"))->trigger();
    EXPECT_EQ(grid()->currentRow(), 2);
    EXPECT_EQ(grid()->currentColumn(), 2);
    EXPECT_FALSE(screen->action(QStringLiteral("ActionNext"))->isEnabled());
    EXPECT_FALSE(screen->action(QStringLiteral("ActionLast"))->isEnabled());
    screen->action(QStringLiteral("ActionPrevious"))->trigger();
    EXPECT_EQ(grid()->currentRow(), 1);
    // the selected cell outlives the screen
    screen.reset();
    show();
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(grid()->currentColumn(), 2);
}

TEST_F(FluidTableScreenTest, TableFromATemplateIsWrittenOnlyBySaveIntoTheUserFolder)
{
    const QString templatePath = tree.path(QStringLiteral("Templates/Common fluids US.ftf"));
    QString error;
    // The template is opened and renamed to a .fdt path in the user folder; no file exists at that
    // path until Save.
    ASSERT_TRUE(FluidTables::open(templatePath, &error)) << qPrintable(error);
    const QString target = Pellorin->UserFolder + QStringLiteral("Common fluids US.fdt");
    FluidTables::rename(target);
    show();
    EXPECT_GE(grid()->rowCount(), 12);
    EXPECT_FALSE(QFileInfo::exists(target)) << "nothing is written before Save";

    select(0, 1);
    type(QStringLiteral("1"));
    key(Qt::Key_Return);
    select(1, 1);
    ASSERT_EQ(screen->marker(0), QStringLiteral("u"));
    // Save arrives as a SystemEvent::SaveFile event delivered synchronously, so the file exists by
    // the time sendEvent returns.
    SystemMessage save(SystemEvent::SaveFile);
    QCoreApplication::sendEvent(screen.get(), &save);
    ASSERT_TRUE(QFileInfo::exists(target));
    // The saved file takes 66 bytes per fluid row.
    EXPECT_EQ(QFileInfo(target).size(), 66 * grid()->rowCount());
    EXPECT_EQ(screen->marker(0), QString()) << "Save clears the marks";
    EXPECT_TRUE(ChangedFluids->isEmpty());
    QFile t(templatePath);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    // The saved bytes differ from the template's because the edit went only into the target file.
    EXPECT_NE(t.readAll(), [&] { QFile f(target); f.open(QIODevice::ReadOnly); return f.readAll(); }())
        << "the template itself is unchanged";

    // Save As takes its target from Pellorin->FileName, and the table then adopts that name.
    Pellorin->FileName = Pellorin->UserFolder + QStringLiteral("copy.fdt");
    SystemMessage saveAs(SystemEvent::SaveFileAs);
    QCoreApplication::sendEvent(screen.get(), &saveAs);
    EXPECT_TRUE(QFileInfo::exists(Pellorin->FileName));
    EXPECT_EQ(FluidTable->FileName, Pellorin->FileName);
}

TEST_F(FluidTableScreenTest, EmptyTableTakesAnAddedFluidAndSaves)
{
    FluidTable = new TqnFluid;
    FluidTable->FileName = Pellorin->UserFolder + QStringLiteral("new.fdt");
    show();
    EXPECT_EQ(grid()->rowCount(), 0);
    // With no rows Delete is disabled. One Add followed by SaveFile then writes a single 66-byte
    // record.
    EXPECT_FALSE(screen->action(QStringLiteral("ActionDelete"))->isEnabled());
    screen->action(QStringLiteral("ActionAdd"))->trigger();
    ASSERT_EQ(grid()->rowCount(), 1);
    ASSERT_TRUE(screen->SaveFile());
    EXPECT_EQ(QFileInfo(FluidTable->FileName).size(), 66);
}

TEST_F(FluidTableScreenTest, PrintsTheGridTextsToPdf)
{
    makeTable();
    show();
    const QString pdf = Pellorin->UserFolder + QStringLiteral("fluids.pdf");
    // gridTexts returns rows in display order, so Water is row 2.
    QList<QStringList> rows = screen->gridTexts();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2][0], QStringLiteral("Water"));
    ASSERT_TRUE(FluidTablePrinter::PrintToPdf(pdf, rows));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    // a long table runs over several pages
    for (int i = 0; i < 200; ++i)
        rows << rows[0];
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Appending 200 copies of the first row makes 203 rows, and Print must report more than one
    // page.
    EXPECT_GT(FluidTablePrinter::Print(&printer, rows), 1);
}

TEST_F(FluidTableScreenTest, PickerSelectsTheGivenFluidOrSaysItIsMissing)
{
    makeTable();
    FluidTable->AddFluid(fluid(QStringLiteral("Nitrogen"), 492.5f, 28.013f));
    {
        TFormFluidSelector picker(FluidTable, QStringLiteral("Water"));
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Select Process Fluid"));
        EXPECT_EQ(picker.selectedRecord()->name(), QStringLiteral("Water"));
        // Constructing a picker with a name that exists selects that fluid and moves
        // FluidTable->Record to it.
        EXPECT_EQ(FluidTable->Record, picker.selectedRecord()) << "the table's cursor follows the selection";
        EXPECT_TRUE(picker.messageLabel()->text().isEmpty());
    }
    TFormFluidSelector picker(FluidTable, QStringLiteral("Helium"));
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    EXPECT_EQ(picker.messageLabel()->text(), QStringLiteral("Helium does not exist in this fluid table."));
    // An absent name produces the message and selects row 0.
    EXPECT_EQ(picker.grid()->currentRow(), 0);
    QTest::keyClicks(picker.searchBox(), QStringLiteral(" ni"));
    EXPECT_EQ(picker.selectedRecord()->name(), QStringLiteral("Nitrogen"));
    EXPECT_EQ(FluidTable->Record->name(), QStringLiteral("Nitrogen"));
    // Typing " ni" selected Nitrogen. Adding "x" matches nothing, so the selection stays where it
    // was.
    QTest::keyClicks(picker.searchBox(), QStringLiteral("x")); // no fluid starts so: the selection stays
    EXPECT_EQ(picker.selectedRecord()->name(), QStringLiteral("Nitrogen"));
    // Grid row 3 is Water in the order Air, Air, Nitrogen, Water; a double-click on it accepts the
    // dialog.
    const QRect water = picker.grid()->visualItemRect(picker.grid()->item(3, 0));
    QTest::mouseClick(picker.grid()->viewport(), Qt::LeftButton, {}, water.center());
    QTest::mouseDClick(picker.grid()->viewport(), Qt::LeftButton, {}, water.center());
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.selectedRecord()->name(), QStringLiteral("Water"));
}

TEST_F(FluidTableScreenTest, MainWindowSessionOpensRenamesAndFreesTheFluidTable)
{
    NetworkDeviceSession session;
    QString error;
    // A missing file fails with its path in the error and leaves no table open.
    EXPECT_FALSE(session.openFluidTable(Pellorin->UserFolder + QStringLiteral("none.fdt"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("none.fdt"))) << qPrintable(error);
    EXPECT_FALSE(session.fluidTableOpen());
    ASSERT_TRUE(session.openFluidTable(tree.path(QStringLiteral("Templates/Common fluids SI.ftf")), &error)) << qPrintable(error);
    ASSERT_TRUE(session.fluidTableOpen());
    session.renameFluidTable(Pellorin->UserFolder + QStringLiteral("common fluids si.fdt"));
    EXPECT_EQ(FluidTable->FileName, Pellorin->UserFolder + QStringLiteral("common fluids si.fdt"));
    show();
    EXPECT_GE(grid()->rowCount(), 12);
    // The screen is destroyed before freeCommandObjects frees the table and sets FluidTable to
    // null.
    screen.reset();
    session.freeCommandObjects();
    EXPECT_FALSE(session.fluidTableOpen());
    EXPECT_EQ(FluidTable, nullptr);
}

TEST_F(FluidTableScreenTest, CloseButtonAsksTheMainWindowAndAFreedTableIsNeverTouched)
{
    makeTable();
    // Counts CloseDeviceScreen events and returns true so they go no further. This shows that the
    // close action asks its parent rather than closing the screen itself.
    struct Host : QWidget
    {
        int closeRequests = 0;
        bool event(QEvent *e) override
        {
            if (static_cast<int>(e->type()) == SystemEvent::CloseDeviceScreen) {
                ++closeRequests;
                return true;
            }
            return QWidget::event(e);
        }
    } host;
    auto *embedded = new TFormFluidTable(&host);
    host.resize(1400, 500);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    QWidget *x = embedded->toolBar()->widgetForAction(embedded->action(QStringLiteral("ActionClose")));
    ASSERT_NE(x, nullptr);
    QTest::mouseClick(x, Qt::LeftButton);
    // The request may arrive through the event loop, so the test waits up to five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.closeRequests == 1; }, 5000));

    // Files/Close frees the table first, then replaces the screen: a cell being typed into is
    // dropped, not written into the freed record
    QTableWidget *g = embedded->grid();
    // Opens the cell and types '5' so an edit is pending when the table is freed.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(2, 1)).center());
    QTest::keyClick(QApplication::focusWidget(), '5');
    FluidTables::free();
    delete embedded;
    // Reaching this line is the pass: deleting the screen after the free must not write the
    // pending edit.
    SUCCEED();
}
