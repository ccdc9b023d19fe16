// SPDX-License-Identifier: GPL-2.0-or-later
// A temporary copy of the shipped installation tree (data/Bin, User, Definitions, Templates),
// removed when the object goes. Tests run with its Bin folder as the program folder.
#pragma once

#include <QString>
#include <QTemporaryDir>

class InstallTree
{
public:
    /// Copies the shipped data tree into a new temporary folder.
    InstallTree();

    bool isValid() const { return m_dir.isValid(); }
    /// The root folder, with a trailing "/".
    QString root() const { return m_dir.path() + u'/'; }
    /// The program folder without a trailing separator (the working folder of the programs).
    QString binFolder() const { return m_dir.path() + QStringLiteral("/Bin"); }
    /// Path of a file below the root.
    QString path(const QString &relative) const { return root() + relative; }
    /// Writes a text file below the root (creating folders); CR LF line ends.
    void writeFile(const QString &relative, const QString &contents) const;
    /// Reads a text file below the root; empty when absent.
    QString readFile(const QString &relative) const;

    /// The repository's data folder.
    static QString sourceDataFolder();

private:
    QTemporaryDir m_dir;
};
