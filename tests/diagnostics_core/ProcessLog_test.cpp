// SPDX-License-Identifier: GPL-2.0-or-later
// The process baseline curves, the log timestamps, the log flow choice and the event view's
// wrap and grouping rules, on small hand-made files whose expected values are worked out below.
#include "ZoneScope.h"
#include "diagnostics/core/LogGraphData.h"
#include "diagnostics/core/LogTimestampReader.h"
#include "diagnostics/core/ProcessBaselineAnalysis.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"

#include <gtest/gtest.h>


namespace {
using P = TSignaturePoint;
using R = TLogRecord;

// One signature point per sample; the fields fill Time, Cmd, P1 (upstream), P2 (downstream),
// FlowQ, FlowW and Temp in that order.
struct ProcessSample
{
    float time, cmd, up, down, flowQ, flowW, temp;
};

// Test flags 8 make the tests below expect gas flow (FlowW, in lb/h), and 0 makes them expect
// liquid flow (FlowQ, in gpm).
TqnSignature processSignature(const QList<ProcessSample> &samples, bool gas)
{
    TqnSignature s;
    s.SetTestFlags(gas ? 8 : 0);
    // The two flow units differ so that the chosen flow shows in flowUnit.
    s.SetUnitText(TqnSignature::ufLiquidFlow, QStringLiteral("gpm"));
    s.SetUnitText(TqnSignature::ufGasFlow, QStringLiteral("lb/h"));
    for (const ProcessSample &x : samples) {
        TSignaturePoint &p = s.AddPoint();
        p.Values[P::Time] = x.time;
        p.Values[P::Cmd] = x.cmd;
        p.Values[P::P1] = x.up;
        p.Values[P::P2] = x.down;
        p.Values[P::FlowQ] = x.flowQ;
        p.Values[P::FlowW] = x.flowW;
        p.Values[P::Temp] = x.temp;
    }
    return s;
}

// Returns the y values of a series in point order, so a whole curve compares with one EXPECT_EQ.
QList<double> ys(const AnalysisSeries &s)
{
    QList<double> out;
    for (const QPointF &p : s.points())
        out.append(p.y());
    return out;
}

// Returns the x values in the same way.
QList<double> xs(const AnalysisSeries &s)
{
    QList<double> out;
    for (const QPointF &p : s.points())
        out.append(p.x());
    return out;
}

// One log record: a stamp and three values; {stamp} alone leaves the values at zero.
struct LogRow
{
    // Only the pointer is held, so the text must live until logOf has copied it; callers keep
    // their formatted stamps in a separate list for that reason.
    const char *stamp;
    float flowQ = 0, flowW = 0, sp = 0;
};

// The liquid and gas units differ (gpm and scfh), so chooseFlow's pick is visible in its unit;
// euroTime is the description's second argument.
TqnLog logOf(const QList<LogRow> &rows, bool euroTime = false)
{
    TqnLog log;
    log.SetDescription(TqnLog::LogDescription(true, euroTime));
    log.SetUnitText(TqnLog::ufLiquidFlow, QStringLiteral("gpm"));
    log.SetUnitText(TqnLog::ufGasFlow, QStringLiteral("scfh"));
    for (const LogRow &row : rows) {
        TLogRecord &r = log.AddRecord();
        // The stamp is copied here, so the row's pointer is not needed afterwards.
        r.setTimestampText(QString::fromLatin1(row.stamp));
        r.Values[R::FlowQ] = row.flowQ;
        r.Values[R::FlowW] = row.flowW;
        r.Values[R::SP] = row.sp;
    }
    return log;
}

// Record count of each event, so grouping results compare as one list.
QList<int> eventSizes(const QList<QList<TimedRecord>> &events)
{
    QList<int> out;
    for (const auto &e : events)
        out.append(static_cast<int>(e.size()));
    return out;
}
} // namespace

