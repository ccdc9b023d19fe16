// SPDX-License-Identifier: GPL-2.0-or-later
// The register list ("Registers"), its window "Edit a Register" and the virtual register maps,
// embedded in the configuration files screen, offscreen, driven with mouse and keys against the
// simulated valve in-process: the rows listed, the in-place check with its notice, the editor's
// box per type with Apply, Retrieve and Default, a register the device lacks, the maps assigned
// by a drop and from the keyboard, "&Reset to default", the model's pointer rule, and both maps
// applied and retrieved.
#include "ItemScreenFixture.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/items/GridFindBar.h"
#include "editors/items/ItemGroup.h"
#include "editors/items/ItemNumberBox.h"
#include "editors/items/ItemTextBox.h"
#include "editors/items/RegisterCandidateGrid.h"
#include "editors/items/TFormCfgRegisters.h"
#include "editors/items/TFormCfgVirtualRegs.h"
#include "editors/items/TFormEditRegister.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "foundation/ValueText.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryLocation.h"
#include "history/HistoryRecorder.h"
#include "simulator/SimDevice.h"

#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {
using Kind = VirtualRegisterMap::Kind;

class RegisterScreensTest : public ItemScreenFixture
{
protected:
    TFormCfgRegisters *openList() { return qobject_cast<TFormCfgRegisters *>(open(QStringLiteral("Registers"))); }
    TFormCfgVirtualRegs *openMaps() { return qobject_cast<TFormCfgVirtualRegs *>(open(QStringLiteral("Virtual Registers"))); }

