// SPDX-License-Identifier: GPL-2.0-or-later
#include "network/TqnModem.h"

#include "foundation/TextFile.h"
#include "foundation/UnitCommon.h"

#include <QDir>

#include <algorithm>

namespace {
void sortCaseless(QStringList &list)
{
    std::sort(list.begin(), list.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}
} // namespace

int TqnModem::LoadLibrary(const QString &folder)
{
    m_library.clear();
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.mdm")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        QStringList lines;
        if (!TextFile::readLines(dir.filePath(file), lines))
            continue;
        Entry e;
        e.manufacturer = ValueOfKey(lines, QStringLiteral("Manufacturer")).trimmed();
        e.name = ValueOfKey(lines, QStringLiteral("Model")).trimmed();
        e.file = dir.filePath(file);
        if (e.manufacturer.isEmpty() || e.name.isEmpty())
            continue;
        m_library.append(e);
    }
    return static_cast<int>(m_library.size());
}

QStringList TqnModem::Manufacturers() const
{
    QStringList names;
    for (const Entry &e : m_library) {
        if (!names.contains(e.manufacturer, Qt::CaseInsensitive))
            names.append(e.manufacturer);
    }
    sortCaseless(names);
    return names;
}

QStringList TqnModem::ModemsOf(const QString &manufacturer) const
{
    QStringList names;
    for (const Entry &e : m_library) {
        if (e.manufacturer.compare(manufacturer, Qt::CaseInsensitive) == 0)
            names.append(e.name);
    }
    sortCaseless(names);
    return names;
}

const TqnModem::Entry *TqnModem::find(const QString &manufacturer, const QString &name) const
{
    for (const Entry &e : m_library) {
        if (e.manufacturer.compare(manufacturer, Qt::CaseInsensitive) == 0
            && e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

bool TqnModem::Select(const QString &manufacturer, const QString &name, const QString &detailFile)
{
    Manufacturer = manufacturer;
    Name = name;
    DetailFile = detailFile;
    Details.clear();
    return TextFile::readLines(detailFile, Details);
}

void TqnModem::SelectNone()
{
    Manufacturer = QStringLiteral("N/A");
    Name = QStringLiteral("None");
    DetailFile = QStringLiteral("N/A");
    Details.clear();
}

QString TqnModem::detail(const QString &key) const { return ValueOfKey(Details, key).trimmed(); }
