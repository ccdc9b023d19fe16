// SPDX-License-Identifier: GPL-2.0-or-later
// Rules of the item screens that need no widget: the characterization curve (the linear and
// equal-percentage curves, the CSV file and what it refuses), the faceplate display's mode
// after a row is picked or cleared, the analog input 2 function through the flow pointers, and
// the unit labels of a configuration.
#include "device/TqnDeviceDef.h"
#include "editors/core/Ai2Function.h"
#include "editors/core/CharacterizationCurve.h"
#include "editors/core/LcdModeRules.h"
#include "editors/core/UnitLabels.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace CC = CharacterizationCurve;

// The curve holds 21 points, x from 0 to 100 in steps of 5, so index 10 is x = 50 and index 20 is
// x = 100.
TEST(CharacterizationCurve, EqualPercentageCurveOfTheRangeability)
{
    // R = 50: x10 = 50, y10 = 100 (50^-0.5 - 0.02) = 12.14; y0 = 100 (1/50 - 1/50) = 0; y20 = 98
    const QList<QPointF> r50 = CC::withRangeability(50);
    ASSERT_EQ(r50.size(), 21);
    EXPECT_DOUBLE_EQ(r50.at(10).x(), 50);
    EXPECT_NEAR(r50.at(10).y(), 12.14, 0.005);
    EXPECT_NEAR(r50.at(0).y(), 0, 1e-12);
    EXPECT_NEAR(r50.at(20).y(), 98, 1e-9);
    // the largest rangeability stays within the limits
    for (const QPointF &p : CC::withRangeability(CC::kMaximumRangeability))
        EXPECT_TRUE(CC::inRange(p.y())) << p.y();
    // The linear curve puts y equal to x, so point 7 sits at 35 on both axes.
    const QList<QPointF> linear = CC::linear();
    EXPECT_EQ(linear.at(7), QPointF(35, 35));
}

TEST(CharacterizationCurve, CsvRoundTripAndRefusals)
{
    // Rangeability 120 gives y values with many decimals, so the round trip checks that the text
    // keeps enough digits to come back within 1e-12.
    const QList<QPointF> curve = CC::withRangeability(120);
    const QString csv = CC::toCsv(curve);
    // The header "x,y" and a CRLF line end come first, then the first point with x = 0.
    EXPECT_TRUE(csv.startsWith(QStringLiteral("x,y\r\n0,")));
    QList<QPointF> back;
    QString error;
    ASSERT_TRUE(CC::fromCsv(csv, back, &error)) << qPrintable(error);
    ASSERT_EQ(back.size(), 21);
    for (int i = 0; i < 21; ++i)
        EXPECT_NEAR(back.at(i).y(), curve.at(i).y(), 1e-12) << i; // 15 significant digits
    // a spreadsheet's byte order mark and blank lines are no obstacle
    EXPECT_TRUE(CC::fromCsv(QChar(0xFEFF) + csv + QStringLiteral("\r\n\r\n"), back, &error)) << qPrintable(error);

    // Split on CRLF, lines holds the header and the 21 points, 22 entries in all, which the cases
    // below cut and splice.
    QStringList lines = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    struct Bad
    {
        const char *name;
        QString text;
        const char *reason;
    };
    // Each case breaks one rule and keeps the others. "above 110" replaces the last point, so the
    // count stays at 21 and only the range check can refuse it. "below -10" replaces the first
    // point. In "decimal comma" the comma splits "0;0,5" into "0;0" and "5", so the row does not
    // hold two numbers.
    const Bad bad[] = {
        {"no header", QStringList(lines.mid(1)).join(u'\n'), "header"},
        {"twenty points", QStringList(lines.mid(0, 21)).join(u'\n'), "20 points"},
        {"twenty-two points", QStringList(lines + QStringList{QStringLiteral("100,100")}).join(u'\n'), "22 points"},
        {"above 110", QStringList(lines.mid(0, 21) + QStringList{QStringLiteral("100,110.5")}).join(u'\n'), "outside"},
        {"below -10", QStringList(QStringList{lines.first(), QStringLiteral("-10.5,0")} + lines.mid(2)).join(u'\n'), "outside"},
        {"decimal comma", QStringList(QStringList{lines.first(), QStringLiteral("0;0,5")} + lines.mid(2)).join(u'\n'), "two numbers"},
        {"three columns", QStringList(QStringList{lines.first(), QStringLiteral("0,0,0")} + lines.mid(2)).join(u'\n'), "two numbers"},
        {"empty", QString(), "header"},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.name);
        // kept starts as the valid curve, so the last check shows fromCsv leaves its output
        // untouched whenever it returns false.
        QList<QPointF> kept = curve;
        error.clear();
        EXPECT_FALSE(CC::fromCsv(b.text, kept, &error));
        EXPECT_TRUE(error.contains(QLatin1String(b.reason))) << qPrintable(error);
        EXPECT_EQ(kept, curve) << "nothing read on a refusal";
    }
}

