// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/TqnConfgmgt.h"

#include "foundation/Globals.h"
#include "foundation/TextFile.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"

#include <QFile>

namespace {
/// A line of the mark file as a boolean: "0" and "false" are clear, any other whole number and
/// "true" are set, anything else is clear.
bool lineAsBoolean(const QString &line)
{
    const QString t = line.trimmed();
    if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok && v != 0;
}
} // namespace

TqnConfgmgt::TqnConfgmgt(int count, const QString &name, const QString &folder)
    : Name(name), m_folder(folder)
{
    if (m_folder.isEmpty() && Pellorin)
        m_folder = Pellorin->ProgramFolder;
    Marks = QList<bool>(qMax(0, count), false);
    Load();
}

TqnConfgmgt::~TqnConfgmgt()
{
    if (QFile::exists(FileName()))
        QFile::remove(FileName());
}

QString TqnConfgmgt::FileName() const { return m_folder + Name + QStringLiteral(".cfg"); }

void TqnConfgmgt::SetMark(int index, bool value)
{
    if (index < 0 || index >= Marks.size())
        return;
    if (value)
        ++MarkCount;
    else if (MarkCount > 0)
        --MarkCount;
    Marks[index] = value;
    persist();
}

void TqnConfgmgt::Load()
{
    if (!QFile::exists(FileName()))
        return;
    QStringList lines;
    if (!TextFile::readLines(FileName(), lines))
        return;
    for (int i = 0; i < lines.size(); ++i)
        SetMark(i, lineAsBoolean(lines.at(i)));
}

void TqnConfgmgt::persist()
{
    if (MarkCount > 0) {
        QStringList lines;
        for (bool m : std::as_const(Marks))
            lines << (m ? QStringLiteral("-1") : QStringLiteral("0"));
        QString error;
        if (!TextFile::writeLines(FileName(), lines, &error) && NotificationLog)
            NotificationLog->AddEntry(TextFile::oneLine(error) + QStringLiteral("\r\nin TqnConfgmgt\r\nin SetMark"));
    } else if (QFile::exists(FileName())) {
        QFile::remove(FileName());
    }
}
