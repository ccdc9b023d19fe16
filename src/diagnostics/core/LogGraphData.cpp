// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/core/LogGraphData.h"

#include "diagnostics/core/LogTimestampReader.h"
#include "foundation/TqnLog.h"

#include <algorithm>

namespace {
using R = TLogRecord;

struct Curve
{
    AnalysisSeries LogSeries::*series;
    int value;      ///< record value index; -1: the chosen flow
    int markerStep; ///< data log markers
};

const Curve kCurves[] = {
    {&LogSeries::sp, R::SP, 18},          {&LogSeries::pv, R::PV, 20},
    {&LogSeries::position, R::Pos, 25},   {&LogSeries::command, R::Cmd, 32},
    {&LogSeries::aux, R::Aux, 35},        {&LogSeries::upstream, R::P1, 15},
    {&LogSeries::downstream, R::P2, 15},  {&LogSeries::flow, -1, 20},
    {&LogSeries::temperature, R::Temp, 15}, {&LogSeries::discrete, R::Acc, 20},
};

// Data log: the lines with markers on every n-th record. Event: the points only (no line).
void draw(const QList<TimedRecord> &records, bool gasFlow, bool markers, LogSeries &out)
{
    for (const Curve &c : kCurves)
        (out.*c.series).reserve(static_cast<int>(records.size()), !markers);
    int sample = 0;
    for (const TimedRecord &r : records) {
        ++sample;
        const double x = static_cast<double>(r.time.toMSecsSinceEpoch());
        for (const Curve &c : kCurves) {
            const int index = c.value >= 0 ? c.value : (gasFlow ? R::FlowW : R::FlowQ);
            if (markers)
                (out.*c.series).add(x, r.record.Values[index], AnalysisSeries::markedFromOne(sample, c.markerStep));
            else
                (out.*c.series).addMarker(QPointF(x, r.record.Values[index]));
        }
    }
}
} // namespace

LogSeries::LogSeries()
    : sp(QStringLiteral("SP")), pv(QStringLiteral("PV")), aux(QStringLiteral("Aux")),
      position(QStringLiteral("Position")), command(QStringLiteral("Command")),
      upstream(QStringLiteral("Upstream")), downstream(QStringLiteral("Downstream")),
      flow(QStringLiteral("Flow")), temperature(QStringLiteral("Temperature")), discrete(QStringLiteral("Discrete"))
{
}

QList<const AnalysisSeries *> LogSeries::all() const
{
    return {&sp, &pv, &aux, &position, &command, &upstream, &downstream, &flow, &temperature, &discrete};
}

void LogSeries::clear()
{
    for (const Curve &c : kCurves)
        (this->*c.series).clear();
}

LogFlowChoice LogGraphData::chooseFlow(const TqnLog &log)
{
    double liquid = 0;
    double gas = 0;
    for (const TLogRecord &r : log.Records()) {
        liquid = std::max(liquid, double(r.Values[R::FlowQ]));
        gas = std::max(gas, double(r.Values[R::FlowW]));
    }
    LogFlowChoice choice;
    choice.gas = !(liquid >= gas);
    choice.unit = log.UnitText(choice.gas ? TqnLog::ufGasFlow : TqnLog::ufLiquidFlow);
    return choice;
}

TimedRecords LogGraphData::readTimes(const TqnLog &log)
{
    TimedRecords out;
    out.records.reserve(log.Count());
    LogTimestampReader reader(log.EuroTime());
    int number = 0;
    for (const TLogRecord &r : log.Records()) {
        ++number;
        const QString text = r.TimestampText();
        const QDateTime time = reader.read(text);
        if (!time.isValid()) {
            out.stopRecord = number;
            out.stopReason = QStringLiteral("the timestamp \"%1\" is no date and time, month or day first").arg(text);
            break;
        }
        out.records.append({r, time});
    }
    out.dayFirst = reader.dayFirst();
    return out;
}

void LogGraphData::drawDataLog(const QList<TimedRecord> &records, bool gasFlow, LogSeries &out)
{
    draw(records, gasFlow, true, out);
}

void LogGraphData::drawEvent(const QList<TimedRecord> &event, bool gasFlow, LogSeries &out)
{
    draw(event, gasFlow, false, out);
}

QList<TimedRecord> LogGraphData::fromWrap(const QList<TimedRecord> &records)
{
    for (int i = 1; i < records.size(); ++i)
        if (LogTimestampReader::clockSeconds(records.at(i).time) < LogTimestampReader::clockSeconds(records.at(i - 1).time))
            return records.mid(i);
    return records;
}

QList<QList<TimedRecord>> LogGraphData::groupEvents(const QList<TimedRecord> &records, int rateSeconds)
{
    QList<QList<TimedRecord>> events;
    qint64 previous = 0;
    for (const TimedRecord &r : records) {
        const qint64 now = LogTimestampReader::clockSeconds(r.time);
        if (events.isEmpty() || now - previous > qint64(rateSeconds) + 1)
            events.append(QList<TimedRecord>());
        events.last().append(r);
        previous = now;
    }
    return events;
}
