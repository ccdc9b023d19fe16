// SPDX-License-Identifier: GPL-2.0-or-later
// Stored value texts: one form on every workstation, the older comma form still read, and the
// user's locale only for display.
#include "LocaleScope.h"
#include "QtPrinters.h"
#include "foundation/UnitCommon.h"
#include "foundation/ValueText.h"

#include <gtest/gtest.h>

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
