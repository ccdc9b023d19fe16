// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/UnitCommon.h"

#include "InstallTree.h"

#include <gtest/gtest.h>

TEST(UnitCommon, SafeConversions)
{
    EXPECT_EQ(SafeStrToInt(QStringLiteral("123")), 123);
    EXPECT_EQ(SafeStrToInt(QStringLiteral("-7")), -7);
    EXPECT_EQ(SafeStrToInt(QStringLiteral("abc")), 0);
    EXPECT_EQ(SafeStrToInt(QStringLiteral("12.5")), 0);
    EXPECT_DOUBLE_EQ(SafeStrToFloat(QStringLiteral("12.5")), 12.5);
    EXPECT_DOUBLE_EQ(SafeStrToFloat(QStringLiteral("x")), 0.0);
}

TEST(UnitCommon, ExtractField)
{
    const QString line = QStringLiteral("A\tB\tC");
    EXPECT_EQ(ExtractField(line, u'\t', 0), QStringLiteral("A"));
    EXPECT_EQ(ExtractField(line, u'\t', 1), QStringLiteral("B"));
    EXPECT_EQ(ExtractField(line, u'\t', 2), QStringLiteral("C"));
    EXPECT_EQ(ExtractField(line, u'\t', 3), QString());
    EXPECT_EQ(ExtractField(QStringLiteral("A,,C"), u',', 1), QString());
}

TEST(UnitCommon, DateSwaps)
{
    EXPECT_EQ(SwapDayMonth(QStringLiteral("12:30:00 01/02/03")), QStringLiteral("12:30:00 02/01/03"));
    EXPECT_EQ(SwapDateTimeParts(QStringLiteral("12:30:00 01/02/03")), QStringLiteral("01/02/03 12:30:00"));
}

TEST(UnitCommon, Buffers)
{
    char buf[18];
    std::fill(std::begin(buf), std::end(buf), 'x');
    StringToBuffer(QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"), buf, 17);
    EXPECT_EQ(QByteArray(buf, 18), QByteArray("ABCDEFGHIJKLMNOPQR"));
    std::fill(std::begin(buf), std::end(buf), 'x');
    StringToBuffer(QStringLiteral("AB"), buf, 17);
    EXPECT_EQ(QByteArray(buf, 3), QByteArray("ABx")); // no terminator added
    const char raw[4] = {'A', 0, 'B', 0};
    EXPECT_EQ(BufferToString(raw, 4).size(), 4);
}

TEST(UnitCommon, TextHelpers)
{
    EXPECT_EQ(ReplaceNonPrintable(QStringLiteral("A\tB\x7f\u00e9")), QStringLiteral("A B  "));
    EXPECT_TRUE(HasFileExtension(QStringLiteral("a.kct")));
    EXPECT_FALSE(HasFileExtension(QStringLiteral("a")));
    const QStringList cells{QStringLiteral(" alpha"), QStringLiteral("Beta"), QStringLiteral("alphabet")};
    EXPECT_EQ(FindGridRow(cells, 0, QStringLiteral("ALPHA "), true), 0);
    EXPECT_EQ(FindGridRow(cells, 1, QStringLiteral("alpha"), true), 2);
    EXPECT_EQ(FindGridRow(cells, 0, QStringLiteral("ETA"), false), 1);
    EXPECT_EQ(FindGridRow(cells, 0, QStringLiteral("ETA"), true), -1);
    EXPECT_EQ(FindGridRow(cells, 5, QStringLiteral("a"), false), -1);
}

TEST(UnitCommon, KeyLookupIgnoresCaseAndUsesFirstEquals)
{
    const QStringList lines{QStringLiteral("no equals"), QStringLiteral("Key=a=b"), QStringLiteral("KEY=c")};
    EXPECT_EQ(FindKeyLine(lines, QStringLiteral("key")), 1);
    EXPECT_EQ(ValueOfKey(lines, QStringLiteral("kEy")), QStringLiteral("a=b"));
    EXPECT_EQ(FindKeyLine(lines, QStringLiteral("no equals")), -1);
}

TEST(UnitCommon, ActuatorArea)
{
    InstallTree tree;
    tree.writeFile(QStringLiteral("Bin/Actsizes.txt"), QStringLiteral("C46=46.0\nZERO=0\n"));
    const QString table = tree.path(QStringLiteral("Bin/Actsizes.txt"));
    EXPECT_FLOAT_EQ(GetActuatorAreaFrom(table, QStringLiteral("C46 double acting")), 46.0f);
    EXPECT_FLOAT_EQ(GetActuatorAreaFrom(table, QStringLiteral("250")), 250.0f);
    EXPECT_FLOAT_EQ(GetActuatorAreaFrom(table, QStringLiteral("ZERO")), 0.0f);
    QString error;
    EXPECT_FLOAT_EQ(GetActuatorAreaFrom(tree.path(QStringLiteral("missing.txt")), QStringLiteral("C46"), &error), 0.0f);
    EXPECT_FALSE(error.isEmpty());
}

TEST(UnitCommon, ShippedActuatorTableHasEnoughSizes)
{
    InstallTree tree;
    QFile f(tree.path(QStringLiteral("Bin/Actsizes.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_GE(lines.size(), 22);
    for (const QString &line : lines) {
        const QString key = line.section(u'=', 0, 0);
        EXPECT_GT(GetActuatorAreaFrom(f.fileName(), key), 0.0f) << line.toStdString();
    }
}
