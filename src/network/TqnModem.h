// SPDX-License-Identifier: GPL-2.0-or-later
// The modem library and the modem chosen for a port. The library is a folder of small
// description files ("*.mdm"), one per modem model, each a list of "Key=Value" lines with at
// least "Manufacturer" and "Model" (and what the maker documents: init string, dial prefix,
// hang-up string, top speed). The configurator only stores the choice; it never dials.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TqnModem
{
public:
    struct Entry
    {
        QString manufacturer;
        QString name;
        QString file; ///< the description file's path
    };

    /// Reads every description file of the folder. Files without a manufacturer or a model are
    /// skipped; answers the number of modems listed.
    int LoadLibrary(const QString &folder);
    const QList<Entry> &library() const { return m_library; }
    /// Distinct manufacturer names, sorted (letter case ignored).
    QStringList Manufacturers() const;
    /// The manufacturer's modem names, sorted (letter case ignored).
    QStringList ModemsOf(const QString &manufacturer) const;
    /// The library entry of a manufacturer and modem; nullptr when none.
    const Entry *find(const QString &manufacturer, const QString &name) const;

    // --- the choice ---------------------------------------------------------------------------
    QString Manufacturer;
    QString Name;
    QString DetailFile;
    /// The chosen modem's description lines ("Key=Value").
    QStringList Details;

    /// Stores the choice and loads its description. False (the choice stored, Details empty)
    /// when the description file cannot be read.
    bool Select(const QString &manufacturer, const QString &name, const QString &detailFile);
    /// No modem: name "None", manufacturer and file "N/A".
    void SelectNone();
    /// A value of the chosen modem's description (key case ignored); empty when absent.
    QString detail(const QString &key) const;

private:
    QList<Entry> m_library;
};
