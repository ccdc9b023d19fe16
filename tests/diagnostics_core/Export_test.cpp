// SPDX-License-Identifier: GPL-2.0-or-later
// Export tables of signatures and logs, the export list's cell rules, and the text and .xlsx
// writers. The workbook is opened again with unzip and its sheet XML read cell by cell.
#include "diagnostics/core/ExportTables.h"
#include "diagnostics/core/ExportWriter.h"
#include "diagnostics/core/TExportList.h"
#include "foundation/TextFile.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

// gtest uses this overload to show QString values as quoted text in failure messages.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The two points are built to show the column mapping. The first holds value index + 0.5 at every
// index, so each exported number names the index it came from. The second sets four named fields
// and leaves the others at zero.
TqnSignature twoPointSignature()
{
    TqnSignature s;
    TSignaturePoint &a = s.AddPoint();
    // All 14 slots are filled, but the expected line below shows only twelve of them, indices 0 to
    // 11, with index 1 moved to the front.
    for (int i = 0; i < 14; ++i)
        a.Values[i] = static_cast<float>(i) + 0.5f;
    TSignaturePoint &b = s.AddPoint();
    b.Values[TSignaturePoint::Acc] = 1;
    // This value has more than four decimals, so the export must round it: 0.123456 becomes
    // 0.1235.
    b.Values[TSignaturePoint::Time] = 0.123456f;
    b.Values[TSignaturePoint::Port1] = -2.5f;
    // A seven-digit value checks that large numbers stay in fixed notation, 1234567.0000, with no
    // exponent.
    b.Values[TSignaturePoint::Aux] = 1234567.0f;
    b.Values[TSignaturePoint::Thrust] = 99; // not exported
    return s;
}

TEST(ExportTables, SignatureLinesTimeFirstThenAcc)
{
    // The header comes first, then one line per point; Time leads, so the first row starts with
    // 1.5000 (index 1) before 0.5000 (index 0).
    const QStringList lines = ExportTables::signatureLines(twoPointSignature());
    const QStringList expected = {
        "Time\tAcc\tPort1\tPort2\tCmd\tPos\tTemp\tP1\tP2\tFlowQ\tFlowW\tAux",
        "1.5000\t0.5000\t2.5000\t3.5000\t4.5000\t5.5000\t6.5000\t7.5000\t8.5000\t9.5000\t10.5000\t11.5000",
        "0.1235\t1.0000\t-2.5000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t1234567.0000",
    };
    // Checked before the loop so the indexing below cannot run past either list.
    ASSERT_EQ(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i;
}

// A stamp is cut to 17 characters, exactly the length of "13:45:10 25/12/26" (8 + 1 + 8), so the "
// and more" tail is dropped; a shorter stamp is written unchanged.
TEST(ExportTables, LogLinesWith17CharacterTimestamps)
{
    TqnLog log;
    TLogRecord &r = log.AddRecord();
    r.setTimestampText("13:45:10 25/12/26 and more");
    // Thirteen values at i / 4 give 0.0000, 0.2500 ... 3.0000, one per column after the stamp, so
    // a line has 14 columns.
    for (int i = 0; i < 13; ++i)
        r.Values[i] = static_cast<float>(i) / 4;
    // A second record with only a stamp; its values are expected as zeros.
    log.AddRecord().setTimestampText("01:02:03");
    const QStringList lines = ExportTables::logLines(log);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Timestamp\tAcc\tPort1\tPort2\tCmd\tPos\tTemp\tP1\tP2\tFlowQ\tFlowW\tAux\tSP\tPV");
    EXPECT_EQ(lines[1], "13:45:10 25/12/26\t0.0000\t0.2500\t0.5000\t0.7500\t1.0000\t1.2500\t1.5000\t1.7500\t"
                        "2.0000\t2.2500\t2.5000\t2.7500\t3.0000");
    EXPECT_EQ(lines[2], "01:02:03\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t"
                        "0.0000\t0.0000\t0.0000\t0.0000");
}

// Tab, CR and LF in the stamp each become one space before the cut: "13:45\t10\r\n25/12/26" turns
// into "13:45 10  25/12/26" (18 characters), and cutting to 17 drops the final 6.
TEST(ExportTables, ADeviceStampWithATabOrLineBreakAddsNoColumnOrLine)
{
    TqnLog log;
    log.AddRecord().setTimestampText("13:45\t10\r\n25/12/26");
    const QStringList lines = ExportTables::logLines(log);
    ASSERT_EQ(lines.size(), 2);
    // Fourteen fields mean the stamp still fills exactly one cell.
    EXPECT_EQ(lines[1].split(u'\t').size(), 14) << qPrintable(lines[1]);
    EXPECT_FALSE(lines[1].contains(u'\n'));
    EXPECT_TRUE(lines[1].startsWith("13:45 10  25/12/2\t")) << "cut to 17 characters" << qPrintable(lines[1]);
}

// formatValue must give the same text as printf's "%1.4f"; the fixed seed yields the same 2000
// values on every run.
TEST(ExportTables, ValuesFormatAsPrintfDoes)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> spread(-1e5f, 1e5f);
    // These hand-picked cases sit around rounding at the fourth decimal and around signs: negative
    // zero, values that round to a signed zero, tiny and near-maximum floats, and 0.99995, which
    // carries into the integer part.
    std::vector<float> values = {0.0f, -0.0f, 0.03125f, 0.00005f, -0.00004f, 1e-30f, 3.4e38f, 0.99995f, 2.5e-5f};
    // Dividing by 2^(i % 20), up to 2^19, spreads magnitudes from about 1e5 down to well below 1,
    // so rounding is tried at many scales.
    for (int i = 0; i < 2000; ++i)
        values.push_back(spread(random) / static_cast<float>(1 << (i % 20)));
    for (float v : values) {
        char expected[80];
        // The float is widened to double, as it is when passed to printf, so both sides format the
        // same value.
        std::snprintf(expected, sizeof expected, "%1.4f", static_cast<double>(v));
        // printf follows the workstation's decimal point; exported files always carry "."
        EXPECT_EQ(ExportTables::formatValue(v), QString::fromLatin1(expected).replace(u',', u'.')) << v;
    }
}

