// SPDX-License-Identifier: GPL-2.0-or-later
// What the log graphs draw of a data log or an event log.
//
// Flow: over all records the largest liquid flow and the largest gas flow (both from 0); the
// graphs show liquid flow when its largest value is at least the gas flow's, else gas flow.
//
// Records are placed on the time axis by their timestamps (LogTimestampReader); a record whose
// timestamp cannot be read ends the plot there: the records before it are kept, `stopRecord`
// tells which record (from 1) stopped it and `stopReason` why.
//
// Event logs: the records are put in time order (at the first record earlier than its
// predecessor the device's buffer wrapped: the records before it are dropped, the rest keeps the
// file order) and grouped into events: a record starts a new event when more than rate + 1
// seconds passed since the previous record.
#pragma once

#include "diagnostics/core/AnalysisSeries.h"
#include "foundation/TLogRecord.h"

#include <QDateTime>
#include <QList>

class TqnLog;

struct LogFlowChoice
{
    bool gas = false;
    QString unit;
};

/// A record with the time read from its timestamp.
struct TimedRecord
{
    TLogRecord record;
    QDateTime time;
};

struct TimedRecords
{
    QList<TimedRecord> records;
    bool dayFirst = false;
    int stopRecord = 0; ///< 0: every record was read
    QString stopReason;
};

/// The ten curves of the log graphs ("SP", "PV", "Aux", "Position", "Command", "Upstream",
/// "Downstream", "Flow", "Temperature", "Discrete"); x is the record's clock time in milliseconds
/// since the epoch, read as UTC (the device clock keeps no daylight saving).
struct LogSeries
{
    LogSeries();

    AnalysisSeries sp, pv, aux, position, command, upstream, downstream, flow, temperature, discrete;

    QList<const AnalysisSeries *> all() const;
    void clear();
};

class LogGraphData
{
public:
    static LogFlowChoice chooseFlow(const TqnLog &log);
    /// Reads the timestamps of all records (up to the first unreadable one).
    static TimedRecords readTimes(const TqnLog &log);
    /// The data log curves, with their markers.
    static void drawDataLog(const QList<TimedRecord> &records, bool gasFlow, LogSeries &out);
    /// Adds the records of one event as points only (the markers; the lines stay empty).
    static void drawEvent(const QList<TimedRecord> &event, bool gasFlow, LogSeries &out);
    /// Keeps the records from the buffer's wrap on.
    static QList<TimedRecord> fromWrap(const QList<TimedRecord> &records);
    /// Groups records into events by the logging rate (seconds).
    static QList<QList<TimedRecord>> groupEvents(const QList<TimedRecord> &records, int rateSeconds);
};