// Liquid-flow file: flow = FlowQ, drop = |up - down|, pump curve (flow, up); markers on 15th.
TEST(ProcessBaseline, StandardCurvesAndFlowChoiceByFlags)
{
    // Worked values: the drops are |50 - 30| = 20, |40 - 45| = 5 and |35 - 20| = 15; liquid flow
    // is 5, 7, 9 and gas flow is 900, 800, 700.
    const QList<ProcessSample> samples = {{0, 10, 50, 30, 5, 900, 20}, {1, 20, 40, 45, 7, 800, 21},
                                          {2, 30, 35, 20, 9, 700, 22}};
    // The same samples run under both flags, so only the flow choice changes.
    for (const bool gas : {false, true}) {
        SCOPED_TRACE(gas ? "gas" : "liquid");
        const TqnSignature s = processSignature(samples, gas);
        EXPECT_EQ(ProcessBaselineAnalysis::flowUnit(s), gas ? QStringLiteral("lb/h") : QStringLiteral("gpm"));
        for (const bool timeAxis : {false, true}) {
            ProcessSeries out;
            // Three samples never reach the standard marker step, hence no flow markers.
            ProcessBaselineAnalysis::draw(s, timeAxis, ProcessBaselineAnalysis::kStandardStep, out);
            // x is the sample time on the time axis and the command otherwise; every curve except
            // the pump curve shares it.
            EXPECT_EQ(xs(out.upstream), timeAxis ? QList<double>({0, 1, 2}) : QList<double>({10, 20, 30}));
            EXPECT_EQ(ys(out.upstream), QList<double>({50, 40, 35}));
            EXPECT_EQ(ys(out.downstream), QList<double>({30, 45, 20}));
            EXPECT_EQ(ys(out.pressureDrop), QList<double>({20, 5, 15}));
            EXPECT_EQ(ys(out.flow), gas ? QList<double>({900, 800, 700}) : QList<double>({5, 7, 9}));
            // The pump curve is upstream against flow, ordered by flow.
            EXPECT_EQ(xs(out.pumpCurve), gas ? QList<double>({700, 800, 900}) : QList<double>({5, 7, 9}));
            // Gas flows 900, 800, 700 sorted give 700, 800, 900, with upstream 35, 40, 50 carried
            // along; liquid flow is already in order.
            EXPECT_EQ(ys(out.pumpCurve), gas ? QList<double>({35, 40, 50}) : QList<double>({50, 40, 35}));
            EXPECT_EQ(ys(out.temperature), QList<double>({20, 21, 22}));
            EXPECT_TRUE(out.flow.markers().isEmpty());
        }
    }
}

TEST(ProcessBaseline, MarkersOnEveryFifteenthSample)
{
    QList<ProcessSample> samples;
    // Time equals the sample index, so a marker's x tells which sample it sits on.
    for (int i = 0; i < 31; ++i)
        samples.append({float(i), float(i), 1, 0, 0, 0, 0});
    ProcessSeries out;
    ProcessBaselineAnalysis::draw(processSignature(samples, false), true, 15, out);
    // 31 samples reach the 15th and the 30th; a 45th would need more.
    ASSERT_EQ(out.upstream.markers().size(), 2);
    EXPECT_EQ(out.upstream.markers().at(0).x(), 14); // sample 15
    EXPECT_EQ(out.upstream.markers().at(1).x(), 29); // sample 30
}

// Difference: x and flow choice from file 1 (gas), paired by sample, ends with file 2.
TEST(ProcessBaseline, DifferenceUsesFileOnesFlowAndEndsWithTheShorterFile)
{
    // File 1 is gas and three samples long; file 2 is liquid and two long, so two pairs are
    // formed.
    const TqnSignature first = processSignature({{0, 10, 50, 30, 5, 900, 20}, {1, 20, 40, 45, 7, 800, 21},
                                                 {2, 30, 35, 20, 9, 700, 22}}, true);
    const TqnSignature second = processSignature({{5, 11, 45, 20, 1, 100, 18}, {6, 19, 41, 40, 2, 300, 25}}, false);
    ProcessSeries out;
    ProcessBaselineAnalysis::difference(first, second, false, out);
    // x comes from file 1's commands, 10 and 20.
    EXPECT_EQ(xs(out.upstream), QList<double>({10, 20}));
    // Upstream is file 1 minus file 2: 50 - 45 = 5 and 40 - 41 = -1; downstream is 30 - 20 = 10
    // and 45 - 40 = 5.
    EXPECT_EQ(ys(out.upstream), QList<double>({5, -1}));
    EXPECT_EQ(ys(out.downstream), QList<double>({10, 5}));
    // Because file 1 is gas, gas flow is taken from both files: 900 - 100 = 800 and 800 - 300 =
    // 500.
    EXPECT_EQ(ys(out.flow), QList<double>({800, 500})); // gas flow of both files
    // |(50-30) - (45-20)| = 5, |(40-45) - (41-40)| = 6
    EXPECT_EQ(ys(out.pressureDrop), QList<double>({5, 6}));
    // The pump curve pairs the upstream difference with file 1's own flow, 900 and 800, sorted by
    // flow: (800, -1) and (900, 5).
    EXPECT_EQ(xs(out.pumpCurve), QList<double>({800, 900}));
    EXPECT_EQ(ys(out.pumpCurve), QList<double>({-1, 5}));
    // 20 - 18 = 2 and 21 - 25 = -4.
    EXPECT_EQ(ys(out.temperature), QList<double>({2, -4}));
}