    /// The grid row whose first column reads `text`; -1 when none.
    static int rowOf(const QTableWidget *grid, const QString &text, int column = 0)
    {
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (grid->item(r, column) && grid->item(r, column)->text() == text)
                return r;
        }
        return -1;
    }
    static QPoint cellCenter(QTableWidget *grid, int row, int column)
    {
        grid->scrollToItem(grid->item(row, column));
        return grid->visualItemRect(grid->item(row, column)).center();
    }
    static void clickCell(QTableWidget *grid, int row, int column)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(grid, row, column));
    }
    /// Edits a cell in place as a user does: F2, the text, then Tab to leave it.
    static void editCell(QTableWidget *grid, int row, int column, const QString &text)
    {
        clickCell(grid, row, column);
        QTest::keyClick(grid, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    TFormEditRegister *openEditor(TFormCfgRegisters *list, const QString &name)
    {
        const int row = rowOf(list->grid(), ConfigInMemory->ReferenceNumberOf(name));
        if (row < 0)
            return nullptr;
        const QPoint at = cellCenter(list->grid(), row, 1);
        QTest::mouseClick(list->grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->grid()->viewport(), Qt::LeftButton, {}, at);
        return list->editor();
    }
    /// Drags the current candidate and drops it on a map row, through the map's own drop
    /// handling (the platform of the tests carries no real drag between windows).
    static void dropOn(TFormCfgVirtualRegs *maps, Kind from, Kind onto, int row)
    {
        RegisterCandidateGrid *source = maps->candidateGrid(from);
        std::unique_ptr<QMimeData> data(source->model()->mimeData(source->selectionModel()->selectedIndexes()));
        ASSERT_NE(data, nullptr);
        QTableWidget *map = maps->mapGrid(onto);
        const QPoint at = cellCenter(map, row, 1);
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(map->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(map->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(map->viewport(), &drop);
    }
    /// Selects a candidate by clicking it; the mouse then moves on with the button down, which
    /// starts a drag as it does for a user.
    static void pressCandidate(TFormCfgVirtualRegs *maps, Kind kind, const QString &address)
    {
        RegisterCandidateGrid *source = maps->candidateGrid(kind);
        const int row = rowOf(source, address);
        ASSERT_GE(row, 0) << qPrintable(address);
        const QPoint at = cellCenter(source, row, 0);
        QTest::mousePress(source->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseMove(source->viewport(), at + QPoint(QApplication::startDragDistance() + 4, 6));
        QTest::mouseRelease(source->viewport(), Qt::LeftButton, {}, at + QPoint(QApplication::startDragDistance() + 4, 6));
        ASSERT_EQ(source->currentRow(), row);
    }
    static QString pointsTo(TFormCfgVirtualRegs *maps, Kind kind, int row) { return maps->mapGrid(kind)->item(row, 1)->text(); }
    /// Right-clicks a map row (the context menu event a right click gives) and takes "&Reset to
    /// default" from the menu with its access key.
    static void resetRow(TFormCfgVirtualRegs *maps, Kind kind, int row)
    {
        QTableWidget *map = maps->mapGrid(kind);
        const QPoint at = cellCenter(map, row, 1);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, map->viewport()->mapToGlobal(at));
        QApplication::sendEvent(map->viewport(), &click);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(maps->rowMenu(kind)));
        QTest::keyClick(maps->rowMenu(kind), Qt::Key_R);
    }
};
} // namespace

TEST_F(RegisterScreensTest, ListsWritableRegistersAndChecksValuesInPlace)
{
    openTemplate(QStringLiteral("Nemorak II 02.14.stf"));
    // a register of type letter "P" is not offered
    const int gainLine = ConfigInMemory->IndexOfName(QStringLiteral("PROP_GAIN"));
    ConfigInMemory->Lines[gainLine].replace(QStringLiteral("\tRWW02\t"), QStringLiteral("\tRWP02\t"));
    TFormCfgRegisters *list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->frame()->title(), QStringLiteral(" Edit Registers "));
    QTableWidget *grid = list->grid();
    int writable = 0;
    for (int i = 0; i < ConfigInMemory->Lines.size(); ++i) {
        const QString code = ConfigInMemory->GetDataType(i);
        writable += TqnDeviceDef::IsWritable(code) && TqnDeviceDef::TypeLetter(code) != u'P';
    }
    EXPECT_EQ(grid->rowCount(), writable);
    EXPECT_EQ(rowOf(grid, ConfigInMemory->ReferenceNumberOf(QStringLiteral("PROP_GAIN"))), -1);
    EXPECT_EQ(rowOf(grid, ConfigInMemory->ReferenceNumberOf(QStringLiteral("my_addr"))), -1) << "read-only";
    EXPECT_GE(rowOf(grid, ConfigInMemory->ReferenceNumberOf(QStringLiteral("TAG_NO"))), 0);

    // find by description, then the register cell in place: 150 is outside 0 to 100
    QTest::keyClicks(list->findBar()->findBox(), QStringLiteral("cylinder SATURATION"));
    const int row = rowOf(grid, ConfigInMemory->ReferenceNumberOf(QStringLiteral("POSNER_SAT")));
    ASSERT_EQ(grid->currentRow(), row);
    const QString before = tableValue(ConfigInMemory, QStringLiteral("POSNER_SAT"));
    editCell(grid, row, 2, QStringLiteral("150"));
    EXPECT_EQ(list->messageLine()->text(), QStringLiteral(" Value out of range! The valid range is 0 to 100."));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("POSNER_SAT")), before);
    EXPECT_EQ(grid->item(row, 2)->text(), ValueText::forDisplay(before));
    EXPECT_FALSE(TFormCfgFiles::isMarked(node(QStringLiteral("Registers"))));
    // the cell keeps the focus with the text typed, to be corrected
    ASSERT_EQ(grid->currentRow(), row);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("150"));

    editor->selectAll();
    QTest::keyClicks(editor, QLocale().toString(62.5));
    QTest::keyClick(editor, Qt::Key_Return); // the view takes the text after this event
    EXPECT_TRUE(waitFor([&] { return tableValue(ConfigInMemory, QStringLiteral("POSNER_SAT")) == u"62.5"; }));
    EXPECT_TRUE(list->messageLine()->text().isEmpty()) << qPrintable(list->messageLine()->text());
    EXPECT_TRUE(waitFor([&] { return TFormCfgFiles::isMarked(node(QStringLiteral("Registers"))); }));

    // the other refusals name their reason; the table keeps its value
    struct Case
    {
        const char *name;
        const char *typed;
        const char *notice;
    };
    const Case cases[] = {
        {"IARRAY_ptr_1", "1.5", " Not a whole number! The valid range is -1 to 9998."},
        {"IARRAY_ptr_1", "40000", " Value out of range! The valid range is -1 to 9998."},
        {"CV_A1", "x", " Not a number! The valid range is -1000000000 to 1000000000."},
        {"TAG_NO", "ABCDEFGHIJKLMNOPQ", " Text too long! The register holds at most 16 characters."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString kept = tableValue(ConfigInMemory, name);
        editCell(grid, rowOf(grid, ConfigInMemory->ReferenceNumberOf(name)), 2, QString::fromLatin1(c.typed));
        EXPECT_EQ(list->messageLine()->text(), QString::fromLatin1(c.notice));
        EXPECT_EQ(tableValue(ConfigInMemory, name), kept);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
}

TEST_F(RegisterScreensTest, EditorWindowPerTypeAppliesRetrievesAndResets)
{
    connectTo(QStringLiteral("Nemorak II"));
    // a second configuration file to copy into and out of
    const QString other = Pellorin->UserFolder + QStringLiteral("Other.kct");
    ASSERT_TRUE(QFile::copy(ConfigInMemory->TableFile, other));
    Pellorin->LastSaveToFile = other;
    Pellorin->LastLoadFromFile = other;
    TFormCfgRegisters *list = openList();
    ASSERT_NE(list, nullptr);

    // the box follows the type letter: scientific for a curve coefficient
    setTableValue(ConfigInMemory, QStringLiteral("CV_A1"), QStringLiteral("7E-005"));
    TFormEditRegister *curve = openEditor(list, QStringLiteral("CV_A1"));
    ASSERT_NE(curve, nullptr);
    const QPointer<TFormEditRegister> firstWindow(curve);
    EXPECT_EQ(curve->windowTitle(), QStringLiteral("Edit a Register"));
    EXPECT_EQ(curve->findChild<QLineEdit *>(QStringLiteral("Range"))->text(), QStringLiteral("-1000000000 to 1000000000"));
    ASSERT_NE(qobject_cast<ItemNumberBox *>(curve->valueBox()), nullptr);
    EXPECT_EQ(curve->valueBox()->text(), ValueText::forDisplay(QStringLiteral("7.00000000E-005")));
    // a word: whole numbers within its range; a text register: a text box
    TFormEditRegister *gain = openEditor(list, QStringLiteral("PROP_GAIN"));
    ASSERT_NE(gain, nullptr);
    EXPECT_TRUE(firstWindow.isNull()) << "one editor window at a time";
    auto *gainBox = qobject_cast<ItemNumberBox *>(gain->valueBox());
    ASSERT_NE(gainBox, nullptr);
    EXPECT_TRUE(gainBox->format().integerOnly);
    EXPECT_EQ(gainBox->format().maximum, 9999);
    TFormEditRegister *tag = openEditor(list, QStringLiteral("TAG_NO"));
    ASSERT_NE(qobject_cast<ItemTextBox *>(tag->valueBox()), nullptr);
    EXPECT_EQ(tag->valueBox()->maxLength(), 16);

    // a plain float: seven decimals; Apply puts it in memory, the list and the device
    TFormEditRegister *sat = openEditor(list, QStringLiteral("POSNER_SAT"));
    ASSERT_NE(sat, nullptr);
    EXPECT_EQ(sat->valueBox()->text(), QLocale().toString(90.0, 'f', 7));
    typeInto(sat->valueBox(), QLocale().toString(66.25));
    QTest::mouseClick(sat->findChild<QPushButton *>(QStringLiteral("ApplyButton")), Qt::LeftButton);
    EXPECT_FLOAT_EQ(sim().memory().number(QStringLiteral("POSNER_SAT")), 66.25f);
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("POSNER_SAT")), QStringLiteral("66.25"));
    const int row = rowOf(list->grid(), ConfigInMemory->ReferenceNumberOf(QStringLiteral("POSNER_SAT")));
    EXPECT_EQ(list->grid()->item(row, 2)->text(), ValueText::forDisplay(QStringLiteral("66.25")));

    // Retrieve shows what the device holds; Default the standard template's value (90)
    ASSERT_TRUE(sim().memory().setNumber(QStringLiteral("POSNER_SAT"), 12.5));
    QTest::mouseClick(sat->findChild<QPushButton *>(QStringLiteral("RetrieveButton")), Qt::LeftButton);
    EXPECT_EQ(sat->valueBox()->text(), QLocale().toString(12.5, 'f', 7));
    EXPECT_EQ(sat->rememberedText(), QStringLiteral("12.5"));
    QTest::mouseClick(sat->findChild<QPushButton *>(QStringLiteral("DefaultButton")), Qt::LeftButton);
    EXPECT_EQ(sat->valueBox()->text(), QLocale().toString(90.0, 'f', 7));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("POSNER_SAT")), QStringLiteral("66.25")) << "only Apply stores";
    QTest::mouseClick(sat->findChild<QPushButton *>(QStringLiteral("ApplyButton")), Qt::LeftButton);
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("POSNER_SAT")), QStringLiteral("90"));
    EXPECT_FLOAT_EQ(sim().memory().number(QStringLiteral("POSNER_SAT")), 90.0f);

    // Save To copies the value into the other file only; Load From shows the other file's value
    typeInto(sat->valueBox(), QStringLiteral("33"));
    QTest::mouseClick(sat->findChild<QPushButton *>(QStringLiteral("SaveToButton")), Qt::LeftButton);
    TqnDeviceCfg saved;
    saved.TableFile = other;
    ASSERT_GT(saved.LoadTable(), 0);
    EXPECT_EQ(tableValue(&saved, QStringLiteral("POSNER_SAT")), QStringLiteral("33"));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("POSNER_SAT")), QStringLiteral("90"));
    setTableValue(&saved, QStringLiteral("POSNER_SAT"), QStringLiteral("44.5"));
    ASSERT_TRUE(saved.SaveTable());
    QTest::mouseClick(sat->findChild<QPushButton *>(QStringLiteral("LoadFromButton")), Qt::LeftButton);
    EXPECT_EQ(sat->valueBox()->text(), QLocale().toString(44.5, 'f', 7));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("POSNER_SAT")), QStringLiteral("90")) << "only Apply stores";

    // a register the connected device lacks cannot be opened; the open window stays
    DeviceCfg->Lines.removeAt(DeviceCfg->IndexOfName(QStringLiteral("G_FB")));
    EXPECT_EQ(openEditor(list, QStringLiteral("G_FB")), sat);
    EXPECT_EQ(list->messageLine()->text(), QStringLiteral("Register not available on connected Nemorak."));
    // the exit button closes the window
    QTest::mouseClick(sat->findChild<QPushButton *>(QStringLiteral("ExitButton")), Qt::LeftButton);
    EXPECT_FALSE(sat->isVisible());
}

