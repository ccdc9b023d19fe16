// SPDX-License-Identifier: GPL-2.0-or-later
// The Valve History screen as a planner uses it (offscreen, QTest mouse and key events) on an
// SQLite history built here: two stored configurations chosen with Ctrl+click open in the
// compare window read-only, a value typed as 25.3 and read back as 25.2999992370605 is no
// difference while 25.4 is, a configuration of another model still compares, a stored file that
// is no configuration is said so; a calibration shows each constant before and after.
#include "diagnostics/TFormValveHistory.h"

#include "InstallTree.h"

#include "device/ConfigCompare.h"
#include "device/TqnDeviceCfg.h"
#include "editors/TFormCompare.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "history/HistoryCalibration.h"
#include "history/HistoryDatabase.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QToolButton>
#include <QTreeWidget>
#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

namespace {
QDateTime at(const char *iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

/// A float as this locale writes it ("25,3" under a decimal-comma locale).
QString local(const char *stored) { return QString::fromLatin1(stored).replace(u'.', QLocale().decimalPoint()); }

class ValveHistoryScreen : public testing::Test
{
protected:
    // rows of the timeline, oldest first
    enum Row { Typed, ReadBack, Changed, Calibration, OtherModel, NotATable, Signature, UnknownFirmware };

    // Each test starts from a fresh SQLite history holding eight events for one valve, recorded
    // oldest first so their list positions match the Row values. The working directory is switched
    // to the install tree's bin folder before table() loads any standard template, and it is
    // restored in TearDown.
    void SetUp() override
    {
        // A failed ASSERT returns from SetUp early, and gtest then skips the test body, so no test
        // runs against a half-built history.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_tree.isValid());
        // Kept so TearDown can put the process back where it was; otherwise a later test would
        // start in the bin folder.
        m_oldCurrent = QDir::currentPath();
        QDir::setCurrent(m_tree.binFolder());
        // Pellorin is a global that may already exist. It is created only when absent, and
        // m_ownsContext records that, so TearDown deletes only a context this fixture made.
        if (!Pellorin) {
            Pellorin = new TqnPellorin;
            m_ownsContext = true;
        }
        // The database file sits inside m_dir, so it goes away with the temporary directory.
        m_location = HistoryLocation::sqlite(m_dir.filePath(QStringLiteral("history.sqlite")));
        HistoryDatabase db;
        ASSERT_TRUE(db.open(m_location)) << db.lastError().toStdString();
        // Every event carries this same valve identity, which is why typing its tag in open()
        // finds all eight.
        const HistoryEvent::Valve valve{QStringLiteral("SN-7"), QStringLiteral("Nemorak 3"), QStringLiteral("FV-701"), QStringLiteral("03.20")};
        // The helper fills an event and attaches a single kct file unless the bytes are null. It
        // reports success when db.record returns a positive value.
        auto record = [&](const char *kind, const char *time, const char *user, const QString &summary, const QByteArray &kct,
                          const QList<HistoryEvent::RegisterChange> &changes = {}) {
            HistoryEvent e;
            e.kind = QString::fromLatin1(kind);
            e.time = at(time);
            e.user = QString::fromLatin1(user);
            e.summary = summary;
            e.valve = valve;
            // isNull, not isEmpty, is the test here: QByteArray() passed for the calibration means
            // no file, while table() always returns bytes.
            if (!kct.isNull())
                e.files = {{QStringLiteral("FV-701.kct"), QStringLiteral("kct"), kct}};
            e.changes = changes;
            return db.record(e) > 0;
        };
        // what the user typed, what the device gave back, then a real change
        ASSERT_TRUE(record("retrieve", "2026-01-10T08:00:00Z", "a.keller", QStringLiteral("Low air trip typed"),
                           table("Nemorak 3", "03.20", "25.3")));
        // This is the single-precision reading of 25.3 written out with more digits; the compare
        // test expects this pair to show no difference.
        ASSERT_TRUE(record("apply", "2026-02-10T08:00:00Z", "m.weber", QStringLiteral("Applied"), table("Nemorak 3", "03.20", "25.2999992370605")));
        ASSERT_TRUE(record("retrieve", "2026-03-10T08:00:00Z", "a.keller", QStringLiteral("Trip raised"), table("Nemorak 3", "03.20", "25.4")));
        // Each change is number, name, before, after and a known flag. Traced through: 0.1→0.125,
        // 100→101.5, the two exponent values and the date change (4). 25.2999992370605→25.3 and
        // 3208.2→3208.2 are equal (2). ZERO_Pbot has no before and its flag is false (1). This
        // gives the summary expected in the calibration test.
        ASSERT_TRUE(record("calibration", "2026-03-12T08:00:00Z", "a.keller", QStringLiteral("FormActCal"), QByteArray(),
                           {{700, QStringLiteral("ZERO_Ptop"), QStringLiteral("0.1"), QStringLiteral("0.125"), true},
                            {701, QStringLiteral("MAX_Ptop"), QStringLiteral("25.2999992370605"), QStringLiteral("25.3"), true},
                            {702, QStringLiteral("SPAN_Ptop"), QStringLiteral("100"), QStringLiteral("101.5"), true},
                            {703, QStringLiteral("ZERO_Pbot"), QString(), QStringLiteral("0.2"), false},
                            {704, QStringLiteral("MAX_Pbot"), QStringLiteral("3208.2"), QStringLiteral("3208.2"), true},
                            {705, QStringLiteral("SPAN_Pbot"), QStringLiteral("1E-005"), QStringLiteral("2.5E-005"), true},
                            {706, QStringLiteral("ACT_CAL_DATE"), QStringLiteral("01/02/2025"), QStringLiteral("12/03/2026"), true}}));
        // An empty tripPress keeps the template's value; this file is a different model and
        // firmware from the valve's own.
        ASSERT_TRUE(record("configuration", "2026-04-01T08:00:00Z", "a.keller", QStringLiteral("Spare's file"), table("Nemorak II", "02.14", "")));
        // Bytes that name no model, so compare must refuse them with a reason instead of opening a
        // window.
        ASSERT_TRUE(record("configuration", "2026-04-02T08:00:00Z", "a.keller", QStringLiteral("Broken"), QByteArray("this is no configuration\r\n")));
        // Built by hand because it carries an ana file rather than a kct; selecting it must keep
        // Compare disabled.
        HistoryEvent sig;
        sig.kind = QStringLiteral("signature");
        sig.time = at("2026-04-03T08:00:00Z");
        sig.valve = valve;
        sig.files = {{QStringLiteral("Test.ana"), QStringLiteral("ana"), QByteArray("signature")}};
        ASSERT_GT(db.record(sig), 0);
        // a firmware this installation has no definition of
        QByteArray newer = table("Nemorak 3", "03.20", "25.3");
        newer.replace("1250\t03.20", "1250\t09.99");
        ASSERT_TRUE(newer.contains("1250\t09.99"));
        ASSERT_TRUE(record("retrieve", "2026-04-04T08:00:00Z", "a.keller", QStringLiteral("After the upgrade"), newer));
    }

    // The context is deleted only if SetUp created it, and the pointer is cleared so a later SetUp
    // creates it again.
    void TearDown() override
    {
        if (m_ownsContext) {
            delete Pellorin;
            Pellorin = nullptr;
        }
        QDir::setCurrent(m_oldCurrent);
    }

    /// The standard template of a model as a stored configuration, TRIP_PRESS set when given.
    QByteArray table(const char *model, const char *version, const char *tripPress)
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void and this one returns the bytes.
        TqnDeviceCfg cfg;
        EXPECT_GT(cfg.LoadStandardTemplate(QString::fromLatin1(model), QString::fromLatin1(version)), 0);
        // Sets the serial so every stored table matches the valve recorded with its events.
        cfg.SetValueOf(cfg.FindRegister(QStringLiteral("SERIAL_NO")), QStringLiteral("SN-7"));
        // Tests only the first character, so "" leaves the template's TRIP_PRESS as it is.
        if (*tripPress)
            cfg.SetValueOf(cfg.FindRegister(QStringLiteral("TRIP_PRESS")), QString::fromLatin1(tripPress));
        // Every call overwrites the same made.kct. The bytes are read back at once, so a later
        // call cannot change an event already recorded.
        cfg.TableFile = m_dir.filePath(QStringLiteral("made.kct"));
        EXPECT_TRUE(cfg.SaveTable());
        QFile f(cfg.TableFile);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    /// The screen on FV-701, found by its tag typed and Enter.
    void open()
    {
        // Widgets are found by object name. The tag is entered the way a user would enter it: a
        // click into the search field, typing, then Return.
        m_screen = std::make_unique<TFormValveHistory>(m_location);
        m_screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_screen.get()));
        list = m_screen->findChild<QTreeWidget *>(QStringLiteral("events"));
        compare = m_screen->findChild<QPushButton *>(QStringLiteral("compareConfigurations"));
        status = m_screen->findChild<QLabel *>(QStringLiteral("status"));
        details = m_screen->findChild<QTextBrowser *>(QStringLiteral("details"));
        ASSERT_TRUE(list && compare && status && details);
        auto *search = m_screen->findChild<QLineEdit *>(QStringLiteral("search"));
        QTest::mouseClick(search, Qt::LeftButton);
        QTest::keyClicks(search, QStringLiteral("FV-701"));
        QTest::keyClick(search, Qt::Key_Return);
        // Eight rows are exactly the events recorded in SetUp; the Row indices rely on this count
        // and order.
        ASSERT_EQ(list->topLevelItemCount(), 8);
    }

