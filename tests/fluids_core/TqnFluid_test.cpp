// SPDX-License-Identifier: GPL-2.0-or-later
// Fluid tables: the record layout on disk, names at the 20-character limit, what a load refuses,
// what a save writes, the cursor operations, and the shipped templates.
#include "fluids/core/FluidColumns.h"
#include "fluids/core/TqnFluid.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include "LocaleScope.h"

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A record built byte by byte from the layout (reserved, name, eleven floats), independent of
// the code under test.
QByteArray handRecord(qint16 reserved, const QByteArray &name, const float (&values)[11])
{
    QByteArray out(66, '\0');
    qToLittleEndian(reserved, out.data());
    std::memcpy(out.data() + 2, name.constData(), static_cast<size_t>(std::min<qsizetype>(name.size(), 20)));
    for (int i = 0; i < 11; ++i) {
        quint32 bits;
        std::memcpy(&bits, &values[i], 4);
        qToLittleEndian(bits, out.data() + 22 + 4 * i);
    }
    return out;
}

class TqnFluidTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.path() + u'/' + name; }
    QTemporaryDir dir;
};

} // namespace

TEST_F(TqnFluidTest, SavedTableHasExactlyTheRecordBytesInListOrder)
{
    TqnFluid table;
    table.FileName = path(QStringLiteral("out"));
    auto water = TqnFluid::NewFluid();
    water->setName(QStringLiteral("Water"));
    const float waterValues[11] = {3200.1f, 705.1f, 60.f, 1.f, 18.015f, 0.95f, 18.3036f, 3816.44f, -46.13f, 658.25f, 283.16f};
    for (int i = 0; i < 11; ++i)
        water->Values[i] = waterValues[i];
    table.AddFluid(std::move(water));
    auto air = std::make_unique<TFluidRecord>();
    air->Reserved = 0x1234; // carried unchanged
    air->setName(QStringLiteral("Air"));
    air->setValue(fvMW, 28.9647f);
    table.AddFluid(std::move(air));

    ASSERT_TRUE(table.SaveToFile()) << qPrintable(table.lastError());
    EXPECT_EQ(table.FileName, path(QStringLiteral("out.fdt"))) << "a name without extension gets .fdt";
    float airValues[11] = {};
    airValues[fvMW] = 28.9647f;
    const QByteArray expected = handRecord(0, "Water", waterValues) + handRecord(0x1234, "Air", airValues);
    EXPECT_EQ(readAll(table.FileName), expected);
}

TEST_F(TqnFluidTest, NameOfTwentyCharactersHasNoTerminatorAndReadsBackWhole)
{
    const QString twenty = QStringLiteral("Liquefied Petrol Gas");
    ASSERT_EQ(twenty.size(), 20);
    TqnFluid table;
    table.FileName = path(QStringLiteral("names.fdt"));
    auto r = std::make_unique<TFluidRecord>();
    r->setName(twenty);
    table.AddFluid(std::move(r));
    auto longer = std::make_unique<TFluidRecord>();
    longer->setName(QStringLiteral("Natural gas, pipeline quality"));
    table.AddFluid(std::move(longer));
    ASSERT_TRUE(table.SaveToFile());

    const QByteArray bytes = readAll(table.FileName);
    ASSERT_EQ(bytes.size(), 132);
    EXPECT_EQ(bytes.mid(2, 20), twenty.toLatin1()) << "no NUL inside the 20 name bytes";
    EXPECT_EQ(bytes.at(22 + 0), '\0') << "the first float follows at once";

    TqnFluid loaded;
    loaded.FileName = table.FileName;
    ASSERT_EQ(loaded.LoadFromFile(), 2);
    EXPECT_EQ(loaded.recordAt(0)->name(), twenty);
    EXPECT_EQ(loaded.recordAt(1)->name(), QStringLiteral("Natural gas, pipelin"));
}

