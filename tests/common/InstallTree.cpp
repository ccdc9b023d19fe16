// SPDX-License-Identifier: GPL-2.0-or-later
#include "InstallTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(from).relativeFilePath(src);
        const QString dst = to + u'/' + rel;
        if (QFileInfo(src).isDir())
            QDir().mkpath(dst);
        else if (!rel.endsWith(QStringLiteral(".keep")) && !rel.endsWith(QStringLiteral("CMakeLists.txt")))
            QFile::copy(src, dst);
    }
}
} // namespace

QString InstallTree::sourceDataFolder() { return QStringLiteral(PELLORIN_SOURCE_DIR "/data"); }

InstallTree::InstallTree()
{
    if (!m_dir.isValid())
        return;
    copyTree(sourceDataFolder(), m_dir.path());
    for (const char *dir : {"User", "Definitions", "Templates/Standard", "Bin/Network/Modems"})
        QDir().mkpath(m_dir.path() + u'/' + QString::fromLatin1(dir));
    // copied files are read-only when the source is; tests write into the tree
    QDirIterator it(m_dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::setPermissions(it.next(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void InstallTree::writeFile(const QString &relative, const QString &contents) const
{
    const QString p = path(relative);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QString text = contents;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
        f.write(text.toLatin1());
    }
}

QString InstallTree::readFile(const QString &relative) const
{
    QFile f(path(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll());
}