// The header's cell count fixes the row width, and a data line is accepted only with exactly that
// many cells.
TEST(ExportList, HeaderRowsAndTheOddCellRule)
{
    TExportList list;
    // Six lines: one header and five data lines, each built to hit one splitting rule.
    list.setLines({"A\tB\tC", "1\t2\t3", "1\t2", "x\ty\tz\tw", "4\t5\t6\t", "7\r8\n9"});
    // ColumnCount counts the three real header cells; the padding cell in Columns is not included.
    EXPECT_EQ(list.ColumnCount, 3);
    EXPECT_EQ(list.Columns, (QStringList{"A", "B", "C", ""})) << "odd header gets an empty cell";
    // Only data lines count as rows; the header line is not one.
    EXPECT_EQ(list.RowCount(), 5);

    // Index 0 is the first line after the header.
    EXPECT_TRUE(list.setRowIndex(0));
    EXPECT_EQ(list.Row, (QStringList{"1", "2", "3", ""}));
    // A line whose cell count differs from ColumnCount returns false, shorter here and longer at
    // index 2, so a caller must check the result before reading Row.
    EXPECT_FALSE(list.setRowIndex(1)) << "two cells of three";
    EXPECT_EQ(list.Row, (QStringList{"1", "2", "3", ""})) << "Row keeps the previous line";
    EXPECT_FALSE(list.setRowIndex(2));
    EXPECT_TRUE(list.setRowIndex(3)) << "a trailing TAB adds no cell";
    EXPECT_EQ(list.Row, (QStringList{"4", "5", "6", ""}));
    EXPECT_TRUE(list.setRowIndex(4)) << "CR and LF end cells";
    EXPECT_EQ(list.Row, (QStringList{"7", "8", "9", ""}));
    // An index past the last row also returns false.
    EXPECT_FALSE(list.setRowIndex(9));

    // With an even header count no padding cell is added, and Row holds just the line's cells.
    TExportList even;
    even.setLines({"A\tB", "1\t2"});
    EXPECT_EQ(even.Columns, (QStringList{"A", "B"}));
    EXPECT_TRUE(even.setRowIndex(0));
    EXPECT_EQ(even.Row, (QStringList{"1", "2"}));
    // A doubled TAB inside a line yields an empty middle cell, unlike a trailing TAB, which adds
    // none.
    EXPECT_EQ(TExportList::splitCells("a\t\tb"), (QStringList{"a", "", "b"}));
}

