// SPDX-License-Identifier: GPL-2.0-or-later
// The fleet, trend and valve history screens, driven as a planner uses them (offscreen, QTest
// mouse and key events) on an SQLite history and on a PostgreSQL one: the ranked table, the tag
// and model filters, sorting by a header click, the exports through their file dialogs, a
// double-click that opens the worst valve's trend with its baseline, band and the points beyond
// it, and the trend's printed report.
#include "diagnostics/HistoryFleetTableModel.h"
#include "diagnostics/TFormFriction.h"
#include "diagnostics/TFormValveBaseline.h"
#include "diagnostics/DiagnosticsScreens.h"
#include "diagnostics/TFormValveFleet.h"
#include "diagnostics/TFormSignatureAnalysis.h"
#include "diagnostics/TFormValveHistory.h"
#include "diagnostics/TFormValveTrend.h"
#include "diagnostics/core/AnalysisFiles.h"
#include "foundation/TqnSignature.h"

#include "FileDialogTyper.h"
#include "InstallTree.h"
#include "PdfText.h"
#include "TestDatabases.h"
#include "ZoneScope.h"

#include "history/HistoryDatabase.h"
#include "history/HistoryFleet.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QChart>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QScatterSeries>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace {
// Parses the ISO-8601 UTC strings used by the seeded events; a malformed string would give an
// invalid QDateTime rather than an error.
QDateTime at(const char *iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

/// The bytes of a small one-way ramp signature of `tag` (opening, or closing from 100 to 0), as
/// the acquisition saves it.
QByteArray rampSignature(const QString &folder, const QString &tag, bool opening = true)
{
    using P = TSignaturePoint;
    // There are 41 points, 0.5 s apart, so each ramp lasts 20 s and the command moves 2.5 % per
    // step: at i = 20 an opening ramp is at 50 % and 10 s.
    TqnSignature s;
    // The description is the only header text that differs between the opening and the closing
    // file.
    s.SetDescription(opening ? QStringLiteral("ANAROATO signature data file") : QStringLiteral("ANARCATO signature data file"));
    s.SetTag(tag);
    s.SetValveData(TqnSignature::kActSizeSlot, QStringLiteral("1.0"));
    s.SetUnitText(TqnSignature::ufActuatorPressure, QStringLiteral("psi"));
    for (int i = 0; i < 41; ++i) {
        TSignaturePoint &p = s.AddPoint();
        // A closing ramp runs the other way: i = 0 gives 100 and i = 40 gives 0.
        const float cmd = opening ? 100.0f * float(i) / 40.0f : 100.0f - 100.0f * float(i) / 40.0f;
        p.Values[P::Time] = float(i) * 0.5f;
        p.Values[P::Cmd] = cmd;
        p.Values[P::Pos] = cmd;
        // Port 1 rises from 20 to 30 across the ramp, while port 2 stays at 5.
        p.Values[P::Port1] = 20 + cmd / 10;
        p.Values[P::Port2] = 5;
        p.Values[P::Thrust] = opening ? cmd + 10 : cmd - 10; // a band of 20: friction 10
        // This is the mean of the two ports, because Port1 + Port2 = 25 + cmd/10: at cmd 50 that
        // is (25 + 5) / 2 = 15.
        p.Values[P::Balance] = (25 + cmd / 10) / 2;
    }
    // The file name depends only on the direction, so one folder can hold an opening and a closing
    // ramp side by side, but a second ramp of the same direction overwrites the first.
    const QString path = folder + (opening ? QStringLiteral("/open.ana") : QStringLiteral("/close.ana"));
    // An empty result signals a failed save or read; every caller asserts that it is not empty.
    if (!s.SaveToFile(path))
        return QByteArray();
    QFile f(path);
    // The exact bytes on disk are returned so that later checks can compare them with the files
    // the screens hand out.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Another workstation holding the history locked, so a reader waits until it lets go: SQLite in
/// exclusive locking mode with a write begun, PostgreSQL with the events table locked in a
/// transaction. release() (or the end of the object) closes its connection and frees the lock.
class HistoryLock
{
public:
    // The lock uses a connection of its own. If opening fails, or any statement fails, the reason
    // is kept in m_error and held() stays false.
    HistoryLock(TestDatabases::Kind kind, const HistoryLocation &location)
    {
        // The connection name is fixed, so only one HistoryLock may exist at a time; the test
        // always drops one before taking another.
        QSqlDatabase db = QSqlDatabase::addDatabase(kind == TestDatabases::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), kName);
        if (kind == TestDatabases::SQLite) {
            db.setDatabaseName(location.path());
        } else {
            db.setHostName(location.host());
            db.setPort(location.port());
            db.setUserName(location.user());
            db.setDatabaseName(location.database());
        }
        if (!db.open()) {
            m_error = db.lastError().text();
            return;
        }
        // In SQLite, exclusive locking mode keeps the lock once a write has begun, and the table
        // creation is that write. In PostgreSQL, an ACCESS EXCLUSIVE lock blocks even reads of the
        // events table until the transaction ends.
        const QStringList statements = kind == TestDatabases::SQLite
                                           ? QStringList{"PRAGMA locking_mode=EXCLUSIVE", "BEGIN EXCLUSIVE", "CREATE TABLE lock_probe(x)"}
                                           : QStringList{"BEGIN", "LOCK TABLE events IN ACCESS EXCLUSIVE MODE"};
        QSqlQuery q(db);
        for (const QString &sql : statements) {
            if (!q.exec(sql)) {
                m_error = sql + QStringLiteral(": ") + q.lastError().text();
                return;
            }
        }
        // The lock counts as held only after every statement has succeeded.
        m_held = true;
    }
    // Because the destructor releases the lock, resetting the std::optional that holds it frees
    // the history.
    ~HistoryLock() { release(); }

    bool held() const { return m_held; }
    const QString &error() const { return m_error; }
    void release()
    {
        // release() can be called more than once: after the first call the connection no longer
        // exists, so later calls return here.
        if (!QSqlDatabase::contains(kName))
            return;
        // Closing the connection ends the uncommitted transaction, which frees the lock. The
        // handle is a temporary, so no QSqlDatabase copy is still alive when removeDatabase runs.
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
        m_held = false;
    }

private:
    static constexpr const char *kName = "test-history-lock";
    bool m_held = false;
    QString m_error;
};

/// Each case runs on both database kinds. Under ctest the PostgreSQL cluster is the fixture's
/// (PELLORIN_TEST_PG_STATE names it): a cluster that is not there fails the case; only a run by
/// hand without that variable skips the PostgreSQL cases.
class ValveFleetScreens : public testing::TestWithParam<TestDatabases::Kind>
{
protected:
    void SetUp() override
    {
        // A failure or skip here stops the case before its body runs.
        m_dbs = std::make_unique<TestDatabases>(GetParam());
        if (!m_dbs->isReady()) {
            if (GetParam() == TestDatabases::PostgreSQL && qEnvironmentVariableIsEmpty("PELLORIN_TEST_PG_STATE"))
                GTEST_SKIP() << m_dbs->reason().toStdString();
            FAIL() << "no " << TestDatabases::name(GetParam()) << " database: " << m_dbs->reason().toStdString();
        }
        m_location = m_dbs->location();
        // The seeding puts seven signature events on three valves, plus one apply event on the
        // first valve.
        HistoryDatabase db;
        ASSERT_TRUE(db.open(m_location)) << db.lastError().toStdString();
        // FV-101's friction goes 100, 112, 140. FV-102 barely moves: friction 80 to 81, dead band
        // 0.4 to 0.44. LV-300's dead band goes from 0.3 to 0.5.
        const struct
        {
            const char *serial, *tag, *model, *time;
            double friction, deadBand;
        } sigs[] = {
            {"SN-1", "FV-101", "Nemorak 3", "2026-01-10T08:00:00Z", 100, 0.5}, {"SN-1", "FV-101", "Nemorak 3", "2026-04-10T08:00:00Z", 112, 0.5},
            {"SN-1", "FV-101", "Nemorak 3", "2026-07-10T08:00:00Z", 140, 0.55}, {"SN-2", "FV-102", "Nemorak 3", "2026-01-11T08:00:00Z", 80, 0.4},
            {"SN-2", "FV-102", "Nemorak 3", "2026-07-11T08:00:00Z", 81, 0.44},  {"SN-3", "LV-300", "Nemorak 2", "2026-02-01T08:00:00Z", 60, 0.3},
            {"SN-3", "LV-300", "Nemorak 2", "2026-08-01T08:00:00Z", 66, 0.5},
        };
        for (const auto &s : sigs) {
            HistoryEvent e;
            e.kind = QStringLiteral("signature");
            e.time = at(s.time);
            e.valve = {QString::fromLatin1(s.serial), QString::fromLatin1(s.model), QString::fromLatin1(s.tag), QStringLiteral("03.20")};
            e.figures = {{QStringLiteral("friction_mean"), s.friction}, {QStringLiteral("dead_band"), s.deadBand}};
            // Only the April signature of FV-101 carries a stored file. Its bytes are what the
            // history screen's "open in graphs" and the fleet's baseline file are later checked
            // against.
            if (QLatin1String(s.time) == QLatin1String("2026-04-10T08:00:00Z"))
                e.files = {{QStringLiteral("Test 20260410@080000.ana"), QStringLiteral("ana"), QByteArray("stored signature bytes")}};
            // record() returns the new event's id, which is positive on success.
            ASSERT_GT(db.record(e), 0) << db.lastError().toStdString();
        }
        HistoryEvent apply;
        apply.kind = QStringLiteral("apply");
        apply.time = at("2026-05-02T09:30:00Z");
        apply.user = QStringLiteral("m.weber");
        apply.summary = QStringLiteral("tuning");
        apply.valve = {QStringLiteral("SN-1"), QStringLiteral("Nemorak 3"), QStringLiteral("FV-101"), QStringLiteral("03.20")};
        // One register change is recorded, with old value "1.5" and new value "2.25"; the history
        // screen's details are later checked for both.
        apply.changes = {{1302, QStringLiteral("PROP_GAIN"), QStringLiteral("1.5"), QStringLiteral("2.25"), true}};
        ASSERT_GT(db.record(apply), 0) << db.lastError().toStdString();
    }

    // The column is read through the view's own model, so it returns the rows in the order shown,
    // after any header sort.
    static QStringList column(const QTableView *table, int col)
    {
        QStringList out;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            out << table->model()->index(r, col).data().toString();
        return out;
    }

    /// Waits until the fleet has shown the rows of its last read (the table is read in a worker).
    static bool readDone(const TFormValveFleet &fleet) { return QTest::qWaitFor([&] { return !fleet.isReading(); }, 30000); }

    /// A file of the test's own folder.
    QString file(const char *name) const { return m_dbs->folder() + QString::fromLatin1(name); }

    // m_dbs owns the case's databases and its folder, while m_location is the history that every
    // screen under test opens.
    std::unique_ptr<TestDatabases> m_dbs;
    HistoryLocation m_location;
};

TEST_P(ValveFleetScreens, PlannerFindsTheWorstValvesFiltersExportsAndOpensTheEvidence)
{
    TFormValveFleet fleet(m_location, HistoryAlertBands());
    fleet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fleet));
    // The table is filled by a background read, so nothing can be checked before that read ends.
    ASSERT_TRUE(readDone(fleet));
    auto *table = fleet.findChild<QTableView *>(QStringLiteral("table"));
    auto *tag = fleet.findChild<QLineEdit *>(QStringLiteral("tagFilter"));
    auto *model = fleet.findChild<QComboBox *>(QStringLiteral("modelFilter"));
    auto *status = fleet.findChild<QLabel *>(QStringLiteral("status"));
    ASSERT_TRUE(table && tag && model && status);

    // LV-300: dead band +66.7 % over 50 (1.33); FV-101: friction +40 % over 25 (1.6); FV-102 steady
    EXPECT_EQ(column(table, HistoryFleetTableModel::Tag), (QStringList{"FV-101", "LV-300", "FV-102"}));
    EXPECT_EQ(column(table, HistoryFleetTableModel::Rank), (QStringList{"1", "2", "3"}));
    // FV-102's worst figure is the dead band because 0.4 to 0.44 is +10 %, a fifth of its 50 band,
    // while friction 80 to 81 is +1.25 %, a twentieth of its 25 band.
    EXPECT_EQ(column(table, HistoryFleetTableModel::Worst), (QStringList{"friction_mean", "dead_band", "dead_band"}));
    // Only FV-101 (1.6) and LV-300 (1.33) exceed their bands; FV-102 is below 1.
    EXPECT_TRUE(status->text().contains(QStringLiteral("2 beyond"))) << status->text().toStdString();

    // a click on the "Tag" header sorts by tag; a click on "Rank" back by rank
    QHeaderView *header = table->horizontalHeader();
    // The click lands in the middle of a section, in the header viewport's coordinates, which is
    // where a user would click.
    auto clickHeader = [&](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2));
    };
    clickHeader(HistoryFleetTableModel::Tag);
    EXPECT_EQ(column(table, HistoryFleetTableModel::Tag).first(), QStringLiteral("FV-101"));
    // The second click on the same header reverses the order, which brings LV-300 to the top.
    clickHeader(HistoryFleetTableModel::Tag);
    EXPECT_EQ(column(table, HistoryFleetTableModel::Tag).first(), QStringLiteral("LV-300"));
    // A first click on another column may sort it either way, so a second click follows if rank 1
    // is not on top.
    clickHeader(HistoryFleetTableModel::Rank);
    if (column(table, HistoryFleetTableModel::Rank).first() != QStringLiteral("1"))
        clickHeader(HistoryFleetTableModel::Rank);
    EXPECT_EQ(column(table, HistoryFleetTableModel::Rank), (QStringList{"1", "2", "3"}));

    // the tag pattern, typed, then Enter
    QTest::mouseClick(tag, Qt::LeftButton);
    // The pattern is lowercase yet it matches FV-101 and FV-102, so the match ignores case and
    // treats * as a wildcard.
    QTest::keyClicks(tag, QStringLiteral("fv-*"));
    // Enter starts a new read with the pattern, so the case waits for that read before it looks at
    // the table.
    QTest::keyClick(tag, Qt::Key_Return);
    ASSERT_TRUE(readDone(fleet));
    EXPECT_EQ(column(table, HistoryFleetTableModel::Tag), (QStringList{"FV-101", "FV-102"}));
    tag->selectAll();
    // Clearing the pattern and pressing Enter reads the whole fleet again, which restores all
    // three rows.
    QTest::keyClick(tag, Qt::Key_Delete);
    QTest::keyClick(tag, Qt::Key_Return);
    ASSERT_TRUE(readDone(fleet));
    ASSERT_EQ(table->model()->rowCount(), 3);

    // the model list: "All models" then the models the table showed; the arrow key picks one
    ASSERT_GE(model->findText(QStringLiteral("Nemorak 2")), 1);
    model->setFocus();
    // The loop stops at the last entry, so a missing model cannot make it spin forever.
    while (model->currentText() != QStringLiteral("Nemorak 2") && model->currentIndex() < model->count() - 1)
        QTest::keyClick(model, Qt::Key_Down);
    // every key press asked for a read; the last one reads with the model finally chosen
    ASSERT_TRUE(readDone(fleet));
    EXPECT_EQ(column(table, HistoryFleetTableModel::Tag), (QStringList{"LV-300"}));
    // Stepping back to index 0 returns to "All models" and all three rows.
    while (model->currentIndex() > 0)
        QTest::keyClick(model, Qt::Key_Up);
    ASSERT_TRUE(readDone(fleet));
    ASSERT_EQ(table->model()->rowCount(), 3);

    // export through the save dialog: the path typed into it
    const QString csv = file("fleet.csv");
    // The typer is created before the click because the modal save dialog opens during the click.
    const FileDialogTyper typer(csv);
    QTest::mouseClick(fleet.findChild<QPushButton *>(QStringLiteral("exportCsv")), Qt::LeftButton);
    EXPECT_TRUE(typer.typed());
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The export must write exactly the text that HistoryFleet::csv builds from the rows on
    // screen.
    EXPECT_EQ(QString::fromUtf8(written.readAll()), HistoryFleet::csv(fleet.tableModel()->rows()));

    // the same cells as a workbook: every valve a row, numbers as numbers
    const QString xlsx = file("fleet.xlsx");
    {
        // Each typer lives in its own scope, so it is gone before the next dialog opens.
        const FileDialogTyper xlsxTyper(xlsx);
        QTest::mouseClick(fleet.findChild<QPushButton *>(QStringLiteral("exportXlsx")), Qt::LeftButton);
        EXPECT_TRUE(xlsxTyper.typed());
    }
    QProcess unzip;
    // An xlsx workbook is a zip archive. With -p, unzip prints every member to standard output, so
    // a single search covers both the sheet and the shared strings. The unzip tool must be on the
    // PATH.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QByteArray workbook = unzip.readAllStandardOutput();
    for (const char *tag : {"FV-101", "FV-102", "LV-300", "friction_mean_change_pct"})
        EXPECT_TRUE(workbook.contains(tag)) << tag;
    EXPECT_TRUE(workbook.contains("<v>140</v>")) << "the latest friction of FV-101 as a number";

    // the ranking as a printed report
    const QString pdf = file("fleet.pdf");
    {
        const FileDialogTyper pdfTyper(pdf);
        QTest::mouseClick(fleet.findChild<QPushButton *>(QStringLiteral("exportPdf")), Qt::LeftButton);
        EXPECT_TRUE(pdfTyper.typed());
    }
    QFile report(pdf);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    // Every PDF file begins with the "%PDF-" header.
    EXPECT_TRUE(report.read(5) == "%PDF-");
    EXPECT_GT(report.size(), 1000);

    // a double-click on the worst valve opens its trend at its worst figure
    QList<TFormValveTrend *> opened;
    // The slot is connected before the double-click, so the trend window is caught as soon as it
    // opens.
    QObject::connect(&fleet, &TFormValveFleet::trendOpened, [&](TFormValveTrend *t) { opened << t; });
    const QRect cell = table->visualRect(table->model()->index(0, HistoryFleetTableModel::Tag));
    // The single click first selects the row that the double-click then opens.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(opened.size(), 1);
    TFormValveTrend *trend = opened.first();
    ASSERT_NE(trend, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(trend));
    EXPECT_EQ(trend->windowTitle(), QStringLiteral("Valve Trend - FV-101"));
    EXPECT_EQ(trend->trend().figure, QStringLiteral("friction_mean"));
    ASSERT_EQ(trend->trend().points.size(), 3);
    EXPECT_DOUBLE_EQ(*trend->trend().baseline, 100);
    // The limit is the baseline plus the 25 % band: 100 × 1.25 = 125.
    EXPECT_DOUBLE_EQ(*trend->trend().limit, 125);
    QStringList names;
    int beyondPoints = -1;
    // The one scatter series holds the points beyond the band: 140 is above 125, while 100 and 112
    // are not.
    for (QAbstractSeries *s : trend->chart()->series()) {
        names << s->name();
        if (auto *scatter = qobject_cast<QScatterSeries *>(s))
            beyondPoints = static_cast<int>(scatter->count());
    }
    EXPECT_EQ(names, (QStringList{"Value", "Beyond the band", "Baseline", "Alert band +25 %"}));
    EXPECT_EQ(beyondPoints, 1);
    // SkipEmptyParts drops the empty piece after the final newline, leaving the header plus three
    // rows.
    const QStringList trendCsv = trend->csv().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(trendCsv.size(), 4);
    EXPECT_EQ(trendCsv[0], QStringLiteral("time,value,change_pct,beyond,event"));
    // The change is (140 - 100) / 100 = 40 %.
    EXPECT_TRUE(trendCsv[3].startsWith(QStringLiteral("2026-07-10T08:00:00Z,140,40,yes,"))) << trendCsv[3].toStdString();

    // the chart as a picture, through its save dialog
    const QString png = file("trend.png");
    const FileDialogTyper pngTyper(png);
    QTest::mouseClick(trend->findChild<QPushButton *>(QStringLiteral("exportPng")), Qt::LeftButton);
    // Loading the written file as an image is what checks this export; no typed() check is made
    // here.
    const QImage picture(png);
    EXPECT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 100);

    // another figure from the list, by keyboard
    auto *figure = trend->findChild<QComboBox *>(QStringLiteral("figure"));
    ASSERT_NE(figure, nullptr);
    figure->setFocus();
    // Each Down press changes the current figure, and the trend is rebuilt for the figure chosen
    // last.
    while (figure->currentText() != QStringLiteral("dead_band") && figure->currentIndex() < figure->count() - 1)
        QTest::keyClick(figure, Qt::Key_Down);
    EXPECT_EQ(trend->trend().figure, QStringLiteral("dead_band"));
    EXPECT_EQ(trend->chart()->title(), QStringLiteral("dead_band"));
    EXPECT_EQ(trend->trend().points.size(), 3);
    trend->close();
}