TEST(LogTimestamp, ReadsMonthFirstAndTwoDigitYears)
{
    struct Case
    {
        const char *text;
        bool swap;
        QDateTime expected;
    };
    // Year 69 maps to 2069 and 70 to 1970. Single-digit fields are accepted. Hour 24, a missing
    // seconds field, an empty text and day 30 of month 2 all yield a null QDateTime.
    const Case cases[] = {
        {"13:05:09 02/01/24", false, QDateTime(QDate(2024, 2, 1), QTime(13, 5, 9), Qt::UTC)},
        {"13:05:09 02/01/24", true, QDateTime(QDate(2024, 1, 2), QTime(13, 5, 9), Qt::UTC)},
        {"00:00:00 12/31/69", false, QDateTime(QDate(2069, 12, 31), QTime(0, 0, 0), Qt::UTC)},
        {"23:59:59 01/01/70", false, QDateTime(QDate(1970, 1, 1), QTime(23, 59, 59), Qt::UTC)},
        {"7:5:9 1/2/99", false, QDateTime(QDate(1999, 1, 2), QTime(7, 5, 9), Qt::UTC)},
        {"13:05:09 25/01/24", false, QDateTime()}, // month 25
        {"24:00:00 01/01/24", false, QDateTime()},
        {"13:05 01/01/24", false, QDateTime()},
        {"", false, QDateTime()},
        {"13:05:09 02/30/24", false, QDateTime()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // With swap false the first date field is the month; with swap true it is the day.
        EXPECT_EQ(LogTimestampReader::parse(QString::fromLatin1(c.text), c.swap), c.expected);
    }
}

// The first text that fails month-first switches the reader to day-first for the rest.
TEST(LogTimestamp, SwitchesToDayFirstOnceAndStaysThere)
{
    LogTimestampReader reader(false);
    EXPECT_EQ(reader.read(QStringLiteral("10:00:00 02/03/24")).date(), QDate(2024, 2, 3));
    EXPECT_FALSE(reader.dayFirst());
    // 25 cannot be a month, so the reader retries day-first, reads 25 March and stays day-first
    // from here on.
    EXPECT_EQ(reader.read(QStringLiteral("10:00:00 25/03/24")).date(), QDate(2024, 3, 25));
    EXPECT_TRUE(reader.dayFirst());
    // The same text as the first read now gives 2 March.
    EXPECT_EQ(reader.read(QStringLiteral("10:00:00 02/03/24")).date(), QDate(2024, 3, 2));
    // Month 13 fails both ways, so the result is invalid.
    EXPECT_FALSE(reader.read(QStringLiteral("10:00:00 13/13/24")).isValid());

    LogTimestampReader euro(true); // day-first file: swapped back before reading
    EXPECT_EQ(euro.read(QStringLiteral("10:00:00 25/03/24")).date(), QDate(2024, 3, 25));
    // dayFirst() reports only a switch caused by a failed read, so this reader, which never
    // failed, reports false.
    EXPECT_FALSE(euro.dayFirst());
}

// A device clock keeps no daylight saving: a log that runs through the hour a Berlin workstation
// skips in spring, or through the hour it repeats in autumn, is read whole, one second apart,
// month first, and forms one event.
TEST(LogTimestamp, DeviceClockTimesIgnoreTheWorkstationsDaylightSaving)
{
    const ZoneScope berlin("Europe/Berlin");
    // Each start is four seconds before a local hour the zone skips or repeats. Qt::UTC keeps the
    // formatted stamps as plain clock text, with no shift.
    const QDateTime starts[] = {QDateTime(QDate(2026, 3, 29), QTime(1, 59, 56), Qt::UTC),
                                QDateTime(QDate(2026, 10, 25), QTime(2, 59, 56), Qt::UTC),
                                QDateTime(QDate(2026, 10, 25), QTime(1, 59, 56), Qt::UTC)};
    for (const QDateTime &first : starts) {
        SCOPED_TRACE(first.toString(Qt::ISODate).toStdString());
        QList<QByteArray> stamps;
        for (int i = 0; i < 10; ++i)
            stamps.append(first.addSecs(i).toString(QStringLiteral("hh:mm:ss MM/dd/yy")).toLatin1());
        QList<LogRow> rows;
        // The rows point into stamps, which stays alive until readTimes has run.
        for (const QByteArray &stamp : stamps)
            rows.append({stamp.constData()});
        const TimedRecords timed = LogGraphData::readTimes(logOf(rows));
        // stopRecord 0 means no record stopped the read; the reason is printed only when this
        // fails.
        EXPECT_EQ(timed.stopRecord, 0) << timed.stopReason.toStdString();
        ASSERT_EQ(timed.records.size(), 10);
        // No text failed month-first, so the reader never switched to day-first.
        EXPECT_FALSE(timed.dayFirst);
        for (int i = 0; i < 10; ++i) {
            // the clock time as written, whatever the zone
            EXPECT_EQ(timed.records.at(i).time.toString(QStringLiteral("hh:mm:ss MM/dd/yy")),
                      QString::fromLatin1(stamps.at(i)));
            if (i > 0)
                EXPECT_EQ(timed.records.at(i - 1).time.msecsTo(timed.records.at(i).time), 1000);
        }
        // At rate 1 s, each 1 s gap is within the rate plus one second, so all ten records form
        // one event.
        EXPECT_EQ(LogGraphData::groupEvents(timed.records, 1).size(), 1);
        LogSeries out;
        LogGraphData::drawDataLog(timed.records, false, out);
        ASSERT_EQ(out.sp.size(), 10);
        // Series x is in milliseconds: nine one-second steps give 9000.
        EXPECT_EQ(out.sp.at(9).x() - out.sp.at(0).x(), 9000.0);
    }
}

TEST(LogGraph, UnreadableTimestampEndsThePlotAtThatRecord)
{
    // The third stamp has 13 in both month and day, so neither order can read it; the fourth is
    // readable but comes after it.
    const TqnLog log = logOf({{"10:00:00 01/02/24"}, {"10:00:05 01/02/24"}, {"10:00:10 13/13/24"},
                              {"10:00:15 01/02/24"}});
    const TimedRecords timed = LogGraphData::readTimes(log);
    // Only the two records before the bad one are kept; nothing after it is read.
    EXPECT_EQ(timed.records.size(), 2);
    // stopRecord counts from 1, so 3 is the third record.
    EXPECT_EQ(timed.stopRecord, 3);
    EXPECT_TRUE(timed.stopReason.contains(QStringLiteral("13/13/24")));
    // The failed month-first attempt switched the reader to day-first before it gave up.
    EXPECT_TRUE(timed.dayFirst);

    LogSeries out;
    LogGraphData::drawDataLog(timed.records, false, out);
    // Every data-log series has one point per kept record.
    for (const AnalysisSeries *s : out.all())
        EXPECT_EQ(s->size(), 2) << s->name().toStdString();
    // Stamps 5 s apart give 5000 ms.
    EXPECT_EQ(out.sp.at(1).x() - out.sp.at(0).x(), 5000.0);
}

// chooseFlow compares the largest FlowQ with the largest FlowW, both starting from 0; gas wins
// only when its maximum is strictly larger.
TEST(LogGraph, FlowChoiceByLargestValues)
{
    struct Case
    {
        QList<LogRow> rows;
        bool gas;
    };
    const Case cases[] = {
        {{{"", 10, 0}, {"", 10, 0}, {"", 10, 0}, {"", 0, 11}}, true}, // most records liquid, gas larger
        {{{"", 10, 10}}, false},                                    // equal: liquid
        {{{"", -5, -1}}, false},                                    // both start from 0
        {{}, false},
    };
    for (const Case &c : cases) {
        // The stamps are empty in these cases, so the choice rests on the values alone.
        const LogFlowChoice choice = LogGraphData::chooseFlow(logOf(c.rows));
        EXPECT_EQ(choice.gas, c.gas);
        EXPECT_EQ(choice.unit, c.gas ? QStringLiteral("scfh") : QStringLiteral("gpm"));
    }
}

TEST(LogGraph, DataLogTakesTheChosenFlowAndMarkers)
{
    // 40 records one minute apart, from 10:00 to 10:39, with FlowQ = i, FlowW = 100 + i and SP =
    // i.
    QList<LogRow> rows;
    QList<QByteArray> stamps;
    // arg(i, 2, 10, '0') pads the minute to two digits.
    for (int i = 0; i < 40; ++i)
        stamps.append(QStringLiteral("10:%1:00 01/02/24").arg(i, 2, 10, QChar(u'0')).toLatin1());
    for (int i = 0; i < 40; ++i)
        rows.append({stamps.at(i).constData(), float(i), float(100 + i), float(i)});
    const TqnLog log = logOf(rows);
    LogSeries out;
    // Passing true selects gas flow, so record 3's flow is 100 + 3 = 103.
    LogGraphData::drawDataLog(LogGraphData::readTimes(log).records, true, out);
    EXPECT_EQ(out.flow.at(3).y(), 103);
    // Each curve has its own marker step, counted from 1: SP every 18th record, command every
    // 32nd, upstream every 15th.
    EXPECT_EQ(out.sp.markers().size(), 2);        // records 18, 36
    EXPECT_EQ(out.command.markers().size(), 1);   // record 32
    EXPECT_EQ(out.upstream.markers().size(), 2);  // 15, 30
    // The first SP marker sits on the 18th record, index 17.
    EXPECT_EQ(out.sp.markers().at(0).x(), out.sp.at(17).x());
}

// fromWrap drops every record before the first backward step in time.
TEST(EventLog, WrapKeepsRecordsFromTheFirstBackwardStep)
{
    struct Case
    {
        QList<LogRow> rows;
        QList<float> keptSp;
    };
    // In the first case an equal stamp is no backward step, so all records are kept. In the third,
    // the step back across midnight to the previous day keeps only the last record.
    const Case cases[] = {
        {{{"10:00:00 01/02/24", 0, 0, 1}, {"10:00:05 01/02/24", 0, 0, 2}, {"10:00:05 01/02/24", 0, 0, 3}},
         {1, 2, 3}},
        {{{"10:00:00 01/02/24", 0, 0, 1}, {"10:00:05 01/02/24", 0, 0, 2}, {"09:00:00 01/02/24", 0, 0, 3},
          {"09:00:05 01/02/24", 0, 0, 4}, {"08:00:00 01/02/24", 0, 0, 5}},
         {3, 4, 5}}, // only the first wrap counts; the rest keeps the file order
        {{{"00:00:01 01/01/24", 0, 0, 1}, {"23:59:59 12/31/23", 0, 0, 2}}, {2}},
    };
    for (const Case &c : cases) {
        // Times are read first, and fromWrap works on the timed records.
        const QList<TimedRecord> kept = LogGraphData::fromWrap(LogGraphData::readTimes(logOf(c.rows)).records);
        QList<float> sp;
        for (const TimedRecord &r : kept)
            sp.append(r.record.Values[R::SP]);
        EXPECT_EQ(sp, c.keptSp);
    }
}

// A new event starts when the gap to the previous record exceeds the rate plus one second.
TEST(EventLog, GroupsByRatePlusOneSecond)
{
    // The gaps are 5, 5, 6, 7 and 6 s, then many hours, then 5 s across midnight.
    const TqnLog log = logOf({{"10:00:00 01/02/24"}, {"10:00:05 01/02/24"}, {"10:00:10 01/02/24"},
                              {"10:00:16 01/02/24"}, {"10:00:23 01/02/24"}, {"10:00:29 01/02/24"},
                              {"23:59:58 01/02/24"}, {"00:00:03 01/03/24"}});
    const QList<TimedRecord> records = LogGraphData::readTimes(log).records;
    // rate 5: gaps 5, 5, 6 join; 7 starts a new event; 6 joins; midnight gap of 5 s joins.
    EXPECT_EQ(eventSizes(LogGraphData::groupEvents(records, 5)), QList<int>({4, 2, 2}));
    // At rate 4 the limit is 5 s: the first two gaps of 5 join three records; the gaps of 6, 7 and
    // 6 leave 10:00:16, 10:00:23 and 10:00:29 alone; the pair across midnight joins.
    EXPECT_EQ(eventSizes(LogGraphData::groupEvents(records, 4)), QList<int>({3, 1, 1, 1, 2}));
    // No records give no events.
    EXPECT_TRUE(LogGraphData::groupEvents({}, 5).isEmpty());
}