    /// How the compare window names the event of a row: date, user, kind and summary.
    static QString caption(Row row)
    {
        // Covers only Typed, ReadBack and Changed, since both arrays are indexed by the Row value.
        // The UTC time is shown in local time and in the locale's short format, so the expected
        // caption follows the machine's zone and locale.
        static const char *const times[] = {"2026-01-10T08:00:00Z", "2026-02-10T08:00:00Z", "2026-03-10T08:00:00Z"};
        static const char *const rest[] = {"a.keller, retrieve: Low air trip typed", "m.weber, apply: Applied", "a.keller, retrieve: Trip raised"};
        return QLocale().toString(at(times[row]).toLocalTime(), QLocale::ShortFormat) + QStringLiteral(", ") + QString::fromLatin1(rest[row]);
    }

    // Scrolls first because visualItemRect is empty for an item outside the viewport, and a click
    // at its center would then miss. With no modifier the click replaces the selection;
    // ControlModifier adds the row to it.
    void click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTreeWidgetItem *item = list->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(item).center());
    }

    // Collects one column's text, top to bottom; every cell in that column must have an item, or
    // item() returns null.
    static QStringList column(const QTableWidget *grid, int col)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->item(r, col)->text();
        return out;
    }

    InstallTree m_tree;
    QTemporaryDir m_dir;
    QString m_oldCurrent;
    bool m_ownsContext = false;
    HistoryLocation m_location;
    // Owns the screen; the four pointers below are its children found in open() and are valid only
    // while it lives.
    std::unique_ptr<TFormValveHistory> m_screen;
    QTreeWidget *list = nullptr;
    QPushButton *compare = nullptr;
    QLabel *status = nullptr;
    QTextBrowser *details = nullptr;
};

