// SPDX-License-Identifier: GPL-2.0-or-later
// Format texts as the display components use them: literal text around one placeholder
// "%[-][width][.precision]type" ("%%" is a percent sign). Types: d, u, x (integers), f (fixed,
// 2 decimals by default), e (scientific, `precision` significant digits, default 15, exponent
// "E+ddd"), g (general: the shorter of fixed and scientific with `precision` significant digits,
// default 15, trailing zeros removed; scientific when the integer part has more digits than the
// precision or the magnitude is below 0.00001), n (fixed with thousands separators), s (text).
//
// A placeholder whose type does not fit the value, or a format without one usable placeholder,
// fails: the functions then answer an empty text and set *ok to false.
#pragma once

#include <QString>

class ValueFormat
{
public:
    static QString formatInt(const QString &format, qint64 value, bool *ok = nullptr);
    static QString formatFloat(const QString &format, double value, bool *ok = nullptr);
    static QString formatText(const QString &format, const QString &value, bool *ok = nullptr);

    /// General format with `precision` significant digits (the "g" type without width).
    static QString general(double value, int precision);
    /// The four-significant-figure text of the numeric panel: "%1.4g" of the single-precision
    /// value, padded with zeros to four digits and its fourth digit rounded to 0 or 5.
    static QString fourSigFig(float value);
    /// Fixed with `decimals` decimals, rounded to `precision` significant digits first
    /// (scientific when the integer part needs more digits than that).
    static QString fixed(double value, int precision, int decimals);

private:
    enum class Arg { Int, Float, Text };
    static QString apply(const QString &format, Arg kind, qint64 i, double f, const QString &s, bool *ok);
};
