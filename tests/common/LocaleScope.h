// SPDX-License-Identifier: GPL-2.0-or-later
// The program's default locale set for the life of a scope, then the previous one again: a
// test can act as a workstation with another number format.
#pragma once

#include <QLocale>
#include <QString>

class LocaleScope
{
public:
    explicit LocaleScope(const QLocale &locale) : m_saved(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }
    LocaleScope(const LocaleScope &) = delete;
    LocaleScope &operator=(const LocaleScope &) = delete;

    /// A decimal-comma workstation ("12,5"; "." groups thousands).
    static QLocale decimalComma() { return QLocale(QLocale::German, QLocale::Germany); }

    /// A number written with "." as a user of `locale` types or sees it ("3.5" is "3,5" on a
    /// decimal-comma workstation); screens follow the user's locale, tests are written in ".".
    static QString shown(const QString &cText, const QLocale &locale = QLocale())
    {
        QString out = cText;
        out.replace(u'.', locale.decimalPoint());
        return out;
    }

private:
    QLocale m_saved;
};
