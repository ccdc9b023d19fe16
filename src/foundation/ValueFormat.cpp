// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/ValueFormat.h"

#include <cmath>

namespace {
QString nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// "1.2345E+07" style from printf's "%.*E" ("1.2345E+07" -> mantissa and exponent).
void scientificParts(double value, int digits, QString &mantissa, int &exponent)
{
    const QString text = QString::asprintf("%.*E", std::max(0, digits - 1), value);
    const qsizetype e = text.indexOf(u'E');
    mantissa = text.left(e);
    exponent = text.mid(e + 1).toInt();
}

QString exponentText(int exponent)
{
    return QStringLiteral("E") + (exponent < 0 ? u'-' : u'+')
           + QString::number(std::abs(exponent)).rightJustified(3, u'0');
}

QString groupThousands(const QString &fixedText)
{
    const bool negative = fixedText.startsWith(u'-');
    const QString body = negative ? fixedText.mid(1) : fixedText;
    const qsizetype point = body.indexOf(u'.');
    QString integer = point < 0 ? body : body.left(point);
    const QString rest = point < 0 ? QString() : body.mid(point);
    for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
        integer.insert(i, u',');
    return (negative ? QStringLiteral("-") : QString()) + integer + rest;
}
} // namespace

QString ValueFormat::general(double value, int precision)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    if (precision <= 0 || precision > 18)
        precision = 15;
    if (value == 0)
        return QStringLiteral("0");
    QString mantissa;
    int exponent = 0;
    scientificParts(value, precision, mantissa, exponent);
    if (exponent + 1 <= precision && std::fabs(value) >= 0.00001) {
        QString text = QString::asprintf("%.*f", std::max(0, precision - 1 - exponent), value);
        if (text.contains(u'.')) {
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
        }
        return text;
    }
    if (mantissa.contains(u'.')) {
        while (mantissa.endsWith(u'0'))
            mantissa.chop(1);
        if (mantissa.endsWith(u'.'))
            mantissa.chop(1);
    }
    return mantissa + exponentText(exponent);
}

QString ValueFormat::fourSigFig(float value)
{
    const QString text = general(static_cast<double>(value), 4);
    if (!std::isfinite(value))
        return text;
    const qsizetype e = text.indexOf(u'E');
    const qsizetype m = e < 0 ? text.size() : e;
    QString rebuilt = text.left(m);
    int digits = 0;
    for (QChar c : rebuilt) {
        if (c.isDigit())
            ++digits;
    }
    if (!rebuilt.contains(u'.') && digits < 4)
        rebuilt += u'.';
    while (digits < 4) {
        rebuilt += u'0';
        ++digits;
    }
    rebuilt += text.mid(m);
    // The fourth digit is shown to the nearest half unit.
    if ((!rebuilt.contains(u'.') || m >= 5) && m >= 1) {
        QChar &c = rebuilt[m - 1];
        if (c.isDigit())
            c = c > u'4' ? u'5' : u'0';
    }
    return rebuilt;
}

QString ValueFormat::fixed(double value, int precision, int decimals)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    decimals = std::clamp(decimals, 0, 18);
    if (value == 0)
        return QString::asprintf("%.*f", decimals, 0.0);
    QString mantissa;
    int exponent = 0;
    scientificParts(value, precision, mantissa, exponent);
    if (exponent + 1 > precision)
        return mantissa + exponentText(exponent);
    const double rounded = (mantissa + QStringLiteral("E") + QString::number(exponent)).toDouble();
    return QString::asprintf("%.*f", decimals, rounded);
}

QString ValueFormat::apply(const QString &format, Arg kind, qint64 i, double f, const QString &s, bool *ok)
{
    if (ok)
        *ok = false;
    QString out;
    bool used = false;
    for (qsizetype pos = 0; pos < format.size(); ++pos) {
        const QChar c = format[pos];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (pos + 1 < format.size() && format[pos + 1] == u'%') {
            out += u'%';
            ++pos;
            continue;
        }
        if (used)
            return {};
        used = true;
        ++pos;
        bool left = false;
        if (pos < format.size() && format[pos] == u'-') {
            left = true;
            ++pos;
        }
        int width = 0;
        while (pos < format.size() && format[pos].isDigit())
            width = std::min(width * 10 + format[pos++].digitValue(), 1000);
        int precision = -1;
        if (pos < format.size() && format[pos] == u'.') {
            ++pos;
            precision = 0;
            while (pos < format.size() && format[pos].isDigit())
                precision = std::min(precision * 10 + format[pos++].digitValue(), 1000);
        }
        if (pos >= format.size())
            return {};
        const QChar type = format[pos].toLower();
        QString field;
        if (type == u'd' || type == u'u' || type == u'x') {
            if (kind != Arg::Int)
                return {};
            const bool negative = i < 0 && type == u'd';
            const quint64 magnitude = negative ? 0 - static_cast<quint64>(i) : static_cast<quint64>(i);
            field = QString::number(magnitude, type == u'x' ? 16 : 10).toUpper();
            if (precision > 0)
                field = field.rightJustified(std::min(precision, 64), u'0');
            if (negative)
                field.prepend(u'-');
        } else if (type == u'f' || type == u'e' || type == u'g' || type == u'n') {
            if (kind != Arg::Float)
                return {};
            if (!std::isfinite(f)) {
                field = nonFinite(f);
            } else if (type == u'f' || type == u'n') {
                field = QString::asprintf("%.*f", std::min(precision < 0 ? 2 : precision, 18), f);
                if (type == u'n')
                    field = groupThousands(field);
            } else if (type == u'e') {
                QString mantissa;
                int exponent = 0;
                scientificParts(f, precision <= 0 ? 15 : std::min(precision, 18), mantissa, exponent);
                field = mantissa + exponentText(exponent);
            } else {
                field = general(f, precision <= 0 ? 15 : precision);
            }
        } else if (type == u's') {
            if (kind != Arg::Text)
                return {};
            field = precision >= 0 ? s.left(precision) : s;
        } else {
            return {};
        }
        out += left ? field.leftJustified(width, u' ') : field.rightJustified(width, u' ');
    }
    if (!used)
        return {};
    if (ok)
        *ok = true;
    return out;
}

QString ValueFormat::formatInt(const QString &format, qint64 value, bool *ok)
{
    return apply(format, Arg::Int, value, 0, {}, ok);
}

QString ValueFormat::formatFloat(const QString &format, double value, bool *ok)
{
    return apply(format, Arg::Float, 0, value, {}, ok);
}

QString ValueFormat::formatText(const QString &format, const QString &value, bool *ok)
{
    return apply(format, Arg::Text, 0, 0, value, ok);
}
