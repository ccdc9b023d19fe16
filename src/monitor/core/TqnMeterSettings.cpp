// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/core/TqnMeterSettings.h"

#include "foundation/TextFile.h"

#include <QLocale>

#include <cmath>

bool TqnMeterSettings::load(const QString &path, QString *error)
{
    // The list is emptied before reading, so a failed read leaves it empty.
    m_entries.clear();
    QStringList lines;
    if (!TextFile::readLines(path, lines, error))
        return false;
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        // eq <= 0 skips lines without "=" and lines that begin with "=", which would have an empty
        // key.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // The value is everything after the first "=", so it may contain "="; for example, " Max =
        // 5=6 " gives key "Max" and value "5=6".
        const QString value = line.mid(eq + 1).trimmed();
        const int at = indexOf(key);
        // A repeated key, compared without regard to case, replaces the earlier value and keeps
        // the first line's position and spelling, so each key appears once.
        if (at >= 0)
            m_entries[at].value = value;
        else
            m_entries.append({key, value});
    }
    return true;
}

bool TqnMeterSettings::save(const QString &path, QString *error) const
{
    return TextFile::writeLines(path, lines(), error);
}

QStringList TqnMeterSettings::lines() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.key + u'=' + TextFile::oneLine(e.value);
    return out;
}

int TqnMeterSettings::indexOf(const QString &key) const
{
    // A linear search in which the first case-insensitive match wins; load() and setValue() never
    // append a key that is already present.
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TqnMeterSettings::contains(const QString &key) const { return indexOf(key) >= 0; }

QString TqnMeterSettings::value(const QString &key) const
{
    const int at = indexOf(key);
    // A missing key gives a null string, so contains() is needed to tell it apart from a present
    // empty value.
    return at < 0 ? QString() : m_entries[at].value;
}

void TqnMeterSettings::setValue(const QString &key, const QString &value)
{
    const int at = indexOf(key);
    // An existing key keeps its position and the spelling it was first stored with; only its value
    // changes.
    if (at >= 0)
        m_entries[at].value = value;
    else
        m_entries.append({key, value});
}

// The method is const and the list is mutable, so the const typed reads can record failures; a key
// is recorded once, whatever its case.
void TqnMeterSettings::noteBad(const QString &key) const
{
    if (!m_badKeys.contains(key, Qt::CaseInsensitive))
        m_badKeys << key;
}

bool TqnMeterSettings::boolValue(const QString &key, bool fallback) const
{
    const int at = indexOf(key);
    if (at < 0)
        return fallback;
    const QString v = m_entries[at].value;
    // "-1", "1" and "0" must match exactly, while the words ignore case: "TRUE" reads as true, and
    // "yes" is recorded as bad and gives the fallback.
    if (v == u"-1" || v == u"1" || v.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (v == u"0" || v.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    noteBad(key);
    return fallback;
}

double TqnMeterSettings::numberValue(const QString &key, double fallback) const
{
    const int at = indexOf(key);
    if (at < 0)
        return fallback;
    bool ok = false;
    // The C locale fixes "." as the decimal point whatever the user's locale, so "1,5" fails;
    // non-finite results are rejected too.
    const double v = QLocale::c().toDouble(m_entries[at].value, &ok);
    if (!ok || !std::isfinite(v)) {
        noteBad(key);
        return fallback;
    }
    return v;
}

int TqnMeterSettings::intValue(const QString &key, int fallback) const
{
    const int at = indexOf(key);
    if (at < 0)
        return fallback;
    bool ok = false;
    // Base 10 only, so "0x10" fails, as does a value outside the int range; negative colour
    // numbers such as -16777201 read normally.
    const int v = m_entries[at].value.toInt(&ok, 10);
    if (!ok) {
        noteBad(key);
        return fallback;
    }
    return v;
}

void TqnMeterSettings::setBool(const QString &key, bool value, bool asWord)
{
    if (asWord)
        setValue(key, value ? QStringLiteral("True") : QStringLiteral("False"));
    else
        setValue(key, value ? QStringLiteral("-1") : QStringLiteral("0"));
}

QString TqnMeterSettings::numberText(double value)
{
    // 15 significant digits in the general format: 0.1 gives "0.1" and 1000000000 gives
    // "1000000000".
    return QLocale::c().toString(value, 'g', 15);
}

void TqnMeterSettings::setNumber(const QString &key, double value) { setValue(key, numberText(value)); }

void TqnMeterSettings::setInt(const QString &key, int value) { setValue(key, QString::number(value)); }