// The exports go through the program's one save rule: never through a link, never onto a pipe,
// and a file replaced keeps its mode.
TEST_P(ValveFleetScreens, ExportsKeepTheSaveRule)
{
    // The fleet is never shown; only its export method is exercised.
    TFormValveFleet fleet(m_location, HistoryAlertBands());
    ASSERT_TRUE(readDone(fleet));
    ASSERT_FALSE(fleet.tableModel()->rows().isEmpty());
    const HistoryFleetRow &first = fleet.tableModel()->rows().first();
    HistoryValveEntry valve;
    valve.id = first.valveId;
    valve.tag = first.tag;
    // The trend is opened on the first-ranked valve, using its id and tag from the fleet rows.
    TFormValveTrend trend(m_location, HistoryAlertBands(), valve, QStringLiteral("friction_mean"));
    trend.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&trend));

    // Both writers go through the same three cases. Each uses its own base name in one temporary
    // folder: export0 for the CSV, export1 for the PNG.
    const std::function<bool(const QString &, QString &)> writers[] = {
        [&](const QString &path, QString &error) { return fleet.exportCsv(path, error); },
        [&](const QString &path, QString &error) { return trend.exportPng(path, error); },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.txt"));
    int n = 0;
    for (const auto &write : writers) {
        SCOPED_TRACE(n);
        const QString base = dir.filePath(QStringLiteral("export%1").arg(n++));
        QString error;
        {
            // a symbolic link at the target (outside the shared site folder) is not written
            // through: the link itself is replaced, the file it pointed to untouched
            QFile target(elsewhere);
            // The file behind the link is rewritten for each writer, so each one is checked
            // against a fresh "not yours".
            ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
            target.write("not yours");
            target.close();
            ASSERT_TRUE(QFile::link(elsewhere, base + QStringLiteral(".link")));
            EXPECT_TRUE(write(base + QStringLiteral(".link"), error)) << error.toStdString();
            ASSERT_TRUE(target.open(QIODevice::ReadOnly));
            EXPECT_EQ(target.readAll(), QByteArray("not yours"));
            EXPECT_FALSE(QFileInfo(base + QStringLiteral(".link")).isSymLink());
            EXPECT_TRUE(QFileInfo(base + QStringLiteral(".link")).isFile());
        }
        {
            // a pipe at the target: refused, left a pipe
            const QByteArray fifo = QFile::encodeName(base + QStringLiteral(".fifo"));
            // A named pipe with no reader at the target: the case would hang if the export opened
            // it for writing, because such an open blocks.
            ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
            error.clear();
            EXPECT_FALSE(write(base + QStringLiteral(".fifo"), error));
            EXPECT_FALSE(error.isEmpty());
            struct stat st{};
            // lstat does not follow links, so the check is on the path itself, which must still be
            // a FIFO.
            ASSERT_EQ(::lstat(fifo.constData(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        }
        {
            // an old file replaced whole, its mode kept
            const QString old = base + QStringLiteral(".old");
            QFile f(old);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old");
            f.close();
            // Mode 0640 is set on purpose, so that keeping it shows the mode was carried over to
            // the replacing file.
            ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0640), 0);
            error.clear();
            EXPECT_TRUE(write(old, error)) << error.toStdString();
            struct stat st{};
            ASSERT_EQ(::lstat(QFile::encodeName(old).constData(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            // Masking with 0777 drops the file-type bits before the permissions are compared.
            EXPECT_EQ(st.st_mode & 0777, 0640u);
            // A size above the 3 bytes of "old" shows that the content was replaced.
            EXPECT_GT(st.st_size, 3);
        }
    }
}

TEST_P(ValveFleetScreens, TheEvidenceOfARankOpensInTwoClicks)
{
    // The bytes are kept outside the scope because the temporary folder holding the file is
    // deleted when the scope ends.
    QByteArray latestBytes;
    {
        // FV-101 tested again with its signature stored; the planner had marked April's as baseline
        HistoryDatabase db;
        ASSERT_TRUE(db.open(m_location)) << db.lastError().toStdString();
        QTemporaryDir folder;
        latestBytes = rampSignature(folder.path(), QStringLiteral("FV-101"));
        ASSERT_FALSE(latestBytes.isEmpty());
        HistoryEvent e;
        e.kind = QStringLiteral("signature");
        e.time = at("2026-10-10T08:00:00Z");
        e.valve = {QStringLiteral("SN-1"), QStringLiteral("Nemorak 3"), QStringLiteral("FV-101"), QStringLiteral("03.20")};
        // With friction 150, this October signature becomes FV-101's latest.
        e.figures = {{QStringLiteral("friction_mean"), 150.0}, {QStringLiteral("dead_band"), 0.55}};
        e.files = {{QStringLiteral("Test 20261010@080000.ana"), QStringLiteral("ana"), latestBytes}};
        ASSERT_GT(db.record(e), 0) << db.lastError().toStdString();
        // The one-day window picks out only the April signature of SN-1.
        HistoryFilter april;
        april.serial = QStringLiteral("SN-1");
        april.since = at("2026-04-10T00:00:00Z");
        april.until = at("2026-04-11T00:00:00Z");
        const QList<HistoryEntry> found = db.events(april);
        ASSERT_EQ(found.size(), 1);
        HistoryFleet marks(db);
        // April's signature, at 112, becomes the baseline that "Open Signatures" pairs with the
        // latest.
        ASSERT_TRUE(marks.markBaseline(found.first().id, QStringLiteral("planner"), QStringLiteral("ws"), QStringLiteral("test")));
    }

    TFormValveFleet fleet(m_location, HistoryAlertBands());
    fleet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fleet));
    ASSERT_TRUE(readDone(fleet));
    auto *table = fleet.findChild<QTableView *>(QStringLiteral("table"));
    auto *signatures = fleet.findChild<QPushButton *>(QStringLiteral("openSignatures"));
    auto *history = fleet.findChild<QPushButton *>(QStringLiteral("openHistory"));
    auto *status = fleet.findChild<QLabel *>(QStringLiteral("status"));
    ASSERT_TRUE(table && signatures && history && status);
    // Both buttons wait for a row to be chosen.
    EXPECT_FALSE(signatures->isEnabled()) << "nothing chosen yet";
    EXPECT_FALSE(history->isEnabled());

    QList<QStringList> opened;
    QStringList asked;
    QObject::connect(&fleet, &TFormValveFleet::openFiles, [&](const QStringList &paths) { opened << paths; });
    QObject::connect(&fleet, &TFormValveFleet::valveHistoryRequested, [&](const QString &valve) { asked << valve; });
    // The row is found by tag in the current display order, and its tag cell is clicked.
    auto choose = [&](const QString &tag) {
        const int row = static_cast<int>(column(table, HistoryFleetTableModel::Tag).indexOf(tag));
        ASSERT_GE(row, 0) << tag.toStdString();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(row, HistoryFleetTableModel::Tag)).center());
    };
    auto bytesOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    // the worst valve: its latest signature, then the one marked as its baseline
    choose(QStringLiteral("FV-101"));
    ASSERT_TRUE(signatures->isEnabled());
    QTest::mouseClick(signatures, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    // The latest signature comes first and the marked baseline second.
    ASSERT_EQ(opened.first().size(), 2);
    EXPECT_EQ(bytesOf(opened.first().at(0)), latestBytes);
    EXPECT_EQ(bytesOf(opened.first().at(1)), QByteArray("stored signature bytes"));
    EXPECT_TRUE(status->text().contains(QStringLiteral("baseline"))) << status->text().toStdString();
    QTest::mouseClick(history, Qt::LeftButton);
    // The history request carries the valve's serial, not its tag.
    EXPECT_EQ(asked, QStringList{QStringLiteral("SN-1")});

    // a valve whose signatures were recorded without their files: said, nothing opened
    choose(QStringLiteral("FV-102"));
    QTest::mouseClick(signatures, Qt::LeftButton);
    // The count is unchanged, which shows no further openFiles was emitted.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(status->text().contains(QStringLiteral("no stored file"))) << status->text().toStdString();
    QTest::mouseClick(history, Qt::LeftButton);
    EXPECT_EQ(asked.last(), QStringLiteral("SN-2"));

    // a new read keeps no stale choice
    QTest::mouseClick(fleet.findChild<QPushButton *>(QStringLiteral("refresh")), Qt::LeftButton);
    ASSERT_TRUE(readDone(fleet));
    // After the refresh, the signatures button may be enabled only while some row is still
    // selected.
    EXPECT_FALSE(signatures->isEnabled() && table->selectionModel()->selectedRows().isEmpty());
}

TEST_P(ValveFleetScreens, TheTrendReportNamesTheValveItsBaselineAndEveryPointInLocalTime)
{
    // a workstation in a zone with daylight saving: winter and summer points carry their zone
    const ZoneScope zone("Europe/Berlin");
    HistoryValveEntry fv101;
    {
        HistoryDatabase db;
        ASSERT_TRUE(db.open(m_location)) << db.lastError().toStdString();
        const QList<HistoryValveEntry> valves = db.valves(QStringLiteral("FV-101"));
        ASSERT_EQ(valves.size(), 1);
        fv101 = valves.first();
    }
    // The default locale gives the same decimal separator that the report uses for the change
    // column.
    const QLocale locale;
    // Each report comes from a fresh trend window, so it reflects the history as it is at that
    // moment, and it must fit on one page.
    auto exportReport = [&](const QString &name) {
        TFormValveTrend trend(m_location, HistoryAlertBands(), fv101, QStringLiteral("friction_mean"));
        trend.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&trend));
        const QString pdf = m_dbs->folder() + name;
        const FileDialogTyper typer(pdf);
        QTest::mouseClick(trend.findChild<QPushButton *>(QStringLiteral("exportPdf")), Qt::LeftButton);
        EXPECT_TRUE(typer.typed());
        EXPECT_EQ(PdfText::pageCount(pdf), 1);
        return PdfText::layout(pdf);
    };
    // a table row: date, value, change (signed, the locale's decimals), beyond the band
    auto row = [&](const char *date, const char *value, double change, const char *beyond) {
        // signed as the fleet table shows changes: the baseline itself is "+0.0 %"
        const QString percent = (change >= 0 ? QStringLiteral("+") : QString()) + locale.toString(change, 'f', 1) + QStringLiteral(" %");
        // The four fields may be separated by any whitespace. The percent text is escaped because
        // "+" and "." are regex metacharacters, and \b stops "no" from matching the start of a
        // longer word.
        return QRegularExpression(QStringLiteral("%1\\s+%2\\s+%3\\s+%4\\b")
                                      .arg(QString::fromLatin1(date), QString::fromLatin1(value), QRegularExpression::escape(percent),
                                           QString::fromLatin1(beyond)));
    };

    const QString text = exportReport(QStringLiteral("trend.pdf"));
    ASSERT_FALSE(text.isEmpty()) << "pdftotext read nothing";
    for (const char *expected : {"Valve Trend - FV-101", "tag FV-101, serial SN-1, Nemorak 3", "friction_mean",
                                 "100 (the first signature, 2026-01-10 09:00 CET)", "+25 % over the baseline, limit 125"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
    // Of the three values, only 140 lies beyond the limit of 125.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Values:\\s+3, 1 beyond the band")))) << text.toStdString();
    EXPECT_TRUE(text.contains(row("2026-01-10 09:00 CET", "100", 0, "no"))) << text.toStdString();
    // 112 against 100 is a change of +12 %.
    EXPECT_TRUE(text.contains(row("2026-04-10 10:00 CEST", "112", 12, "no"))) << text.toStdString();
    EXPECT_TRUE(text.contains(row("2026-07-10 10:00 CEST", "140", 40, "yes"))) << text.toStdString();

    // the April signature marked as the baseline: the report says so, and 140 is within +25 % of 112
    {
        HistoryDatabase db;
        ASSERT_TRUE(db.open(m_location));
        HistoryFleet fleet(db);
        const HistoryValveTrend trend = fleet.trend(fv101.id, QStringLiteral("friction_mean"), HistoryAlertBands());
        ASSERT_EQ(trend.points.size(), 3);
        // points[1] is the April signature, since the points run in time order.
        ASSERT_TRUE(fleet.markBaseline(trend.points[1].eventId, QStringLiteral("a.planner"), QStringLiteral("ws-1"), QStringLiteral("tests")))
            << fleet.lastError().toStdString();
    }
    const QString marked = exportReport(QStringLiteral("marked.pdf"));
    EXPECT_TRUE(marked.contains(QStringLiteral("112 (marked by the user: signature of 2026-04-10 10:00 CEST)"))) << marked.toStdString();
    // With 112 as the baseline, the limit is 140, and 140 sits at exactly +25 %. A value equal to
    // the limit is therefore reported as not beyond the band.
    EXPECT_TRUE(marked.contains(row("2026-07-10 10:00 CEST", "140", 25, "no"))) << marked.toStdString();
}

TEST_P(ValveFleetScreens, ALongTrendReportGoesOnToFurtherPagesWithItsColumnTitles)
{
    // five years of monthly signatures: the table does not fit under the chart
    HistoryValveEntry valve;
    {
        HistoryDatabase db;
        ASSERT_TRUE(db.open(m_location)) << db.lastError().toStdString();
        // The valve has 60 monthly signatures from January 2022, with friction rising from 50 to
        // 109.
        const QDateTime first = at("2022-01-05T06:00:00Z");
        for (int month = 0; month < 60; ++month) {
            HistoryEvent e;
            e.kind = QStringLiteral("signature");
            e.time = first.addMonths(month);
            e.valve = {QStringLiteral("SN-900"), QStringLiteral("Nemorak 3"), QStringLiteral("TV-900"), QStringLiteral("03.20")};
            e.figures = {{QStringLiteral("friction_mean"), 50.0 + month}};
            ASSERT_GT(db.record(e), 0) << db.lastError().toStdString();
        }
        // value(0) yields an empty entry if the valve is not found, instead of indexing out of
        // range.
        valve = db.valves(QStringLiteral("TV-900")).value(0);
    }
    TFormValveTrend trend(m_location, HistoryAlertBands(), valve, QStringLiteral("friction_mean"));
    trend.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&trend));
    const QString pdf = file("long.pdf");
    const FileDialogTyper typer(pdf);
    QTest::mouseClick(trend.findChild<QPushButton *>(QStringLiteral("exportPdf")), Qt::LeftButton);
    ASSERT_TRUE(typer.typed());
    // Pages in the extracted text are separated by form feeds.
    const QStringList pages = PdfText::layout(pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    const QRegularExpression titles(QStringLiteral("Date\\s+Value\\s+Change\\s+Beyond the band"));
    int rows = 0;
    for (const QString &page : pages) {
        // The empty piece that can follow the final form feed is skipped, so it is not checked for
        // column titles.
        if (page.trimmed().isEmpty())
            continue;
        EXPECT_TRUE(page.contains(titles)) << page.toStdString();
        // A row is a date, a time, a zone and a whole-number value. Since the rows across all
        // pages must total 60, no row is lost or printed twice at a page break.
        rows += static_cast<int>(page.count(QRegularExpression(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d \\w+\\s+\\d+\\s"))));
    }
    EXPECT_EQ(rows, 60);
}

TEST_P(ValveFleetScreens, TheFleetIsReadInTheBackgroundAndItsWindowClosesSafelyDuringARead)
{
    // The lock is kept in a std::optional so it can be dropped and taken again during the case.
    std::optional<HistoryLock> lock(std::in_place, GetParam(), m_location);
    ASSERT_TRUE(lock->held()) << lock->error().toStdString();

    // the window opens and answers while the history is locked elsewhere
    QPointer<TFormValveFleet> fleet = new TFormValveFleet(m_location, HistoryAlertBands());
    fleet->setAttribute(Qt::WA_DeleteOnClose);
    fleet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fleet));
    // The window is already shown and answering while its read is blocked by the lock.
    EXPECT_TRUE(fleet->isReading());
    EXPECT_EQ(fleet->findChild<QLabel *>(QStringLiteral("status"))->text(), QStringLiteral("Reading the history..."));
    auto *tag = fleet->findChild<QLineEdit *>(QStringLiteral("tagFilter"));
    QTest::mouseClick(tag, Qt::LeftButton);
    QTest::keyClicks(tag, QStringLiteral("fv-*"));
    QTest::keyClick(tag, Qt::Key_Return);
    EXPECT_EQ(tag->text(), QStringLiteral("fv-*"));
    // No rows are shown until a read completes.
    EXPECT_EQ(fleet->tableModel()->rowCount(), 0);

    // once the lock goes, the read asked for last is shown
    lock.reset();
    bool ok = false;
    QObject::connect(fleet, &TFormValveFleet::refreshed, [&](bool result) { ok = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fleet->isReading(); }, 30000));
    EXPECT_TRUE(ok) << fleet->findChild<QLabel *>(QStringLiteral("status"))->text().toStdString();
    // The read that completes is the one asked for last, with "fv-*", so it shows only FV-101 and
    // FV-102.
    EXPECT_EQ(fleet->tableModel()->rowCount(), 2);

    // closed (and deleted) while a read waits on the lock: the read ends on its own and
    // nothing reaches the freed window
    lock.emplace(GetParam(), m_location);
    ASSERT_TRUE(lock->held()) << lock->error().toStdString();
    QTest::mouseClick(fleet->findChild<QPushButton *>(QStringLiteral("refresh")), Qt::LeftButton);
    ASSERT_TRUE(fleet->isReading());
    fleet->close();
    // The deletion happens through the event loop, which qWaitFor keeps running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fleet.isNull(); }, 5000));
    lock.reset();
    // The read runs in the global thread pool; this waits for it to end now that the lock is gone.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
    // Any result the worker posted is delivered now, and it must not reach the deleted window.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // the worker's connection was opened and removed in the worker
    for (const QString &name : QSqlDatabase::connectionNames())
        EXPECT_FALSE(name.startsWith(QStringLiteral("history-"))) << name.toStdString();
}