TEST_F(TqnFluidTest, FileThatIsNotWholeRecordsIsRefusedAndNothingLoaded)
{
    const float v[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    writeAll(path(QStringLiteral("cut.fdt")), handRecord(0, "Water", v) + QByteArray(40, 'x'));
    TqnFluid table;
    table.FileName = path(QStringLiteral("cut.fdt"));
    EXPECT_EQ(table.LoadFromFile(), -1);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_TRUE(table.lastError().contains(QStringLiteral("cut.fdt"))) << qPrintable(table.lastError());
    EXPECT_TRUE(table.lastError().contains(QStringLiteral("106 bytes"))) << qPrintable(table.lastError());

    table.FileName = path(QStringLiteral("missing.fdt"));
    EXPECT_EQ(table.LoadFromFile(), -1);
    EXPECT_TRUE(table.lastError().contains(QStringLiteral("missing.fdt")));
}

TEST_F(TqnFluidTest, EmptyFileIsATableWithoutFluidsThatCanBeFilledAndSaved)
{
    writeAll(path(QStringLiteral("empty.fdt")), QByteArray());
    TqnFluid table;
    table.FileName = path(QStringLiteral("empty.fdt"));
    ASSERT_EQ(table.LoadFromFile(), 0);
    EXPECT_EQ(table.Record, nullptr);
    table.Next();
    EXPECT_EQ(table.Record, nullptr);
    EXPECT_FALSE(table.FindFluid(QStringLiteral("Water")));
    table.AddFluid(TqnFluid::NewFluid());
    ASSERT_TRUE(table.SaveToFile());
    EXPECT_EQ(readAll(table.FileName).size(), 66);
}

TEST_F(TqnFluidTest, FailedSaveKeepsTheOldFile)
{
    const float v[11] = {};
    writeAll(path(QStringLiteral("keep.fdt")), handRecord(0, "Old", v));
    TqnFluid table;
    table.FileName = path(QStringLiteral("keep.fdt/inside.fdt")); // a file is no folder
    table.AddFluid(TqnFluid::NewFluid());
    EXPECT_FALSE(table.SaveToFile());
    EXPECT_FALSE(table.lastError().isEmpty());
    EXPECT_EQ(readAll(path(QStringLiteral("keep.fdt"))), handRecord(0, "Old", v));
}

TEST_F(TqnFluidTest, CursorFindAndDeleteActOnTheFirstOfEqualNames)
{
    TqnFluid table;
    for (const char *n : {"Air", "Water", "Air"}) {
        auto r = std::make_unique<TFluidRecord>();
        r->setName(QString::fromLatin1(n));
        table.AddFluid(std::move(r));
    }
    table.recordAt(2)->setValue(fvMW, 29.f);
    ASSERT_TRUE(table.FindFluid(QStringLiteral("Water")));
    EXPECT_EQ(table.Index, 1);
    EXPECT_FALSE(table.FindFluid(QStringLiteral("water"))) << "names match exactly";
    TFluidRecord *last = table.recordAt(2);
    table.Next(); // past the end: the record stays the last one
    EXPECT_EQ(table.Record, last);

    table.DeleteFluid(QStringLiteral("Air"));
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.recordAt(1)->value(fvMW), 29.f) << "the second Air stays";
    table.DeleteFluid(QStringLiteral("Nitrogen")); // none: nothing happens
    EXPECT_EQ(table.Count(), 2);
    EXPECT_TRUE(table.DeleteRecord(table.recordAt(1)));
    EXPECT_FALSE(table.DeleteRecord(last));
}

TEST_F(TqnFluidTest, NewFluidIsNamedByTheTickCountWithZeroValues)
{
    const auto r = TqnFluid::NewFluid();
    EXPECT_TRUE(r->name().startsWith(QStringLiteral("Fluid")));
    EXPECT_LE(r->name().size(), 20);
    bool digits = false;
    r->name().mid(5).toLongLong(&digits);
    EXPECT_TRUE(digits) << qPrintable(r->name());
    EXPECT_EQ(r->Reserved, 0);
    for (float v : r->Values)
        EXPECT_EQ(v, 0.f);
}

TEST_F(TqnFluidTest, ShippedTemplatesHoldTheSameFluidsInTheirUnits)
{
    TqnFluid us, si;
    us.FileName = QStringLiteral(PELLORIN_SOURCE_DIR "/data/Templates/Common fluids US.ftf");
    si.FileName = QStringLiteral(PELLORIN_SOURCE_DIR "/data/Templates/Common fluids SI.ftf");
    ASSERT_GE(us.LoadFromFile(), 12) << qPrintable(us.lastError());
    ASSERT_EQ(si.LoadFromFile(), us.Count());
    for (const char *name : {"Water", "Air", "Nitrogen", "Oxygen", "Carbon dioxide", "Methane", "Natural gas",
                             "Propane", "n-Butane", "Ammonia", "Hydrogen"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(us.FindFluid(QString::fromLatin1(name)));
        ASSERT_TRUE(si.FindFluid(QString::fromLatin1(name)));
        const TFluidRecord &a = *us.Record, &b = *si.Record;
        EXPECT_NEAR(b.value(fvPCrit), a.value(fvPCrit) * 6.894757f, 0.01f * b.value(fvPCrit)) << "kPa = psi x 6.894757";
        EXPECT_NEAR(b.value(fvTCrit), (a.value(fvTCrit) - 32.f) * 5.f / 9.f, 0.05f) << "degC from degF";
        EXPECT_EQ(a.value(fvMW), b.value(fvMW));
        EXPECT_GT(a.value(fvMW), 1.f);
        EXPECT_GT(a.value(fvFk), 0.6f);
        EXPECT_LT(a.value(fvFk), 1.25f);
    }
    ASSERT_TRUE(us.FindFluid(QStringLiteral("Water")));
    EXPECT_NEAR(us.Record->value(fvTCrit), 705.1f, 0.2f); // 647.096 K
    EXPECT_NEAR(us.Record->value(fvPCrit), 3200.1f, 1.f); // 22.064 MPa
}

TEST(FluidColumnsTest, RowsSortByNameAndKeepFileOrderOfEqualNames)
{
    TqnFluid table;
    for (const char *n : {"water", "Air", "Nitrogen", "air"}) {
        auto r = std::make_unique<TFluidRecord>();
        r->setName(QString::fromLatin1(n));
        table.AddFluid(std::move(r));
    }
    const QList<TFluidRecord *> rows = FluidColumns::sortedRecords(table);
    QStringList names;
    for (const TFluidRecord *r : rows)
        names << r->name();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Air"), QStringLiteral("air"), QStringLiteral("Nitrogen"), QStringLiteral("water")}));
    EXPECT_EQ(FluidColumns::formatValue(3.14159f), LocaleScope::shown(QStringLiteral("     3.142"))) << "%10.3f in the user's locale";
}