TEST_F(RegisterScreensTest, AnEditorsApplyIsRecordedInTheValveHistory)
{
    connectTo(QStringLiteral("Nemorak II"));
    TFormCfgRegisters *list = openList();
    ASSERT_NE(list, nullptr);
    TFormEditRegister *sat = openEditor(list, QStringLiteral("POSNER_SAT"));
    ASSERT_NE(sat, nullptr);
    typeInto(sat->valueBox(), QLocale().toString(25.3));
    QTest::mouseClick(sat->findChild<QPushButton *>(QStringLiteral("ApplyButton")), Qt::LeftButton);
    ASSERT_FLOAT_EQ(sim().memory().number(QStringLiteral("POSNER_SAT")), 25.3f);
    HistoryRecorder::waitForPosted();

    HistoryDatabase db;
    ASSERT_TRUE(db.open(HistoryLocation::sqlite(Pellorin->DataFolder + QStringLiteral("history.sqlite"))))
        << db.lastError().toStdString();
    HistoryFilter writes;
    writes.kind = QStringLiteral("write");
    const QList<HistoryEntry> events = db.events(writes);
    ASSERT_EQ(events.size(), 1) << HistoryRecorder::lastMessage().toStdString();
    EXPECT_EQ(events[0].model, QStringLiteral("Nemorak II"));
    HistoryFilter only;
    only.eventId = events[0].id;
    const QList<HistoryChangeEntry> changes = db.changes(only);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].name, QStringLiteral("POSNER_SAT"));
    EXPECT_EQ(changes[0].newValue, QStringLiteral("25.3"));
}

