// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/InstallationFiles.h"

#include "foundation/Globals.h"
#include "foundation/TextFile.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"

#include <QFile>
#include <QFileInfo>

namespace {
struct Expected
{
    const char *name;
    const char *without; ///< what the program lacks without the file
};

constexpr Expected kFiles[] = {
    {"Strings.txt", "messages are shown without their texts"},
    {"TextMap.txt", "operations log entries carry only their keys"},
    {"LabelFile.TXT", "reports show registers without their labels"},
};

bool readable(const QString &path)
{
    QFile f(path);
    return QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly);
}
} // namespace

QStringList InstallationFiles::MissingMessages(const QString &programFolder)
{
    QStringList out;
    for (const Expected &e : kFiles) {
        const QString name = QString::fromLatin1(e.name);
        if (readable(programFolder + name))
            continue;
        out << QStringLiteral("Installation file \"%1\" is missing or cannot be read (folder %2): %3.")
                   .arg(name, programFolder, QString::fromLatin1(e.without));
    }
    return out;
}

QString InstallationFiles::ReportMissing()
{
    if (!Pellorin)
        return {};
    const QStringList messages = MissingMessages(Pellorin->ProgramFolder);
    if (messages.isEmpty())
        return {};
    QStringList names;
    for (const QString &m : messages) {
        names << m.section(u'"', 1, 1);
        if (NotificationLog) {
            // a log key ends at its first "=" and its stamp starts at the first "["
            QString key = TextFile::oneLine(m);
            key.replace(u'=', u'_').replace(u'[', u'(').replace(u']', u')');
            NotificationLog->AddEntry(key);
        }
    }
    return QStringLiteral("Missing installation files: %1 (see the application log)").arg(names.join(QStringLiteral(", ")));
}
