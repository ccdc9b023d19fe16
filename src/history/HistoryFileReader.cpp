// SPDX-License-Identifier: GPL-2.0-or-later
#include "history/HistoryFileReader.h"

#include "device/TqnDeviceCfg.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"
#include "history/HistoryFigures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
/// Slot of the firmware version (VER_NUM) in the valve data of signatures and logs.
constexpr int kFirmwareSlot = 16;

// Gives the event's time in UTC. It uses the eight-digit and six-digit stamp "digits@digits"
// anywhere in the file name, read as local time. It falls back to the file's last change when
// there is no stamp, or when the stamp is not a real time (for example a month of 13, which fails
// isValid).
QDateTime timeOf(const QFileInfo &info)
{
    // Static, so the pattern is compiled once per process; it is not anchored, and the first match
    // in the name is used.
    static const QRegularExpression stamp(QStringLiteral("(\\d{8})@(\\d{6})"));
    const QRegularExpressionMatch m = stamp.match(info.fileName());
    if (m.hasMatch()) {
        // fromString without a time spec yields local time, which is why the result is converted
        // with toUTC before it is returned.
        const QDateTime local = QDateTime::fromString(m.captured(1) + m.captured(2), QStringLiteral("yyyyMMddHHmmss"));
        if (local.isValid())
            return local.toUTC();
    }
    return info.lastModified().toUTC();
}
} // namespace

// Decided by the suffix alone, case ignored ("X.SIG" is a signature); the file's content is never
// looked at, and any other suffix gives an empty string.
QString HistoryFileReader::kindOf(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == u"kct")
        return QString::fromLatin1(HistoryEvent::kConfiguration);
    if (ext == u"ana" || ext == u"sig")
        return QString::fromLatin1(HistoryEvent::kSignature);
    if (ext == u"lgr")
        return QString::fromLatin1(HistoryEvent::kDataLog);
    if (ext == u"evt")
        return QString::fromLatin1(HistoryEvent::kEventLog);
    return QString();
}

// The bytes kept in the event come from `content` when given; the loaders below still open `path`
// itself. On failure `event` may already be partly written (time, and for a configuration the
// valve), and `files` is only set on success.
bool HistoryFileReader::read(const QString &path, const QString &definitionsFolder, HistoryEvent &event, QString &error,
                             const QByteArray *content)
{
    const QFileInfo info(path);
    const QString ext = info.suffix().toLower();
    HistoryEvent::File file;
    file.name = info.fileName();
    file.type = ext;
    if (content) {
        file.content = *content;
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(path), f.errorString());
            return false;
        }
        file.content = f.readAll();
    }
    // The time is set before the kind is checked, so even a rejected file leaves its time in
    // `event`.
    event.time = timeOf(info);
    const QString kind = kindOf(path);
    if (kind == QLatin1String(HistoryEvent::kSignature)) {
        TqnSignature signature;
        if (!signature.LoadFromFile(path)) {
            // Only the first line of the loader's trimmed error is kept, so `error` stays one
            // line.
            error = QStringLiteral("%1: %2").arg(info.fileName(), signature.lastError().trimmed().section(u'\n', 0, 0));
            return false;
        }
        event.valve.tag = signature.Tag().trimmed();
        event.valve.firmware = signature.ValveData(kFirmwareSlot).trimmed();
        event.figures = HistoryFigures::signature(signature);
        // A summary the caller set beforehand is kept; the point count is only appended when
        // filling an empty one.
        if (event.summary.isEmpty())
            event.summary = signature.Description().trimmed() + QStringLiteral(", %1 points").arg(signature.Count());
    } else if (kind == QLatin1String(HistoryEvent::kDataLog) || kind == QLatin1String(HistoryEvent::kEventLog)) {
        TqnLog log;
        if (!log.LoadFromFile(path)) {
            error = QStringLiteral("%1: %2").arg(info.fileName(), log.lastError().trimmed().section(u'\n', 0, 0));
            return false;
        }
        event.valve.tag = log.Tag().trimmed();
        event.valve.firmware = log.ValveData(kFirmwareSlot).trimmed();
        event.figures = HistoryFigures::log(log);
        if (event.summary.isEmpty())
            event.summary = log.Description().trimmed() + QStringLiteral(", %1 records").arg(log.Count());
    } else if (kind == QLatin1String(HistoryEvent::kConfiguration)) {
        // The definitions folder must be set before LoadTable, because the table's register names
        // come from it.
        TqnDeviceCfg table{QString()};
        table.SetFolders(definitionsFolder, QString());
        table.TableFile = path;
        table.LoadTable();
        // A table that loads no lines at all is taken as not being a configuration.
        if (table.Lines.isEmpty()) {
            error = QStringLiteral("%1: not a configuration table").arg(info.fileName());
            return false;
        }
        // Empty string for a register the table does not name, so a missing SERIAL_NO or TAG_NO
        // simply leaves that field empty.
        auto value = [&](const char *name) {
            const int i = table.IndexOfName(QString::fromLatin1(name));
            return i < 0 ? QString() : table.GetValue(i).trimmed();
        };
        event.valve.serial = value("SERIAL_NO");
        event.valve.tag = value("TAG_NO");
        event.valve.model = table.Model.trimmed();
        event.valve.firmware = table.Version.trimmed();
        if (event.valve.tag.isEmpty() && event.valve.serial.isEmpty()) {
            // without its definition a table names no registers: the tag folder it is kept in
            event.valve.tag = info.dir().dirName();
        }
        event.figures = HistoryFigures::configuration(table);
        if (event.summary.isEmpty())
            event.summary = QStringLiteral("%1 %2, %3 registers").arg(table.Model, table.Version).arg(table.Lines.size());
    } else {
        error = QStringLiteral("%1: not a file the history reads (.kct, .ana, .sig, .lgr, .evt)").arg(info.fileName());
        return false;
    }
    // The event ends with exactly this one file, replacing any files it held.
    event.files = {file};
    return true;
}