TEST_P(ValveFleetScreens, TheAnalysisWindowOpensTheFleetOfTheHistoryTheSettingsName)
{
    InstallTree tree;
    ASSERT_TRUE(tree.isValid());
    // The settings lines are appended with CRLF endings. They name this case's history and set the
    // friction band to 50 %.
    QFile settings(tree.binFolder() + QStringLiteral("/Pellorin XP.spf"));
    ASSERT_TRUE(settings.open(QIODevice::Append));
    settings.write(QStringLiteral("\r\nHistoryDatabase=%1\r\nHistoryBand_friction_mean=50\r\n").arg(m_dbs->text()).toUtf8());
    settings.close();
    {
        // LV-300's two signatures as stored files the graphs can read (figures as before)
        HistoryDatabase db;
        ASSERT_TRUE(db.open(m_location)) << db.lastError().toStdString();
        // Each event gets its own temporary folder, so both stored files come from fresh ramp
        // signatures.
        for (const char *which : {"baseline", "latest"}) {
            QTemporaryDir folder;
            const QByteArray bytes = rampSignature(folder.path(), QStringLiteral("LV-300 %1").arg(QLatin1String(which)));
            ASSERT_FALSE(bytes.isEmpty());
            HistoryEvent e;
            e.kind = QStringLiteral("signature");
            const bool baseline = QLatin1String(which) == QLatin1String("baseline");
            // a minute before the first and after the last: the baseline and the latest
            e.time = at(baseline ? "2026-02-01T08:00:00Z" : "2026-08-01T08:00:00Z").addSecs(baseline ? -60 : 60);
            e.valve = {QStringLiteral("SN-3"), QStringLiteral("Nemorak 2"), QStringLiteral("LV-300"), QStringLiteral("03.20")};
            e.figures = {{QStringLiteral("friction_mean"), baseline ? 60.0 : 66.0}, {QStringLiteral("dead_band"), baseline ? 0.3 : 0.5}};
            e.files = {{QStringLiteral("LV-300 %1.ana").arg(QLatin1String(which)), QStringLiteral("ana"), bytes}};
            ASSERT_GT(db.record(e), 0) << db.lastError().toStdString();
        }
        // FV-102's latest test a pair of one-way ramps, the closing one stored first
        QTemporaryDir folder;
        HistoryEvent pair;
        pair.kind = QStringLiteral("signature");
        pair.time = at("2026-07-11T08:01:00Z");
        pair.valve = {QStringLiteral("SN-2"), QStringLiteral("Nemorak 3"), QStringLiteral("FV-102"), QStringLiteral("03.20")};
        pair.figures = {{QStringLiteral("friction_mean"), 81.0}, {QStringLiteral("dead_band"), 0.44}};
        // The two ramps get different file names in the same folder, so neither overwrites the
        // other.
        pair.files = {{QStringLiteral("FV-102 close.ana"), QStringLiteral("ana"), rampSignature(folder.path(), QStringLiteral("FV-102"), false)},
                      {QStringLiteral("FV-102 open.ana"), QStringLiteral("ana"), rampSignature(folder.path(), QStringLiteral("FV-102"), true)}};
        ASSERT_GT(db.record(pair), 0) << db.lastError().toStdString();
    }
    const QString old = QDir::currentPath();
    QDir::setCurrent(tree.binFolder());
    // The static initializer registers the graph screens once per process, although this case runs
    // once for each database kind.
    static const bool registered = [] { // the graph screens, as the program registers them at its start
        RegisterDiagnosticsScreens();
        return true;
    }();
    ASSERT_TRUE(registered);
    {
        TFormSignatureAnalysis window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto *menu = window.menuBar()->findChild<QMenu *>(QStringLiteral("MenuHistory"));
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(window.menuBar(), Qt::LeftButton, {}, window.menuBar()->actionGeometry(menu->menuAction()).center());
        // A menu opens asynchronously after the click on its title, so the case waits until it is
        // visible.
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
        QAction *open = menu->actions().value(0);
        ASSERT_NE(open, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(open).center());
        TFormValveFleet *fleet = nullptr;
        // The generic lambda returns the last history window of the asked type, or leaves found
        // null if there is none.
        auto opened = [&window]<class W>(W *&found) {
            found = nullptr;
            for (QWidget *w : window.historyWindows())
                if (auto *f = qobject_cast<W *>(w))
                    found = f;
            return found != nullptr;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened(fleet); }, 2000));
        EXPECT_TRUE(fleet->isWindow());
        EXPECT_EQ(fleet->parentWidget(), nullptr) << "not kept above the graphs it opens";
        ASSERT_TRUE(readDone(*fleet));
        // the site's band from the settings: friction +40 % is within 50, so LV-300 leads
        ASSERT_EQ(fleet->tableModel()->rowCount(), 3);
        EXPECT_EQ(fleet->tableModel()->rows().first().tag, QStringLiteral("LV-300"));

        // the evidence of the first rank in two clicks: the valve, then "Open Signatures" puts
        // its latest signature against its baseline's into these graphs
        auto *table = fleet->findChild<QTableView *>(QStringLiteral("table"));
        ASSERT_NE(table, nullptr);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, HistoryFleetTableModel::Tag)).center());
        QTest::mouseClick(fleet->findChild<QPushButton *>(QStringLiteral("openSignatures")), Qt::LeftButton);
        // Slot 2 is filled last, so once it is loaded, both slots can be checked: slot 1 holds the
        // latest signature and slot 2 the baseline.
        ASSERT_TRUE(QTest::qWaitFor([&] { return AnalysisFiles::shared().signature(2) != nullptr; }, 5000));
        EXPECT_EQ(AnalysisFiles::shared().signature(1)->Tag(), QStringLiteral("LV-300 latest"));
        EXPECT_EQ(AnalysisFiles::shared().signature(2)->Tag(), QStringLiteral("LV-300 baseline"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return qobject_cast<TFormValveBaseline *>(window.graphScreen()) != nullptr; }, 5000))
            << "the valve graphs show them";

        // and its timeline: "Valve History..." opens it on that valve
        QTest::mouseClick(fleet->findChild<QPushButton *>(QStringLiteral("openHistory")), Qt::LeftButton);
        TFormValveHistory *history = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened(history) && history->isVisible(); }, 2000));
        auto *timeline = history->findChild<QTreeWidget *>();
        ASSERT_NE(timeline, nullptr);
        // SN-3 has at least its seeded signatures, so the timeline cannot be empty.
        EXPECT_GE(timeline->topLevelItemCount(), 2);
        for (int i = 0; i < timeline->topLevelItemCount(); ++i)
            EXPECT_FALSE(timeline->topLevelItem(i)->text(0).isEmpty());
        history->close();

        // a pair of one-way ramps is the friction figures' evidence: the friction graph, opening first
        const int fv102 = static_cast<int>(column(table, HistoryFleetTableModel::Tag).indexOf(QStringLiteral("FV-102")));
        ASSERT_GE(fv102, 0);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(fv102, HistoryFleetTableModel::Tag)).center());
        QTest::mouseClick(fleet->findChild<QPushButton *>(QStringLiteral("openSignatures")), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return qobject_cast<TFormFriction *>(window.graphScreen()) != nullptr; }, 5000))
            << "the friction graph shows the pair";
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 2000)) << "the graphs come to the front";

        // the fleet window ends with the analysis window
        QPointer<TFormValveFleet> fleetWindow(fleet);
        window.close();
        // Closing the analysis window must also close the fleet window, which the QPointer shows
        // by turning null.
        EXPECT_TRUE(QTest::qWaitFor([&] { return fleetWindow.isNull(); }, 2000));
        // The shared signature slots are emptied so that no later case starts with these
        // signatures loaded.
        AnalysisFiles::shared().freeSignatures();
    }
    QDir::setCurrent(old);
}

