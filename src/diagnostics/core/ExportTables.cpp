// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/core/ExportTables.h"

#include "foundation/TextFile.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"

#include <charconv>

namespace {
// Appends "%1.4f" of the value; to_chars rounds exactly as printf does, without its locale
// and parsing overhead (an export formats up to a million values).
void appendValue(QString &line, float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::fixed, 4);
    if (result.ec == std::errc())
        line += QLatin1String(buffer, result.ptr - buffer);
    else
        line += QString::asprintf("%1.4f", static_cast<double>(value));
}

constexpr int kSignatureOrder[] = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr qsizetype kTimestampChars = 17;
} // namespace

const QString &ExportTables::signatureHeader()
{
    static const QString header = QStringLiteral("Time\tAcc\tPort1\tPort2\tCmd\tPos\tTemp\tP1\tP2\tFlowQ\tFlowW\tAux");
    return header;
}

const QString &ExportTables::logHeader()
{
    static const QString header =
        QStringLiteral("Timestamp\tAcc\tPort1\tPort2\tCmd\tPos\tTemp\tP1\tP2\tFlowQ\tFlowW\tAux\tSP\tPV");
    return header;
}

QString ExportTables::formatValue(float value)
{
    QString text;
    appendValue(text, value);
    return text;
}

QStringList ExportTables::signatureLines(const TqnSignature &signature)
{
    QStringList lines;
    lines.reserve(signature.Count() + 1);
    lines.append(signatureHeader());
    for (const TSignaturePoint &point : signature.Points()) {
        QString line;
        line.reserve(12 * 12);
        for (int index : kSignatureOrder) {
            if (!line.isEmpty())
                line += u'\t';
            appendValue(line, point.Values[index]);
        }
        lines.append(line);
    }
    return lines;
}

QStringList ExportTables::logLines(const TqnLog &log)
{
    QStringList lines;
    lines.reserve(log.Count() + 1);
    lines.append(logHeader());
    for (const TLogRecord &record : log.Records()) {
        // the stamp is the device's text: a TAB or line break in it must not add a column or a line
        QString line = TextFile::oneLine(record.TimestampText().left(kTimestampChars));
        line.reserve(14 * 12);
        for (float value : record.Values) {
            line += u'\t';
            appendValue(line, value);
        }
        lines.append(line);
    }
    return lines;
}

QString ExportTables::title(bool log)
{
    return log ? QStringLiteral("Pellorin XP Log Export") : QStringLiteral("Pellorin XP Signature Export");
}