// Each test gets a fresh temporary directory, removed when the fixture is destroyed; path() names
// a file inside it.
class ExportFiles : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
};

TEST_F(ExportFiles, TextExportWritesHeaderAndLinesAndNothingForAnEmptyTable)
{
    TExportList table;
    table.setLines(ExportTables::signatureLines(twoPointSignature()));
    QString error;
    // The error text is printed only when the write does not report Written.
    ASSERT_EQ(ExportWriter::writeText(table, path("out.txt"), &error), ExportWriter::Written) << error.toStdString();
    QStringList lines;
    // Reading the file back must give the same lines that were put in the table.
    ASSERT_TRUE(TextFile::readLines(path("out.txt"), lines));
    EXPECT_EQ(lines, ExportTables::signatureLines(twoPointSignature()));
    QFile raw(path("out.txt"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The raw bytes confirm CRLF line ends, including one after the last line.
    EXPECT_TRUE(raw.readAll().endsWith("11.5000\r\n0.1235\t1.0000\t-2.5000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t"
                                       "0.0000\t0.0000\t0.0000\t1234567.0000\r\n"));

    TExportList empty;
    // A signature with no points yields only the header line, which counts as an empty table.
    empty.setLines(ExportTables::signatureLines(TqnSignature()));
    EXPECT_EQ(ExportWriter::writeText(empty, path("empty.txt"), &error), ExportWriter::EmptyTable);
    // EmptyTable writes nothing, not even a header-only file.
    EXPECT_FALSE(QFile::exists(path("empty.txt")));
    // The parent directory does not exist, so the write fails and must fill in the error text.
    EXPECT_EQ(ExportWriter::writeText(table, path("missing/out.txt"), &error), ExportWriter::Failed);
    EXPECT_FALSE(error.isEmpty());
}

// Cells of the first sheet as "A1" -> text, with shared and inline strings resolved.
QMap<QString, QString> readSheet(const QString &xlsx, QString *title)
{
    // The lambda runs unzip -p, which prints one archive member to stdout, and returns what was
    // printed within 30 s. If nothing was printed, the readers below see no elements.
    auto unzip = [&](const char *member) {
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QString::fromLatin1(member)});
        p.waitForFinished(30000);
        return p.readAllStandardOutput();
    };
    QStringList shared;
    // Each <t> in the shared-string table is appended in order, so its list position is the index
    // that a cell of type "s" carries.
    QXmlStreamReader strings(unzip("xl/sharedStrings.xml"));
    while (!strings.atEnd()) {
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("t"))
            shared.append(strings.readElementText());
    }
    // name() compares local names, so the namespace prefix of the title element in core.xml does
    // not matter.
    QXmlStreamReader core(unzip("docProps/core.xml"));
    while (!core.atEnd()) {
        if (core.readNext() == QXmlStreamReader::StartElement && core.name() == QLatin1String("title"))
            *title = core.readElementText();
    }
    QMap<QString, QString> cells;
    QXmlStreamReader sheet(unzip("xl/worksheets/sheet1.xml"));
    // These are kept across iterations, so a <v> or <t> is stored under the reference and type of
    // the last <c> opened before it.
    QString ref, type;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (sheet.name() == QLatin1String("c")) {
            ref = sheet.attributes().value("r").toString();
            type = sheet.attributes().value("t").toString();
        } else if (sheet.name() == QLatin1String("v")) {
            const QString v = sheet.readElementText();
            // A shared-string cell holds an index into shared; any other type keeps the text of
            // <v>, such as a number.
            cells[ref] = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        } else if (sheet.name() == QLatin1String("t")) {
            // Inline strings carry their text in a <t> inside the cell.
            cells[ref] = sheet.readElementText();
        }
    }
    return cells;
}