TEST_F(RegisterScreensTest, MapsAreAssignedByDropAndKeyboardAndReset)
{
    connectTo(QStringLiteral("Nemorak II"));
    TFormCfgVirtualRegs *maps = openMaps();
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(maps->frame()->title(), QStringLiteral(" Virtual Registers"));
    QTableWidget *integers = maps->mapGrid(Kind::Integer);
    QTableWidget *floats = maps->mapGrid(Kind::Float);
    ASSERT_EQ(integers->rowCount(), 64);
    ASSERT_EQ(floats->rowCount(), 64);
    EXPECT_EQ(integers->item(0, 0)->text(), QStringLiteral("40889"));
    EXPECT_EQ(pointsTo(maps, Kind::Integer, 0), QStringLiteral("30001"));
    EXPECT_EQ(pointsTo(maps, Kind::Float, 0), QStringLiteral("70201"));
    // the lists: integer and word registers, and floats
    RegisterCandidateGrid *intList = maps->candidateGrid(Kind::Integer);
    EXPECT_GE(rowOf(intList, QStringLiteral("40043")), 0) << "PROP_GAIN";
    EXPECT_EQ(rowOf(intList, QStringLiteral("70233")), -1);
    EXPECT_GE(rowOf(maps->candidateGrid(Kind::Float), QStringLiteral("70233")), 0) << "POSNER_SAT";

    // a drag of PROP_GAIN onto row 3 of the integer map
    pressCandidate(maps, Kind::Integer, QStringLiteral("40043"));
    dropOn(maps, Kind::Integer, Kind::Integer, 2);
    EXPECT_EQ(pointsTo(maps, Kind::Integer, 2), QStringLiteral("40043"));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("IARRAY_ptr_3")), QStringLiteral("42"));
    EXPECT_TRUE(waitFor([&] { return TFormCfgFiles::isMarked(node(QStringLiteral("Virtual Registers"))); }));
    // dropped again elsewhere: refused, the row holding it is selected
    dropOn(maps, Kind::Integer, Kind::Integer, 5);
    EXPECT_EQ(pointsTo(maps, Kind::Integer, 5), QStringLiteral("30001"));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("IARRAY_ptr_6")), QStringLiteral("0"));
    EXPECT_EQ(integers->currentRow(), 2);
    // an integer register is not dropped on the float map
    dropOn(maps, Kind::Integer, Kind::Float, 7);
    EXPECT_EQ(pointsTo(maps, Kind::Float, 7), QStringLiteral("70201"));

    // from the keyboard: the map row, the register, then Enter
    clickCell(integers, 4, 0);
    const int alarmMask = rowOf(intList, ConfigInMemory->ReferenceNumberOf(QStringLiteral("ALARM_MASK")));
    clickCell(intList, alarmMask, 1);
    QTest::keyClick(intList, Qt::Key_Return);
    EXPECT_EQ(pointsTo(maps, Kind::Integer, 4), ConfigInMemory->ReferenceNumberOf(QStringLiteral("ALARM_MASK")));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("IARRAY_ptr_5")), QStringLiteral("4"));
    // ... or the Assign button, on the float map
    QTest::mouseClick(maps->pages()->tabBar(), Qt::LeftButton, {}, maps->pages()->tabBar()->tabRect(1).center());
    clickCell(floats, 1, 0);
    clickCell(maps->candidateGrid(Kind::Float), rowOf(maps->candidateGrid(Kind::Float), QStringLiteral("70233")), 1);
    QTest::mouseClick(maps->assignButton(Kind::Float), Qt::LeftButton);
    EXPECT_EQ(pointsTo(maps, Kind::Float, 1), QStringLiteral("70233"));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("FARRAY_ptr_2")), QStringLiteral("232"));

    // the find row searches the list and the map of the page shown
    GridFindBar *find = maps->findBar();
    QTest::keyClicks(find->findBox(), QStringLiteral("CYLINDER sat"));
    EXPECT_EQ(maps->candidateGrid(Kind::Float)->currentAddress(), 70233);
    find->choice(3)->trigger(); // "Points to"
    find->findBox()->clear();
    QTest::keyClicks(find->findBox(), QStringLiteral("7023"));
    EXPECT_EQ(floats->currentRow(), 1);

    // "&Reset to default" from a row's menu
    resetRow(maps, Kind::Float, 1);
    EXPECT_EQ(pointsTo(maps, Kind::Float, 1), QStringLiteral("70201"));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("FARRAY_ptr_2")), QStringLiteral("200"));
    QTest::mouseClick(maps->pages()->tabBar(), Qt::LeftButton, {}, maps->pages()->tabBar()->tabRect(0).center());
    resetRow(maps, Kind::Integer, 2);
    EXPECT_EQ(pointsTo(maps, Kind::Integer, 2), QStringLiteral("30001"));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("IARRAY_ptr_3")), QStringLiteral("0"));

    // Apply writes both maps; Retrieve reads them back
    ItemGroup *g = maps->groups().first();
    QTest::mouseClick(g->applyButton(), Qt::LeftButton);
    EXPECT_EQ(sim().memory().number(QStringLiteral("IARRAY_ptr_5")), 4);
    EXPECT_EQ(sim().memory().number(QStringLiteral("IARRAY_ptr_3")), 0);
    EXPECT_EQ(sim().memory().number(QStringLiteral("FARRAY_ptr_2")), 200);
    EXPECT_FALSE(filesMessage().contains(QStringLiteral("Not written"))) << qPrintable(filesMessage());
    ASSERT_TRUE(sim().memory().setNumber(QStringLiteral("IARRAY_ptr_64"), 42));
    ASSERT_TRUE(sim().memory().setNumber(QStringLiteral("FARRAY_ptr_64"), 377));
    QTest::mouseClick(g->retrieveButton(), Qt::LeftButton);
    EXPECT_EQ(pointsTo(maps, Kind::Integer, 63), QStringLiteral("40043"));
    EXPECT_EQ(pointsTo(maps, Kind::Float, 63), QStringLiteral("70378"));
    EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("FARRAY_ptr_64")), QStringLiteral("377"));
}

