// SPDX-License-Identifier: GPL-2.0-or-later
// The check of a typed register value (register list, command line) and the virtual register
// maps' pointer rules. The type letter decides how the text is read: a code's second
// character is its access, the third its type, so "RWI02" is a signed integer and never read as
// text.
#include "device/RegisterValueCheck.h"
#include "device/TqnDeviceDef.h"
#include "device/VirtualRegisterMap.h"

#include "LocaleScope.h"

#include <gtest/gtest.h>

namespace {
using Verdict = RegisterValueCheck::Verdict;

struct CheckCase
{
    const char *what;
    const char *code;
    const char *range;
    const char *text;
    Verdict verdict;
    const char *tableText; ///< as stored when accepted
};

const CheckCase kCases[] = {
    {"integer within", "RWI02", "-1 to 9998", " 42 ", Verdict::Accepted, "42"},
    {"integer at its low end", "RWI02", "-1 to 9998", "-1", Verdict::Accepted, "-1"},
    {"integer above the range", "RWI02", "-1 to 9998", "9999", Verdict::OutOfRange, nullptr},
    {"integer beyond 16 bits", "RWI02", "-100000 to 100000", "40000", Verdict::OutOfRange, nullptr},
    {"integer with decimals", "RWI02", "0 to 10", "2.5", Verdict::NotANumber, nullptr},
    {"word within", "RWW02", "0 to 65535", "65535", Verdict::Accepted, "65535"},
    {"word negative", "RWW02", "0 to 65535", "-1", Verdict::OutOfRange, nullptr},
    {"P word checked as a word", "RWP02", "1 to 10", "11", Verdict::OutOfRange, nullptr},
    {"float within", "RWF04", "0 to 100", "62.5", Verdict::Accepted, "62.5"},
    {"float of the older comma form", "RWF04", "0 to 100", "62,5", Verdict::Accepted, "62.5"},
    {"float above the range", "RWF04", "0 to 100", "150", Verdict::OutOfRange, nullptr},
    {"float at a single-precision limit", "RWF04", "0.1 to 1", "0.1", Verdict::Accepted, "0.1"},
    {"float exponent", "RWF04", "-1000000000 to 1000000000", "7E-005", Verdict::Accepted, "0.00007"},
    {"float not a number", "RWF04", "0 to 100", "abc", Verdict::NotANumber, nullptr},
    {"float infinite", "RWF04", "0 to 100", "inf", Verdict::NotANumber, nullptr},
    {"text within its size", "RWS16", "Text", "FV-101 / B", Verdict::Accepted, "FV-101 / B"},
    {"text too long", "RWS16", "Text", "ABCDEFGHIJKLMNOPQ", Verdict::TooLong, nullptr},
    {"read-only passes unchecked", "ROF04", "0 to 1", "150", Verdict::Accepted, "150"},
};
} // namespace

TEST(RegisterValueCheck, ReadsTheTextByItsTypeLetterAndRange)
{
    for (const QLocale &locale : {QLocale::c(), LocaleScope::decimalComma()}) {
        LocaleScope scope(locale);
        for (const CheckCase &c : kCases) {
            SCOPED_TRACE(std::string(c.what) + " / " + locale.name().toStdString());
            const auto r = RegisterValueCheck::check(QString::fromLatin1(c.code), QString::fromLatin1(c.range),
                                                     QString::fromLatin1(c.text));
            EXPECT_EQ(r.verdict, c.verdict);
            if (c.tableText) {
                EXPECT_EQ(r.tableText, QString::fromLatin1(c.tableText));
            }
        }
    }
    EXPECT_EQ(RegisterValueCheck::notice(Verdict::OutOfRange, QStringLiteral("RWF04"), QStringLiteral("0 to 100")),
              QStringLiteral(" Value out of range! The valid range is 0 to 100."));
    EXPECT_TRUE(RegisterValueCheck::notice(Verdict::Accepted, QStringLiteral("RWF04"), QStringLiteral("0 to 100")).isEmpty());
}

TEST(VirtualRegisterMap, PointerRuleDependsOnTheModel)
{
    struct Case
    {
        int stored;
        const char *model;
        int target;
    };
    const Case cases[] = {
        {200, "Nemorak II", 200}, {200, "Nemorak 3", 200}, {200, "Nemorak NT", 0},  {200, "Nemorak NTJ", 0},
        {115, "Nemorak NT", 115}, {116, "Nemorak NT", 0},  {-1, "Nemorak II", 0xFFFF}, {-1, "Nemorak NT", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " " + c.model);
        EXPECT_EQ(VirtualRegisterMap::targetOf(c.stored, QString::fromLatin1(c.model)), c.target);
    }
    EXPECT_EQ(VirtualRegisterMap::mapTarget(-1, QStringLiteral("Nemorak 3")), -1);
    EXPECT_EQ(VirtualRegisterMap::targetOf(QStringLiteral("not a number"), QStringLiteral("Nemorak II")), 0);

    // addresses: the table's own numbering, else the map's base
    TqnDeviceDef table{QString()};
    table.Lines = {QStringLiteral("0\talarm_source\tROW02\tBit field\tAlarm source"),
                   QStringLiteral("200\tSPAN_posn\tRWF04\t-1 to 1\tPosition span")};
    using Kind = VirtualRegisterMap::Kind;
    EXPECT_EQ(VirtualRegisterMap::addressOf(table, Kind::Integer, 0), 30001);
    EXPECT_EQ(VirtualRegisterMap::addressOf(table, Kind::Integer, 200), 70201);
    EXPECT_EQ(VirtualRegisterMap::addressOf(table, Kind::Integer, 17), 40018);
    EXPECT_EQ(VirtualRegisterMap::addressOf(table, Kind::Float, 17), 70018);
    EXPECT_EQ(VirtualRegisterMap::addressText(table, Kind::Float, -1), QStringLiteral("-1"));
    EXPECT_EQ(VirtualRegisterMap::numberOfAddress(70351), 350);
    EXPECT_EQ(VirtualRegisterMap::defaultAddress(Kind::Float, QStringLiteral("Nemorak 3")), 70351);
    EXPECT_EQ(VirtualRegisterMap::defaultAddress(Kind::Float, QStringLiteral("Nemorak NT")), 70201);
    EXPECT_EQ(VirtualRegisterMap::defaultAddress(Kind::Integer, QStringLiteral("Nemorak 3")), 30001);

    Kind kind = Kind::Integer;
    int k = 0;
    EXPECT_TRUE(VirtualRegisterMap::isPointerName(QStringLiteral("FARRAY_ptr_64"), &kind, &k));
    EXPECT_EQ(kind, Kind::Float);
    EXPECT_EQ(k, 64);
    for (const char *name : {"IARRAY_ptr_0", "IARRAY_ptr_65", "IARRAY_ptr_01", "IARRAY_ptr_", "XARRAY_ptr_1"})
        EXPECT_FALSE(VirtualRegisterMap::isPointerName(QString::fromLatin1(name))) << name;
}
