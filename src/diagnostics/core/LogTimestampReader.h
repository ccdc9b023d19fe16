// SPDX-License-Identifier: GPL-2.0-or-later
// Reads the timestamps of log records: "hh:nn:ss mm/dd/yy" (24-hour clock, two-digit year).
//
// A log marked "EuroTime" writes the day first; its day and month are swapped back before
// reading. When a text cannot be read month-first, the reader swaps day and month from then on
// (dayFirst() turns true, the graphs label their axes day-first) and tries once more; a second
// failure means the record cannot be placed on the time axis.
// Two-digit years 00-69 are 2000-2069, 70-99 are 1970-1999.
#pragma once

#include <QDateTime>
#include <QString>

class LogTimestampReader
{
public:
    explicit LogTimestampReader(bool euroTime) : m_euroTime(euroTime) {}

    /// The record's date and time as the device's clock wrote it, held as UTC (the clock keeps no
    /// time zone or daylight saving, so neither does the time read; every clock time exists
    /// once); invalid when unreadable even with day and month swapped.
    QDateTime read(const QString &text);
    /// True once a text has been read with day and month swapped.
    bool dayFirst() const { return m_dayFirst; }

    /// Month-first reading of the date "mm/dd/yy" and time "hh:nn:ss" (as UTC); invalid when no
    /// date.
    static QDateTime parse(const QString &text, bool swapDayMonth);
    /// Seconds since the epoch of the clock time as written (no time-zone or daylight shift), so
    /// gaps between records are the device's own.
    static qint64 clockSeconds(const QDateTime &time);

private:
    bool m_euroTime;
    bool m_dayFirst = false;
};
