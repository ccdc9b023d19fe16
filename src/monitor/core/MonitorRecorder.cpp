// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/core/MonitorRecorder.h"

#include "foundation/SafeSave.h"

#include <QDateTime>
#include <QLocale>

bool MonitorRecorder::start(const QString &path, const QStringList &columns, QString *error)
{
    // Any earlier recording is closed first, so m_file can be reopened on the new path.
    stop();
    // A recording grows as it runs: it is written in place, by the save rule's checks.
    if (!SafeSave::openStream(m_file, path, error))
        return false;
    QStringList header{QStringLiteral("Time")};
    for (const QString &c : columns)
        header << field(c);
    // The column count is fixed here; append() writes exactly this many value fields per row.
    m_columns = static_cast<int>(columns.size());
    m_rows = 0;
    const QByteArray line = header.join(u',').toUtf8() + '\n';
    // A short write or a failed flush closes the file and returns false, leaving what was already
    // written on disk.
    if (m_file.write(line) != line.size() || !m_file.flush()) {
        if (error)
            *error = m_file.errorString();
        stop();
        return false;
    }
    return true;
}

bool MonitorRecorder::append(const QList<std::optional<double>> &values, QString *error)
{
    if (!m_file.isOpen())
        return false;
    // The time stamp is local time.
    QStringList fields{QDateTime::currentDateTime().toString(Qt::ISODateWithMs)};
    for (int i = 0; i < m_columns; ++i) {
        // Missing trailing values become empty fields, and values beyond the column count are
        // dropped.
        const std::optional<double> v = i < values.size() ? values[i] : std::nullopt;
        // The C locale always uses "." as the decimal point; with 'g' and 15 digits, 0.1 is
        // written as "0.1" and 1e20 as "1e+20".
        fields << (v ? QLocale::c().toString(*v, 'g', 15) : QString());
    }
    const QByteArray line = fields.join(u',').toUtf8() + '\n';
    if (m_file.write(line) != line.size() || !m_file.flush()) {
        if (error)
            *error = m_file.errorString();
        stop();
        return false;
    }
    // Only data rows are counted, not the header.
    ++m_rows;
    return true;
}

void MonitorRecorder::stop()
{
    if (m_file.isOpen())
        m_file.close();
}

QString MonitorRecorder::field(const QString &text)
{
    // Example: `a,b` becomes `"a,b"`, and `say "hi"` becomes `"say ""hi"""`.
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}
