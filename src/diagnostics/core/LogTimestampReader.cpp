// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/core/LogTimestampReader.h"

#include <QRegularExpression>

QDateTime LogTimestampReader::parse(const QString &text, bool swapDayMonth)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2}):(\\d{1,2})\\s+(\\d{1,2})/(\\d{1,2})/(\\d{2})\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return {};
    int month = m.captured(4).toInt();
    int day = m.captured(5).toInt();
    if (swapDayMonth)
        std::swap(month, day);
    const int yy = m.captured(6).toInt();
    const QDate date(yy < 70 ? 2000 + yy : 1900 + yy, month, day);
    const QTime time(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    // the device clock keeps no daylight saving: a plain clock time, whatever the zone here
    return QDateTime(date, time, Qt::UTC);
}

QDateTime LogTimestampReader::read(const QString &text)
{
    QDateTime result = parse(text, m_euroTime != m_dayFirst);
    if (result.isValid() || m_dayFirst)
        return result;
    m_dayFirst = true;
    return parse(text, m_euroTime != m_dayFirst);
}

qint64 LogTimestampReader::clockSeconds(const QDateTime &time)
{
    return QDateTime(time.date(), time.time(), Qt::UTC).toSecsSinceEpoch();
}
