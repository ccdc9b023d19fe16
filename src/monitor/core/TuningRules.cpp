// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/core/TuningRules.h"

#include "monitor/core/CommandCode.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

const QStringList &TuningRules::stepSizes()
{
    // Values::stepSize is an index into this list; the default of 1 selects "1".
    static const QStringList sizes = {QStringLiteral("0.1"), QStringLiteral("1"),  QStringLiteral("5"),
                                      QStringLiteral("10"),  QStringLiteral("25"), QStringLiteral("100")};
    return sizes;
}

double TuningRules::stepOf(int index)
{
    // An out-of-range index, such as 6 read from a file, gives a step of 0.
    if (index < 0 || index >= stepSizes().size())
        return 0;
    return stepOfText(stepSizes().at(index));
}

double TuningRules::stepOfText(const QString &text)
{
    bool ok = false;
    // Parsed in the C locale, so "0.1" reads the same everywhere; unreadable text gives 0.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? v : 0;
}

int TuningRules::boxCode(bool manual, double value, double min, double max)
{
    if (manual)
        return CommandCode::fromPercent(value);
    // Relative to the low end, as the monitor's setpoint: with a low end of 0 this is
    // (v / (max - min) x 100 + 12.5) x 80.
    return CommandCode::fromProcessValue(value, min, max).value_or(CommandCode::fromPercent(0));
}

quint16 TuningRules::enterCode(int code)
{
    // Only the low 16 bits are kept and then capped at 9999: -1 becomes 65535 and then 9999, and
    // 70000 becomes 4464.
    const auto u = static_cast<quint16>(static_cast<unsigned>(code) & 0xFFFFu);
    return std::min<quint16>(u, 9999);
}

// A gain of 0 is stored as 1, so gainOfBand never divides by zero: band 0 gives gain 100, and band
// 50 gives 2.
int TuningRules::bandInMemory(int propGain) { return propGain == 0 ? 1 : propGain; }

double TuningRules::gainOfBand(int band) { return 100.0 / bandInMemory(band); }

int TuningRules::bandOfGain(double gain)
{
    // !(gain > 0) also catches negative values and NaN, which get the widest band, 9999.
    if (!(gain > 0))
        return 9999;
    // The device keeps a band of 1 to 9999 %: the smallest gains (below 0.0100010001) would give
    // 10000, which it refuses.
    return std::clamp(static_cast<int>(std::trunc(100.0 / gain)), 1, 9999);
}

const QStringList &TuningRules::actuatorSizes()
{
    // preset() and sizeOfGains() refer to these entries by position, so the order must stay as it
    // is.
    static const QStringList sizes = {
        QStringLiteral("25 Spring/Diaphragm"),  QStringLiteral("50 Spring/Diaphragm"),
        QStringLiteral("100 Spring/Diaphragm"), QStringLiteral("25 Piston"),
        QStringLiteral("50 Piston"),            QStringLiteral("200 Spring/Diaphragm"),
        QStringLiteral("100 Piston"),           QStringLiteral("200 Piston"),
        QStringLiteral("300 Spring/Diaphragm"), QStringLiteral("300 Piston"),
        QStringLiteral("400 Spring/Diaphragm"), QStringLiteral("400 Piston"),
        QStringLiteral("600 Piston"),           QStringLiteral("800 Piston"),
        QStringLiteral("Custom")};
    return sizes;
}

bool TuningRules::preset(int sizeIndex, Gains &gains)
{
    // Only indexes 0, 1, 2 and 5 have presets; any other index returns false and leaves `gains`
    // unchanged.
    switch (sizeIndex) {
    case 0: gains = {1000, 800, 0}; return true;
    case 1: gains = {4000, 3000, 15000}; return true;
    case 2: gains = {6000, 5000, 15000}; return true;
    case 5: gains = {11000, 8000, 11000}; return true;
    default: return false;
    }
}

int TuningRules::sizeOfGains(const Gains &gains)
{
    // The first preset that equals `gains` wins; for example, {4000, 3000, 15000} gives 1.
    for (int index : {0, 1, 2, 5}) {
        Gains p;
        if (preset(index, p) && p == gains)
            return index;
    }
    return kCustomSize;
}

QString TuningRules::switchLetter(int position)
{
    // Positions 0 to 7 show E, F, G, H, A, B, C, D; any other position gives an empty string.
    static const char *letters[] = {"E", "F", "G", "H", "A", "B", "C", "D"};
    return position >= 0 && position < 8 ? QString::fromLatin1(letters[position]) : QString();
}

// Both functions apply the same mapping, which is its own inverse for 0..7 (0 to 4, 5 to 1), so
// letters A to H carry values 0 to 7.
int TuningRules::switchValue(int position) { return position < 4 ? position + 4 : position - 4; }

int TuningRules::switchPosition(int value) { return value < 4 ? value + 4 : value - 4; }

int TuningRules::positionerCode(double value) { return CommandCode::fromPercent(value); }

bool TuningRules::beyondLimit(const QString &typed, const QLocale &locale, double min, double max, double &limited)
{
    QString text = typed.trimmed();
    // Group separators are removed, so "1,000" in an English locale reads as 1000.
    text.remove(locale.groupSeparator());
    bool ok = false;
    const double v = locale.toDouble(text, &ok);
    // Unreadable text, NaN or a value within range gives false and leaves `limited` untouched;
    // otherwise `limited` is the limit that was passed: 150 with max 100 gives 100, and -5 with
    // min 0 gives 0.
    if (!ok || std::isnan(v) || (v >= min && v <= max))
        return false;
    limited = v > max ? max : min;
    return true;
}

QString TuningRules::bareNumber(const QString &text, const QString &prefix, const QString &suffix)
{
    QString t = text;
    // The prefix and suffix are each removed once, only when present exactly as given
    // (case-sensitive).
    if (!prefix.isEmpty() && t.startsWith(prefix))
        t.remove(0, prefix.size());
    if (!suffix.isEmpty() && t.endsWith(suffix))
        t.chop(suffix.size());
    return t;
}

bool TuningRules::mayGoBeyondLimit(const QString &typed, const QLocale &locale, double min, double max)
{
    const QString text = typed.trimmed();
    // A lone sign returns true without parsing, since it may still become a number beyond either
    // limit.
    if (text == locale.negativeSign() || text == locale.positiveSign())
        return true;
    double limited = 0;
    return beyondLimit(text, locale, min, max, limited);
}
