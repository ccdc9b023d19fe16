// SPDX-License-Identifier: GPL-2.0-or-later
// A small settings file of lines "name=value", held in memory as an ordered list (the monitor's
// "procmeterprops.spf", "posnmeterprops.spf" and "UserRegs.spf"). Keys are matched without
// regard to letter case; a set of an unknown key appends it. Saves are atomic.
//
// Typed reads take booleans as "-1", "1", "True" (true) and "0", "False" (false), numbers with
// "." as decimal point, colours as signed decimal integers. A value that is present but cannot
// be read leaves the caller's default in place and its key is remembered in badKeys(), so a
// screen can say once which values of a file it ignored.
#pragma once

#include <QString>
#include <QStringList>

class TqnMeterSettings
{
public:
    /// Reads the file; false with the reason in `error` when it cannot be opened (the list is
    /// then empty). Lines without "=" are ignored.
    bool load(const QString &path, QString *error = nullptr);
    /// Writes every entry in order, atomically.
    bool save(const QString &path, QString *error = nullptr) const;

    bool contains(const QString &key) const;
    QString value(const QString &key) const;
    void setValue(const QString &key, const QString &value);
    void clear() { m_entries.clear(); }
    QStringList lines() const;

    /// Typed reads; `fallback` when the key is missing or its value cannot be read.
    bool boolValue(const QString &key, bool fallback) const;
    double numberValue(const QString &key, double fallback) const;
    int intValue(const QString &key, int fallback) const;

    /// Typed writes: booleans as "-1"/"0" or as "True"/"False", numbers in the general format
    /// with up to 15 significant digits and "." as decimal point.
    void setBool(const QString &key, bool value, bool asWord = false);
    void setNumber(const QString &key, double value);
    void setInt(const QString &key, int value);

    /// Keys whose value a typed read could not use since the last clearBadKeys().
    const QStringList &badKeys() const { return m_badKeys; }
    void clearBadKeys() { m_badKeys.clear(); }
    /// Remembers a key whose value a caller found unusable.
    void noteBad(const QString &key) const;

    static QString numberText(double value);

private:
    int indexOf(const QString &key) const;

    struct Entry
    {
        QString key;
        QString value;
    };
    QList<Entry> m_entries;
    mutable QStringList m_badKeys;
};