TEST_F(ValveHistoryScreen, TwoStoredConfigurationsChosenWithCtrlClickCompareReadOnly)
{
    open();
    QList<TFormCompare *> opened;
    // Each press of Compare that opens a window emits once; collecting the windows lets every case
    // take exactly one.
    QObject::connect(m_screen.get(), &TFormValveHistory::compareOpened, [&](TFormCompare *w) { opened << w; });

    // one configuration asks for the second; a signature never compares
    click(Typed);
    // A single configuration is not enough: the button stays off and the status asks for a second.
    EXPECT_FALSE(compare->isEnabled());
    EXPECT_EQ(status->text(), QStringLiteral("Ctrl+click a second configuration to compare the two."));
    // Adding a signature makes the selection hold an event without a configuration.
    click(Signature, Qt::ControlModifier);
    EXPECT_FALSE(compare->isEnabled());
    EXPECT_EQ(status->text(), QStringLiteral("Compare takes two events with a stored configuration."));
    // Three selected rows still keep the button off; only exactly two configuration events enable
    // it.
    click(ReadBack, Qt::ControlModifier);
    EXPECT_FALSE(compare->isEnabled()) << "three rows";
    EXPECT_EQ(status->text(), QStringLiteral("Compare takes two events with a stored configuration."));

    struct Case
    {
        const char *what;
        Row first, second; ///< clicked, then Ctrl+clicked
        QString message;
        QStringList older, newer; ///< the value columns
    };
    // In the first case the typed and read-back values are the same single, so both value columns
    // are empty. In the third the rows are chosen newest first, yet the older event still fills
    // the left grid.
    const QList<Case> cases = {
        {"typed 25.3 and read back 25.2999992370605: one value", Typed, ReadBack, QStringLiteral("No differences in Read/Write registers."), {}, {}},
        {"25.3 and 25.4 differ", Typed, Changed, QStringLiteral("Found 1 differences."), {local("25.3")}, {local("25.4")}},
        {"chosen newer first, the older text: the older is still on the left, as the shortest text", Changed, ReadBack,
         QStringLiteral("Found 1 differences."), {local("25.3")}, {local("25.4")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The plain click resets the selection to one row, so the previous case's pair does not
        // carry over.
        click(c.first);
        click(c.second, Qt::ControlModifier);
        ASSERT_TRUE(compare->isEnabled());
        QTest::mouseClick(compare, Qt::LeftButton);
        // takeFirst empties the list again, so the next case's size check sees only its own
        // window.
        ASSERT_EQ(opened.size(), 1);
        TFormCompare *window = opened.takeFirst();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(window->readOnly());
        EXPECT_EQ(window->message()->text(), c.message);
        // Column 2 holds the values and column 0 the address; the only difference row is expected
        // at 70227, which the failure message labels TRIP_PRESS.
        EXPECT_EQ(column(window->currentGrid(), 2), c.older);
        EXPECT_EQ(column(window->comparisonGrid(), 2), c.newer);
        if (!c.older.isEmpty()) {
            EXPECT_EQ(column(window->currentGrid(), 0), QStringList{QStringLiteral("70227")}) << "TRIP_PRESS";
        }
        // nothing moves between two stored files; each side says which event it is
        for (const char *name : {"MoveSelected", "MoveAll", "Compare"})
            EXPECT_FALSE(window->findChild<QPushButton *>(QString::fromLatin1(name))->isVisible()) << name;
        EXPECT_FALSE(window->findChild<QToolButton *>(QStringLiteral("ComparisonBrowse"))->isVisible());
        // Rows are oldest first, so the smaller Row is the older event. Changed then ReadBack
        // gives ReadBack on the left and Changed on the right.
        const Row older = std::min(c.first, c.second), newer = std::max(c.first, c.second);
        EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("CurrentFile"))->text(), caption(older));
        EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("ComparisonFile"))->text(), caption(newer));
        // close() returns true when the window accepted the close, so a refused close fails the
        // case.
        EXPECT_TRUE(window->close());
    }
}

