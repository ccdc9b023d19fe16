// SPDX-License-Identifier: GPL-2.0-or-later
// Whether two value texts of a configuration row hold the same value: by the row's type, floats
// in single precision, whole numbers as integers, texts trimmed. The compare window and
// command, the retrieval's changed rows and the item screens' marks all ask this.
#include "device/ConfigValueText.h"

#include <gtest/gtest.h>

TEST(ConfigValueText, RowsCompareByValueInTheirRegistersType)
{
    const struct
    {
        const char *type;
        const char *a;
        const char *b;
        bool same;
    } cases[] = {
        {"RWF04", "25.3", "25.2999992370605", true}, // typed / read back from the device
        {"RWF04", "0.1", "0.100000001490116", true},
        {"RWF04", "1", "1.0", true},
        {"RWF04", "1e-5", "0.00001", true},
        {"RWF04", "25.3", "25.4", false},
        {"RWF04", "25.3", "No Register", false},
        {"ROF04", "3208.2", "3208.19995117188", true},
        {"RWW02", "7", " 7", true},
        {"RWW02", "7", "07", true},
        {"RWI02", "-1", "65535", false},
        {"RWW02", "1", "1.5", false},
        {"RWS16", "FV-101", "FV-101 ", true},
        {"RWS16", "FV-101", "fv-101", false},
        {"RWS16", "1.0", "1", false}, // a text is its text, even when it looks like a number
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.a + " / " + c.b);
        EXPECT_EQ(ConfigValueText::sameValue(QString::fromLatin1(c.type), QString::fromLatin1(c.a), QString::fromLatin1(c.b)),
                  c.same);
    }
}

TEST(ConfigValueText, AFloatRegistersValueIsStoredAsItsShortestText)
{
    const struct
    {
        double value;
        const char *text;
    } cases[] = {{25.3, "25.3"}, {static_cast<double>(25.3f), "25.3"}, {0.05, "0.05"}, {1e-5, "0.00001"}, {100, "100"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ConfigValueText::fromFloat(c.value), QString::fromLatin1(c.text));
    }
}