TEST_F(ExportFiles, XlsxHoldsTheSameHeadersAndValues)
{
    // The workbook is read back through an external unzip; without it the test is skipped, not
    // failed.
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is needed to read the workbook back";
    TqnLog log;
    TLogRecord &r = log.AddRecord();
    r.setTimestampText("13:45:10 25/12/26");
    // 12.34567 lands in column C (Port1, after Timestamp and Acc) and is expected as 12.3457 after
    // four-decimal rounding.
    r.Values[TLogRecord::Port1] = 12.34567f;
    r.Values[TLogRecord::PV] = -0.5f;
    log.AddRecord().setTimestampText("13:45:40 25/12/26");
    TExportList table;
    table.setLines(ExportTables::logLines(log));

    const QString out = path("log.xlsx");
    // An older file at the target path checks that the writer replaces it.
    TextFile::writeLines(out, {"previous"});
    QString error;
    ASSERT_EQ(ExportWriter::writeXlsx(table, out, ExportTables::title(true), &error), ExportWriter::Written)
        << error.toStdString();
    QString title;
    const QMap<QString, QString> cells = readSheet(out, &title);
    EXPECT_EQ(title, "Pellorin XP Log Export");
    // A1 to N1 hold the 14 header names; QChar(u'A' + c) spells column letters only up to 26
    // columns.
    const QStringList header = ExportTables::logHeader().split(u'\t');
    for (int c = 0; c < header.size(); ++c)
        EXPECT_EQ(cells.value(QString(QChar(u'A' + c)) + u'1'), header[c]) << c;
    EXPECT_EQ(cells.value("A2"), "13:45:10 25/12/26");
    EXPECT_DOUBLE_EQ(cells.value("C2").toDouble(), 12.3457);
    // N is the 14th column, PV.
    EXPECT_DOUBLE_EQ(cells.value("N2").toDouble(), -0.5);
    EXPECT_EQ(cells.value("A3"), "13:45:40 25/12/26");
    EXPECT_DOUBLE_EQ(cells.value("B3").toDouble(), 0.0);
    EXPECT_FALSE(cells.contains("A4"));
    // 14 columns by 3 rows (the header plus two records) gives 42 cells.
    EXPECT_EQ(cells.size(), 14 * 3);
    // Counting hidden files too, only the finished workbook remains, so no temporary file used
    // while writing is left.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"log.xlsx"})
        << "no partial file left behind";

    // A missing parent directory fails here just as it does with the text writer.
    EXPECT_EQ(ExportWriter::writeXlsx(table, path("missing/log.xlsx"), QString(), &error), ExportWriter::Failed);
    TExportList empty;
    // Header only, so the table has no data rows.
    empty.setLines({ExportTables::logHeader()});
    EXPECT_EQ(ExportWriter::writeXlsx(empty, path("e.xlsx"), QString(), &error), ExportWriter::EmptyTable);
    EXPECT_FALSE(QFile::exists(path("e.xlsx")));
}

} // namespace

// A signature's workbook may carry its response figures on a second sheet; the first sheet is
// unchanged.
TEST_F(ExportFiles, XlsxSecondSheetHoldsExtraRows)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is needed to read the workbook back";
    TqnSignature s;
    s.AddPoint().Values[TSignaturePoint::Time] = 1.5f;
    TExportList table;
    table.setLines(ExportTables::signatureLines(s));
    const QString out = path("sig.xlsx");
    QString error;
    // The rows for the second sheet and the sheet's name follow the error pointer.
    ASSERT_EQ(ExportWriter::writeXlsx(table, out, ExportTables::title(false), &error,
                                      {{"Step", "T63 (s)"}, {"1", "0.632"}}, QStringLiteral("Response Figures")),
              ExportWriter::Written)
        << error.toStdString();
    QProcess p;
    // Given several members, unzip -p prints them one after another, so one text search covers the
    // sheet list, the shared strings and the second sheet.
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), out, QStringLiteral("xl/workbook.xml"),
                                      QStringLiteral("xl/sharedStrings.xml"), QStringLiteral("xl/worksheets/sheet2.xml")});
    p.waitForFinished(30000);
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    // The sheet name appears as the name attribute in workbook.xml.
    EXPECT_TRUE(xml.contains(QStringLiteral("name=\"Response Figures\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("T63 (s)")));
    // 0.632 is stored as a numeric value, not as a shared string.
    EXPECT_TRUE(xml.contains(QStringLiteral("<v>0.632</v>")));
    QString title;
    // The first sheet still holds the signature table: A2 is the Time of the only point.
    EXPECT_DOUBLE_EQ(readSheet(out, &title).value("A2").toDouble(), 1.5);
}
