// SPDX-License-Identifier: GPL-2.0-or-later
// A recording of monitored values as CSV: a header line "Time" followed by the column names,
// then one line per row with the local time stamp (ISO 8601 with milliseconds) and the values
// in the general format with "." as decimal point (empty for a value not known yet). Rows are
// written as they come and flushed, so a recording cut short keeps every row written so far.
#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class MonitorRecorder
{
public:
    /// Creates (or replaces) the file and writes the header; false with the reason in `error`.
    bool start(const QString &path, const QStringList &columns, QString *error = nullptr);
    /// Appends one row; false (and the recording stopped) when the write fails.
    bool append(const QList<std::optional<double>> &values, QString *error = nullptr);
    void stop();
    bool active() const { return m_file.isOpen(); }
    qint64 rows() const { return m_rows; }
    QString path() const { return m_file.fileName(); }

    /// A CSV field: quoted when it holds a comma, a quote or a line break.
    static QString field(const QString &text);

private:
    QFile m_file;
    int m_columns = 0;
    qint64 m_rows = 0;
};