TEST_F(RegisterScreensTest, PointerRuleAndDefaultsFollowTheModel)
{
    struct Case
    {
        const char *what;
        const char *templateFile;
        const char *model; ///< the model the configuration is taken for
        const char *pointsTo200;
        const char *floatDefault;
    };
    const Case cases[] = {
        {"large model", "Nemorak II 02.14.stf", "Nemorak II", "70201", "70201"},
        {"Nemorak 3", "Nemorak 3 03.20.stf", "Nemorak 3", "70201", "70351"},
        {"small model", "Nemorak II 02.14.stf", "Nemorak NT", "30001", "70201"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openTemplate(QString::fromLatin1(c.templateFile));
        ConfigInMemory->Model = QString::fromLatin1(c.model);
        setTableValue(ConfigInMemory, QStringLiteral("IARRAY_ptr_1"), QStringLiteral("200"));
        setTableValue(ConfigInMemory, QStringLiteral("IARRAY_ptr_2"), QStringLiteral("-1"));
        TFormCfgVirtualRegs maps;
        maps.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&maps));
        EXPECT_EQ(pointsTo(&maps, Kind::Integer, 0), QString::fromLatin1(c.pointsTo200));
        EXPECT_EQ(pointsTo(&maps, Kind::Integer, 1), QString::fromLatin1(c.model) == u"Nemorak NT" ? QStringLiteral("30001")
                                                                                                 : QStringLiteral("-1"));
        QTest::mouseClick(maps.pages()->tabBar(), Qt::LeftButton, {}, maps.pages()->tabBar()->tabRect(1).center());
        resetRow(&maps, Kind::Float, 9);
        EXPECT_EQ(pointsTo(&maps, Kind::Float, 9), QString::fromLatin1(c.floatDefault));
        EXPECT_EQ(tableValue(ConfigInMemory, QStringLiteral("FARRAY_ptr_10")),
                  QString::number(VirtualRegisterMap::numberOfAddress(QString::fromLatin1(c.floatDefault).toInt())));
    }
}