TEST(CharacterizationCurve, FilesAreWrittenAndReadWhole)
{
    // The temporary folder and the file in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("curve.csv"));
    QString error;
    ASSERT_TRUE(CC::exportFile(path, CC::linear(), &error)) << qPrintable(error);
    QList<QPointF> back;
    ASSERT_TRUE(CC::importFile(path, back, &error)) << qPrintable(error);
    EXPECT_EQ(back, CC::linear());
    // A missing file fails, and the error text names that file.
    EXPECT_FALSE(CC::importFile(dir.filePath(QStringLiteral("none.csv")), back, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("none.csv")));
    // The parent folders of this path do not exist, and exportFile does not create them, so the
    // write fails.
    EXPECT_FALSE(CC::exportFile(dir.filePath(QStringLiteral("no/such/folder/curve.csv")), CC::linear(), &error));
}

TEST(LcdModeRules, RowsSetAndClearTheirOwnBit)
{
    using namespace LcdModeRules;
    struct Row
    {
        int mode;
        int row;
        int picked;
        int cleared;
    };
    // Each row reads {mode, row, after pick, after clear}. Row 1 owns bit value 1 and row 2 owns
    // bit value 2. For mode 2 and row 1, picking gives 2|1 = 3 and clearing gives back 2.
    const Row table[] = {{0, 1, 1, 0}, {1, 1, 1, 0}, {2, 1, 3, 2}, {3, 1, 3, 2},
                         {0, 2, 2, 0}, {2, 2, 2, 0}, {1, 2, 3, 1}, {3, 2, 3, 1}};
    for (const Row &r : table) {
        SCOPED_TRACE(testing::Message() << "mode " << r.mode << " row " << r.row);
        EXPECT_EQ(afterPick(r.mode, r.row), r.picked);
        EXPECT_EQ(afterClear(r.mode, r.row), r.cleared);
    }
    // Only the two low bits count: 4 becomes 0 and 7 becomes 3. Mode 5 has row 1's bit but not row
    // 2's.
    EXPECT_EQ(normalise(4), 0);
    EXPECT_EQ(normalise(7), 3);
    EXPECT_EQ(afterPick(6, 1), 3) << "a stored 6 counts as 2";
    EXPECT_TRUE(rowSet(5, 1));
    EXPECT_FALSE(rowSet(5, 2));
}

TEST(Ai2Function, OnePointerHoldsTheInput)
{
    const int aux = 80;
    // There are eight flow pointers, all set to -1, and variableOf returns -1 while no pointer
    // holds aux.
    QList<int> p(8, -1);
    EXPECT_EQ(Ai2Function::variableOf(p, aux), -1) << "PID input";
    // Choosing 0 stores aux in pointer 0. Choosing 5 afterwards takes aux out of pointer 0, and
    // variableOf then reports 5.
    Ai2Function::choose(p, aux, 0);
    EXPECT_EQ(p.at(0), aux);
    Ai2Function::choose(p, aux, 5);
    EXPECT_EQ(p.at(0), -1);
    EXPECT_EQ(Ai2Function::variableOf(p, aux), 5);
    // another register in a pointer is left alone; the first pointer holding the input counts
    p[2] = 300;
    p[1] = aux;
    EXPECT_EQ(Ai2Function::variableOf(p, aux), 1);
    // release empties every pointer that held aux, both pointer 1 and the one filled when 5 was
    // chosen, and leaves 300 where it was.
    Ai2Function::release(p, aux);
    EXPECT_EQ(p, QList<int>({-1, -1, 300, -1, -1, -1, -1, -1}));
    EXPECT_EQ(Ai2Function::pointerNames().size(), Ai2Function::variableCaptions().size());
}

TEST(UnitLabels, CodesOfTheConfigurationAndTheCustomLabel)
{
    // The lines and column numbers are set by hand below, so the labels come from these five lines
    // alone.
    TqnDeviceDef table(QString{});
    // merged lines: register, value, name, type, range, description
    table.ValueColumn = 1, table.NameColumn = 2, table.TypeColumn = 3, table.RangeColumn = 4, table.DescriptionColumn = 5;
    // A unit code gives a label only inside its line's range. 46 lies in 40 to 47, 8 in 1 to 8 and
    // 23 in 20 to 26, but 99 lies outside 60 to 63.
    table.Lines = {QStringLiteral("30\t46\tUNIT_Ppro\tRWW02\t40 to 47\tp"), QStringLiteral("31\t8\tUNIT_flow_q\tRWW02\t1 to 8\tq"),
                   QStringLiteral("32\t23\tUNIT_flow_w\tRWW02\t20 to 26\tw"), QStringLiteral("34\t99\tUNIT_Tpro\tRWW02\t60 to 63\tt"),
                   QStringLiteral("768\tbbl/min \tUSR_FLW_STR\tRWS16\tText\tc")};
    EXPECT_EQ(UnitLabels::processPressure(&table), QStringLiteral("bar g"));
    // This flow code selects the custom label, which is read from USR_FLW_STR with its trailing
    // space trimmed.
    EXPECT_EQ(UnitLabels::liquidFlow(&table), QStringLiteral("bbl/min")) << "custom: the user's label";
    EXPECT_EQ(UnitLabels::gasFlow(&table), QStringLiteral("mscfd"));
    EXPECT_EQ(UnitLabels::temperature(&table), QString()) << "a code outside its table";
    // A null table gives an empty label.
    EXPECT_EQ(UnitLabels::liquidFlow(nullptr), QString());
}
