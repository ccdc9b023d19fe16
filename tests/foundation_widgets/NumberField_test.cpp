// SPDX-License-Identifier: GPL-2.0-or-later
// What a field of a float register shows: the fewest digits that give the float back, in the
// workstation's locale, and whole numbers written out rather than in exponent form.
#include "foundation/widgets/NumberField.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

TEST(NumberField, SinglePrecisionFieldShowsTheShortestPlainText)
{
    struct Case
    {
        double value;
        double shown; // the number the text must be, in the locale's own writing
        int decimals;
    };
    const Case cases[] = {
        {100, 100, 0},   {15.3, 15.3, 1},   {3208.2, 3208.2, 1}, {0.5, 0.5, 1},
        {1000, 1000, 0}, {12345678, 12345678, 0},
    };
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    NumberField field(-1e12, 1e12);
    field.setSinglePrecision(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        field.setValue(c.value);
        EXPECT_EQ(field.text(), locale.toString(c.shown, 'f', c.decimals));
    }
    // a typed 1e-5 is the stored text's 0.00001; below that the exponent form stays
    field.setValue(1e-5);
    EXPECT_EQ(field.text(), locale.toString(0.00001, 'f', 5));
    field.setValue(2.5e-6);
    EXPECT_TRUE(field.text().contains(QLocale().exponential(), Qt::CaseInsensitive)) << qPrintable(field.text());
}

} // namespace