TEST_F(ValveHistoryScreen, AnotherModelComparesAndAFileThatCannotBeReadIsSaid)
{
    open();
    QList<TFormCompare *> opened;
    QObject::connect(m_screen.get(), &TFormValveHistory::compareOpened, [&](TFormCompare *w) { opened << w; });

    // a Nemorak II file against the valve's Nemorak 3: the rows either side lacks shown as such
    click(Changed);
    click(OtherModel, Qt::ControlModifier);
    QTest::mouseClick(compare, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    TFormCompare *window = opened.first();
    // The message names both models and firmwares, the left side first.
    EXPECT_TRUE(window->message()->text().contains(QStringLiteral("Different models or firmware (Nemorak 3 03.20, Nemorak II 02.14)")))
        << window->message()->text().toStdString();
    // Addresses from the left grid key the rows of both grids; the size check keeps an index valid
    // on either side.
    const QStringList addresses = column(window->currentGrid(), 0);
    const QStringList older = column(window->currentGrid(), 2);
    const QStringList newer = column(window->comparisonGrid(), 2);
    ASSERT_EQ(older.size(), newer.size());
    // Returns an empty list when the address is absent, otherwise the left and right values of
    // that row.
    auto valuesAt = [&](const char *address) {
        const qsizetype row = addresses.indexOf(QString::fromLatin1(address));
        return row < 0 ? QStringList() : QStringList{older[row], newer[row]};
    };
    // the Nemorak 3's own tag register and alert mask: the Nemorak II has neither
    EXPECT_EQ(valuesAt("51267"), (QStringList{QStringLiteral("FV-3101"), QStringLiteral("No Register")}));
    EXPECT_EQ(valuesAt("41071").value(1), QStringLiteral("No Register"));
    // register 616 is a setting of the Nemorak II (its tag) and a read-only spare of the Nemorak 3
    EXPECT_EQ(valuesAt("50617").size(), 2) << "a register writable on one side is compared";
    // A row only exists when at least one side has the register, so no row may lack it on both
    // sides.
    for (int r = 0; r < older.size(); ++r)
        EXPECT_FALSE(older[r] == QStringLiteral("No Register") && newer[r] == QStringLiteral("No Register")) << r;
    EXPECT_FALSE(older.contains(QStringLiteral("No Register"))) << "every register of the Nemorak II is one of the Nemorak 3's";
    window->close();

    // the other way round, the other model's file first: its side shows what it lacks
    TqnDeviceCfg two, three;
    ASSERT_GT(two.LoadStandardTemplate(QStringLiteral("Nemorak II"), QStringLiteral("02.14")), 0);
    ASSERT_GT(three.LoadStandardTemplate(QStringLiteral("Nemorak 3"), QStringLiteral("03.20")), 0);
    int lacking = 0;
    for (const ConfigDifference &d : ConfigCompare::differencesBothWays(two, three)) {
        lacking += d.currentLacks ? 1 : 0;
        if (d.currentLacks) {
            EXPECT_EQ(d.current, QStringLiteral("No Register"));
            EXPECT_FALSE(d.description.isEmpty()) << d.reg << ": described by the table that has it";
        }
    }
    EXPECT_GT(lacking, 10);

    // a stored file that cannot be read as a configuration: the reason, and no empty compare window
    const struct
    {
        Row row;
        QString reason;
    } unreadable[] = {
        {NotATable, QStringLiteral("a.keller, configuration: Broken cannot be compared: it is not a configuration table (it names no model).")},
        {UnknownFirmware, QStringLiteral("a.keller, retrieve: After the upgrade cannot be compared: this installation has no definition of "
                                         "Nemorak 3 09.99.")},
    };
    for (const auto &u : unreadable) {
        SCOPED_TRACE(u.row);
        // Typed is reselected first, so each pair is one readable file and one unreadable file.
        click(Typed);
        click(u.row, Qt::ControlModifier);
        ASSERT_TRUE(compare->isEnabled());
        QTest::mouseClick(compare, Qt::LeftButton);
        // Still one, the window left from the first half of the test: a file that cannot be read
        // opens no window.
        EXPECT_EQ(opened.size(), 1);
        // The status starts with fixed text and ends with the event's user, kind, summary and the
        // reason.
        EXPECT_TRUE(status->text().startsWith(QStringLiteral("The configuration of "))) << status->text().toStdString();
        EXPECT_TRUE(status->text().endsWith(u.reason)) << status->text().toStdString();
    }
    // Flushing deferred deletes lets the check below see whether the closed window has been
    // removed from the screen's children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_screen->findChildren<TFormCompare *>().isEmpty()) << "the closed window is gone, no other was left";
}

TEST_F(ValveHistoryScreen, ACalibrationShowsEachConstantBeforeAndAfter)
{
    open();
    // Column 4 holds the summary; its counts are the ones traced for the calibration event in
    // SetUp.
    EXPECT_EQ(list->topLevelItem(Calibration)->text(4),
              QStringLiteral("Actuator calibration: 4 constants changed, 2 unchanged, 1 without its value before"));
    // Selecting the calibration row fills the details browser with its table.
    click(Calibration);
    const QString text = details->toPlainText();
    // one table row per constant: name, before, arrow, after, and whether it changed
    struct Line
    {
        const char *name;
        QString before, after, state;
    };
    const QList<Line> lines = {
        {"ZERO_Ptop", local("0.1"), local("0.125"), QStringLiteral("changed")},
        {"MAX_Ptop", local("25.3"), local("25.3"), QStringLiteral("unchanged")},
        {"SPAN_Ptop", QStringLiteral("100"), local("101.5"), QStringLiteral("changed")},
        {"ZERO_Pbot", QStringLiteral("not known"), local("0.2"), QString()},
        {"MAX_Pbot", local("3208.2"), local("3208.2"), QStringLiteral("unchanged")},
        {"SPAN_Pbot", local("0.00001"), local("0.000025"), QStringLiteral("changed")},
        {"ACT_CAL_DATE", QStringLiteral("01/02/2025"), QStringLiteral("12/03/2026"), QStringLiteral("changed")},
    };
    QList<QStringList> rows;
    // Only child frames that are QTextTable add rows. Each cell's text is selected from its first
    // to its last cursor position, which yields the cell's plain text.
    for (QTextFrame *frame : details->document()->rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        for (int r = 0; table && r < table->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columns(); ++c) {
                QTextCursor cursor = table->cellAt(r, c).firstCursorPosition();
                cursor.setPosition(table->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
                cells << cursor.selectedText();
            }
            rows << cells;
        }
    }
    // One header row plus one row per constant, across every table found.
    ASSERT_EQ(rows.size(), lines.size() + 1) << text.toStdString();
    // Only the first four header cells are compared; the arrow column's header is empty.
    EXPECT_EQ(rows.first().mid(0, 4).join(u'|'), QStringLiteral("Constant|Before||After"));
    for (int i = 0; i < lines.size(); ++i) {
        const Line &l = lines[i];
        // The middle cell is a right arrow. ZERO_Pbot's state is empty because its before value is
        // not known.
        EXPECT_EQ(rows[i + 1].join(u'|'), (QStringList{QString::fromLatin1(l.name), l.before, QStringLiteral("\u2192"), l.after, l.state}.join(u'|')))
            << l.name;
    }
    // The stored 25.2999992370605 must be shown as 25.3, the shortest text of that single.
    EXPECT_FALSE(text.contains(QStringLiteral("25.2999"))) << "the shortest single-precision text";
}

// HistoryCalibration is checked on its own, without the screen.
TEST(ValveHistoryCalibrationText, ValuesCompareAndShowAsSingles)
{
    struct Case
    {
        QString before, after;
        bool known;
        HistoryCalibration::Change change;
    };
    using C = HistoryCalibration::Change;
    // The cases show the rules: a decimal comma equals a decimal point, surrounding spaces and a
    // leading zero are ignored, a date compares as trimmed text, and an unknown before gives
    // Unknown whatever the after.
    const QList<Case> cases = {
        {QStringLiteral("25.2999992370605"), QStringLiteral("25.3"), true, C::Unchanged},
        {QStringLiteral("25.3"), QStringLiteral("25.4"), true, C::Changed},
        {QStringLiteral("12,5"), QStringLiteral("12.5"), true, C::Unchanged}, // a decimal-comma workstation's older text
        {QStringLiteral("7"), QStringLiteral(" 07"), true, C::Unchanged},
        {QStringLiteral("01/02/2025"), QStringLiteral("01/02/2025 "), true, C::Unchanged},
        {QStringLiteral("01/02/2025"), QStringLiteral("12/03/2026"), true, C::Changed},
        {QString(), QStringLiteral("1"), false, C::Unknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HistoryCalibration::compare(c.known, c.before, c.after), c.change) << c.before.toStdString() << " / " << c.after.toStdString();

    // display writes the shortest single-precision text with the given locale's decimal separator.
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(HistoryCalibration::display(QStringLiteral("25.2999992370605"), german), QStringLiteral("25,3"));
    EXPECT_EQ(HistoryCalibration::display(QStringLiteral("25.2999992370605"), QLocale::c()), QStringLiteral("25.3"));
    EXPECT_EQ(HistoryCalibration::display(QStringLiteral("3208.2"), german), QStringLiteral("3208,2")) << "no group separator";
    // 16777217 has no exact single-precision form, so a whole number must keep its stored text
    // rather than go through a float.
    EXPECT_EQ(HistoryCalibration::display(QStringLiteral("16777217"), german), QStringLiteral("16777217")) << "whole numbers as stored";
    EXPECT_EQ(HistoryCalibration::display(QStringLiteral("12.03.2026"), german), QStringLiteral("12.03.2026")) << "a date stays text";

    // The form name picks the label. One change reads "1 constant changed"; with none changed it
    // reads "no constant changed"; an unrecognised form name with no changes comes back unchanged.
    EXPECT_EQ(HistoryCalibration::summary(QStringLiteral("FormStrokeCal"), {{QStringLiteral("ZERO_posn"), QStringLiteral("1"), QStringLiteral("2"), C::Changed}}),
              QStringLiteral("Stroke calibration: 1 constant changed"));
    EXPECT_EQ(HistoryCalibration::summary(QStringLiteral("FormCalAI"), {{QStringLiteral("ZERO_aux"), QStringLiteral("1"), QStringLiteral("1"), C::Unchanged}}),
              QStringLiteral("Analog input calibration: no constant changed, 1 unchanged"));
    EXPECT_EQ(HistoryCalibration::summary(QStringLiteral("FormSomethingNew"), {}), QStringLiteral("FormSomethingNew"));
}
} // namespace