TEST_P(ValveFleetScreens, ValveHistoryShowsTheTimelineMarksABaselineAndOpensAStoredSignature)
{
    TFormValveHistory screen(m_location);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    auto *search = screen.findChild<QLineEdit *>(QStringLiteral("search"));
    auto *list = screen.findChild<QTreeWidget *>(QStringLiteral("events"));
    auto *details = screen.findChild<QTextBrowser *>(QStringLiteral("details"));
    auto *mark = screen.findChild<QPushButton *>(QStringLiteral("markBaseline"));
    auto *open = screen.findChild<QPushButton *>(QStringLiteral("openInGraphs"));
    ASSERT_TRUE(search && list && details && mark && open);
    auto clickRow = [&](int row) {
        QTreeWidgetItem *item = list->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    };

    // the serial number finds the valve too
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClicks(search, QStringLiteral("SN-1"));
    QTest::keyClick(search, Qt::Key_Return);
    // SN-1 has three signatures and one apply, listed in time order: January, April, the May
    // apply, then July.
    ASSERT_EQ(list->topLevelItemCount(), 4);
    QStringList kinds;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        kinds << list->topLevelItem(i)->text(1);
    EXPECT_EQ(kinds, (QStringList{"signature", "signature", "apply", "signature"}));

    // the apply's register change, old -> new
    clickRow(2);
    EXPECT_TRUE(details->toPlainText().contains(QStringLiteral("PROP_GAIN"))) << details->toPlainText().toStdString();
    EXPECT_TRUE(details->toPlainText().contains(QStringLiteral("1.5"))) << details->toPlainText().toStdString();
    EXPECT_TRUE(details->toPlainText().contains(QStringLiteral("2.25")));
    // An apply event offers neither a baseline mark nor a file to open.
    EXPECT_FALSE(mark->isEnabled());
    EXPECT_FALSE(open->isEnabled());

    // the second signature: its stored file goes to the graphs, and it becomes the baseline
    clickRow(1);
    EXPECT_TRUE(details->toPlainText().contains(QStringLiteral("friction_mean")));
    ASSERT_TRUE(open->isEnabled());
    QStringList opened;
    QObject::connect(&screen, &TFormValveHistory::openFiles, [&](const QStringList &paths) { opened = paths; });
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    // The file is handed out under its recorded name.
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("/Test 20260410@080000.ana"))) << opened[0].toStdString();
    QFile stored(opened[0]);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), QByteArray("stored signature bytes"));

    ASSERT_TRUE(mark->isEnabled());
    QTest::mouseClick(mark, Qt::LeftButton);
    // Marking the baseline adds a fifth event, of kind "baseline", at the end of the list.
    ASSERT_EQ(list->topLevelItemCount(), 5);
    EXPECT_EQ(list->topLevelItem(4)->text(1), QStringLiteral("baseline"));
    TFormValveFleet fleet(m_location, HistoryAlertBands());
    ASSERT_TRUE(readDone(fleet));
    const HistoryFleetRow *fv101 = nullptr;
    for (const HistoryFleetRow &r : fleet.tableModel()->rows())
        if (r.tag == QStringLiteral("FV-101"))
            fv101 = &r;
    ASSERT_NE(fv101, nullptr);
    EXPECT_TRUE(fv101->baselineMarked);
    // A fresh fleet read sees the mark and takes April's time as FV-101's baseline.
    EXPECT_EQ(fv101->baselineTime, at("2026-04-10T08:00:00Z"));

    // a valve the history does not know
    search->selectAll();
    QTest::keyClicks(search, QStringLiteral("XV-999"));
    QTest::keyClick(search, Qt::Key_Return);
    // A search for an unknown valve empties the list and says so in the status line.
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_TRUE(screen.findChild<QLabel *>(QStringLiteral("status"))->text().contains(QStringLiteral("No valve XV-999")));
}

TEST_P(ValveFleetScreens, AHistoryThatCannotBeOpenedIsSaidNotShownEmpty)
{
    // an SQLite file whose folder cannot be made, a PostgreSQL database that does not exist
    TFormValveFleet fleet(m_dbs->absent(), HistoryAlertBands());
    fleet.show();
    ASSERT_TRUE(readDone(fleet));
    auto *status = fleet.findChild<QLabel *>(QStringLiteral("status"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().contains(GetParam() == TestDatabases::SQLite ? QStringLiteral("cannot be created") : QStringLiteral("cannot be reached")))
        << status->text().toStdString();
    // A history that cannot be opened leaves the table empty; the reason is shown in the status
    // line instead.
    EXPECT_EQ(fleet.tableModel()->rowCount(), 0);
}

// Cases are named after the database kind, for example ".../SQLite" and ".../PostgreSQL".
INSTANTIATE_TEST_SUITE_P(Databases, ValveFleetScreens, testing::Values(TestDatabases::SQLite, TestDatabases::PostgreSQL),
                         [](const testing::TestParamInfo<TestDatabases::Kind> &info) { return std::string(TestDatabases::name(info.param)); });
} // namespace
