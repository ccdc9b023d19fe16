// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/core/InstallationList.h"

#include "foundation/Globals.h"
#include "foundation/TextFile.h"
#include "foundation/TqnPellorin.h"

const QString InstallationList::kValveModels = QStringLiteral("ValveModels.txt");
const QString InstallationList::kTrimTypes = QStringLiteral("TrimTypes.txt");
const QString InstallationList::kPackStyles = QStringLiteral("PackStyles.txt");
const QString InstallationList::kActuatorSizes = QStringLiteral("Actsizes.txt");

namespace {
const QString kOther = QStringLiteral("Other");
} // namespace

QStringList InstallationList::entries(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u';'))
            continue;
        // The entry is the text before the first "=": "2x3 = 14.5" gives "2x3", and a line "=5"
        // gives an empty entry, which is skipped.
        const QString entry = t.section(u'=', 0, 0).trimmed();
        if (!entry.isEmpty() && !out.contains(entry))
            out << entry;
    }
    // Removing every "Other" and then appending one puts it last exactly once: lines "A=1", ";x",
    // "Other", "B", "A=2" give A, B, Other.
    out.removeAll(kOther);
    out << kOther;
    return out;
}

QStringList InstallationList::load(const QString &fileName, QString *error, const QString &folder)
{
    // The folder is joined to the file name as is, so it must end with a separator; with neither a
    // folder nor a settings object the bare file name is used.
    const QString where = !folder.isEmpty() ? folder : (Pellorin ? Pellorin->ProgramFolder : QString());
    QStringList lines;
    QString reason;
    if (!TextFile::readLines(where + fileName, lines, &reason)) {
        if (error)
            *error = QStringLiteral("The list file %1 cannot be read (%2); its list offers \"Other\" only.").arg(fileName, reason);
        return {kOther};
    }
    // A successful load clears `error`, so a reused string does not keep an earlier reason.
    if (error)
        error->clear();
    return entries(lines);
}
