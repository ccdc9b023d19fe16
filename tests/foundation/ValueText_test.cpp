// SPDX-License-Identifier: GPL-2.0-or-later
// Stored value texts: one form on every workstation, the older comma form still read, and the
// user's locale only for display.
#include "LocaleScope.h"
#include "QtPrinters.h"
#include "foundation/UnitCommon.h"
#include "foundation/ValueText.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <limits>

TEST(ValueText, StoresFifteenSignificantDigitsWithADot)
{
    const LocaleScope comma(LocaleScope::decimalComma());
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {12.5, "12.5"},
        {-0.75, "-0.75"},
        {0.00001, "0.00001"},
        {static_cast<double>(123456.78f), "123456.78125"},
        {static_cast<double>(12345678.0f), "12345678"},
        {1234567.125, "1234567.125"},
        {static_cast<double>(0.1f), "0.100000001490116"},
        {0.0, "0"},
        {1e20, "1E+020"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ValueText::fromDouble(c.value), QString::fromLatin1(c.text));
        // read back, it is the same single-precision value and gives the same text
        double back = std::numeric_limits<double>::quiet_NaN();
        ASSERT_TRUE(ValueText::toDouble(ValueText::fromDouble(c.value), back));
        EXPECT_EQ(static_cast<float>(back), static_cast<float>(c.value));
        EXPECT_EQ(ValueText::fromDouble(back), QString::fromLatin1(c.text));
    }
}

TEST(ValueText, ReadsTheDotAndTheOlderCommaFormWhateverTheLocale)
{
    for (const QLocale &locale : {QLocale::c(), LocaleScope::decimalComma()}) {
        SCOPED_TRACE(locale.name().toStdString());
        const LocaleScope scope(locale);
        const struct
        {
            const char *text;
            bool ok;
            double value;
        } cases[] = {
            {"12.5", true, 12.5},      {"12,5", true, 12.5},   {" -0,001 ", true, -0.001},
            {"1,500", true, 1.5},      {"1E-006", true, 1e-6}, {"7", true, 7.0},
            {"1,000.5", false, 0.0},   {"1.000,5", false, 0.0}, {"12,5,1", false, 0.0},
            {"", false, 0.0},          {"abc", false, 0.0},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text);
            double v = -99.0;
            EXPECT_EQ(ValueText::toDouble(QString::fromLatin1(c.text), v), c.ok);
            EXPECT_DOUBLE_EQ(v, c.ok ? c.value : -99.0);
            if (c.ok)
                EXPECT_DOUBLE_EQ(SafeStrToFloat(QString::fromLatin1(c.text)), c.value);
        }
    }
}

TEST(ValueText, SafeStrToFloatStillTakesWhatAUserOfTheLocaleTypes)
{
    const LocaleScope comma(LocaleScope::decimalComma());
    EXPECT_DOUBLE_EQ(SafeStrToFloat(QStringLiteral("1.234,5")), 1234.5);
    EXPECT_DOUBLE_EQ(SafeStrToFloat(QStringLiteral("nonsense")), 0.0);
}

TEST(ValueText, DisplayFollowsTheLocale)
{
    EXPECT_EQ(ValueText::forDisplay(QStringLiteral("-1,234.50"), LocaleScope::decimalComma()), QStringLiteral("-1.234,50"));
    EXPECT_EQ(ValueText::forDisplay(QStringLiteral("1.5E+003"), LocaleScope::decimalComma()), QStringLiteral("1,5E+003"));
    EXPECT_EQ(ValueText::forDisplay(QStringLiteral("-1,234.50"), QLocale::c()), QStringLiteral("-1,234.50"));
    EXPECT_EQ(ValueText::forDisplay(QStringLiteral("42"), LocaleScope::decimalComma()), QStringLiteral("42"));
}

TEST(ValueText, ASinglePrecisionValueIsWrittenAsItsShortestText)
{
    const LocaleScope comma(LocaleScope::decimalComma());
    const struct
    {
        float value;
        const char *text;
    } cases[] = {
        // what users type, and what the device gives back for it
        {25.3f, "25.3"},
        {0.1f, "0.1"},
        {0.05f, "0.05"},
        {1e-5f, "0.00001"},
        {-2.5e-6f, "-2.5E-006"},
        {3208.2f, "3208.2"},
        // whole numbers are written out, up to the float's own digits
        {100.0f, "100"},
        {123456789.0f, "123456790"},
        {123456.78f, "123456.78"},
        {0.0f, "0"},
        {std::numeric_limits<float>::max(), "3.4028235E+038"},
        {std::numeric_limits<float>::denorm_min(), "1E-045"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = ValueText::fromSingle(c.value);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        double back = 0;
        ASSERT_TRUE(ValueText::toDouble(text, back));
        EXPECT_EQ(static_cast<float>(back), c.value);
        // never more than the 15 significant digits older readers take
        EXPECT_LE(text.count(QRegularExpression(QStringLiteral("\\d"))) - (text.contains(u'E') ? 3 : 0), 15);
    }
}

TEST(ValueText, TextsOfTheSameFloatAreTheSameValue)
{
    const struct
    {
        const char *a;
        const char *b;
        bool same;
    } cases[] = {
        {"25.3", "25.2999992370605", true}, // typed, and read back from the device
        {"0.05", "0.0500000007450581", true},
        {"0.1", "0,1", true},               // the older comma form
        {"1E-005", "0.00001", true},
        {"100", "1E+002", true},
        {"25.3", "25.31", false},
        {"16777216", "16777217", true},     // beyond the float's digits
        {"0.1", "0.10000001", false},
        {"abc", "abc", false},              // not numbers: not for this rule
        {"", "0", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(ValueText::sameSingle(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.same);
    }
}
