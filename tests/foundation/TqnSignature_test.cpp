// SPDX-License-Identifier: GPL-2.0-or-later
// Signature files: the version 3 ".ana" layout byte by byte, the conversion of version 1 and 2
// ".sig" files, point sizes, text fields, short files and saves. Fixtures are built here at the
// documented offsets (FileImage), not with the code under test.
#include "QtPrinters.h"
#include "FileImage.h"

#include "foundation/TextFile.h"
#include "foundation/TqnSignature.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Notice
{
    QString text;
    bool log;
};

class SignatureFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QList<Notice> notices;

    QString path(const QString &name) const { return dir.filePath(name); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(TextFile::writeLines(path("Actsizes.txt"), {"C25=25.8", "A1=1.4", "Z9=0"}));
    }

    void watch(TqnSignature &s)
    {
        s.ActsizesPath = path("Actsizes.txt");
        s.MessageTarget = [this](const QString &text, bool log) { notices.append({text, log}); };
    }

    QStringList noticeTexts() const
    {
        QStringList texts;
        for (const Notice &n : notices)
            texts.append(n.text);
        return texts;
    }

    // A version 3 header with every field set (682 bytes, count `points`).
    static FileImage v3Header(quint16 points, qint32 saveDate)
    {
        FileImage f(682);
        f.text(0, "ANAROATO signature data file").text(33, "3.0").i32(41, saveDate);
        f.text(62, "FV-101").u16(80, 0x0d);
        f.text(82, "gpm").text(91, "lb/h").text(100, "psig").text(112, "F").text(116, "psi").text(128, "psia");
        for (int slot = 0; slot < 27; ++slot)
            f.text(140 + 18 * slot, QStringLiteral("slot%1").arg(slot).toLatin1().constData());
        f.text(626, "A text").text(643, "B text").f32(660, 3.25f).u16(664, points);
        f.i32(666, 120).i32(670, -7).i32(674, 33).i32(678, -2);
        return f;
    }

    // A version 2 ".sig" header: the version 3 block without the gains (666 bytes).
    static FileImage v2Header(quint16 points, const char *actSize)
    {
        FileImage f(666);
        f.text(0, "ANARCATC signature data file").text(33, "2.0").i32(41, 40000);
        f.text(62, "PV-7").u16(80, 0x04);
        f.text(82, "m3/h").text(91, "kg/h").text(100, "kPa g").text(112, "C").text(116, "kPa").text(128, "kPa a");
        f.text(140 + 18 * 11, actSize);
        f.u16(664, points);
        return f;
    }
};

TEST_F(SignatureFile, EmptyAnaLoadsWithFullHeaderAndSavesAs682Bytes)
{
    const qint32 today = TqnSignature::DayNumber(QDate::currentDate());
    const FileImage image = v3Header(0, today);
    ASSERT_TRUE(image.write(path("empty.ana")));

    TqnSignature s;
    watch(s);
    ASSERT_TRUE(s.LoadFromFile(path("empty.ana"))) << s.lastError().toStdString();
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s.Description(), "ANAROATO signature data file");
    EXPECT_EQ(s.TestTypeCode(), "RO");
    EXPECT_EQ(s.Tag(), "FV-101");
    EXPECT_EQ(s.TestKind(), 1);
    EXPECT_TRUE(s.AirToClose());
    EXPECT_TRUE(s.GasFlow());
    EXPECT_EQ(s.UnitText(TqnSignature::ufProcessTemperature), "F");
    EXPECT_EQ(s.UnitText(TqnSignature::ufAtmosphericPressure), "psia");
    EXPECT_EQ(s.ValveData(26), "slot26");
    EXPECT_EQ(s.ReservedTextB(), "B text");
    EXPECT_FLOAT_EQ(s.ReservedFloat(), 3.25f);
    EXPECT_EQ(s.GainStatic(), -7);
    EXPECT_EQ(s.NullOffset(), -2);

    ASSERT_TRUE(s.SaveToFile(path("again.ana")));
    const QByteArray saved = FileImage::read(path("again.ana"));
    EXPECT_EQ(saved.size(), 682);
    EXPECT_EQ(saved, image.bytes) << "an unchanged signature saved on the same day is byte-identical";
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(SignatureFile, PointsRoundTripByteExactlyAndSaveStampsVersionDateAndCount)
{
    FileImage image = v3Header(3, 12);
    image.text(33, "3.0\0x"); // bytes after the version's first three stay as they are
    image.bytes[37] = 'x';
    image.bytes[40] = 0x5a;   // reserved byte carried unchanged
    image.appendFloats(14, 1.0f).appendFloats(14, -100.5f).appendFloats(14, 1e-20f);
    image.f32(682 + 56 + 4, std::nanf(""));
    ASSERT_TRUE(image.write(path("three.ana")));

    TqnSignature s;
    ASSERT_TRUE(s.LoadFromFile(path("three.ana")));
    ASSERT_EQ(s.Count(), 3);
    TSignaturePoint p;
    s.First();
    ASSERT_TRUE(s.GetPoint(p));
    EXPECT_FLOAT_EQ(p.Values[13], 14.0f);
    s.Next();
    ASSERT_TRUE(s.GetPoint(p));
    EXPECT_TRUE(std::isnan(p.Values[1]));
    s.Next();
    s.Next();
    EXPECT_FALSE(s.GetPoint(p)) << "reading past the last point answers false";

    ASSERT_TRUE(s.SaveToFile(path("three-saved.ana")));
    QByteArray expected = image.bytes;
    const qint32 today = TqnSignature::DayNumber(QDate::currentDate());
    qToLittleEndian(today, expected.data() + 41);
    EXPECT_EQ(FileImage::read(path("three-saved.ana")), expected);
}

TEST_F(SignatureFile, SavedCountIsThePointsHeldAndNameGetsAnaExtension)
{
    TqnSignature s;
    s.SetDescription(TqnSignature::TypeDescription(true, true, false));
    s.SetPointCount(99);
    s.AddPoint().Values[TSignaturePoint::Pos] = 42.5f;
    s.AddPoint().Values[TSignaturePoint::Cmd] = 7.0f;
    ASSERT_TRUE(s.SaveToFile(path("Test 20260101@120000")));
    const QByteArray saved = FileImage::read(path("Test 20260101@120000.ana"));
    ASSERT_EQ(saved.size(), 682 + 2 * 56);
    EXPECT_EQ(saved.mid(0, 28), QByteArray("ANASCATO signature data file"));
    EXPECT_EQ(saved.mid(33, 4), QByteArray("3.0\0", 4));
    EXPECT_EQ(FileImage::u16At(saved, 664), 2);
    EXPECT_FLOAT_EQ(FileImage::floatAt(saved, 682 + 20), 42.5f);
    EXPECT_FLOAT_EQ(FileImage::floatAt(saved, 682 + 56 + 16), 7.0f);
}

TEST_F(SignatureFile, V2SigConvertsToAnaWithMinusOneGainsAndComputedBalanceAndThrust)
{
    FileImage image = v2Header(2, "C25 inch");
    // Points of 12 values: acc, time, port1, port2, ...
    image.appendFloats(12, 0.0f); // port1 2, port2 3
    image.appendFloats(12, 10.0f);
    image.f32(666 + 48 + 8, 80.0f).f32(666 + 48 + 12, 20.0f);
    ASSERT_TRUE(image.write(path("old.sig")));

    TqnSignature s;
    watch(s);
    ASSERT_TRUE(s.LoadFromFile(path("old.sig"))) << s.lastError().toStdString();
    ASSERT_EQ(s.Count(), 2);
    EXPECT_EQ(s.GainBasic(), -1);
    EXPECT_EQ(s.NullOffset(), -1);
    EXPECT_EQ(s.TestTypeCode(), "RC");
    const TSignaturePoint &second = s.Points()[1];
    EXPECT_FLOAT_EQ(second.Values[TSignaturePoint::Balance], 50.0f);
    EXPECT_FLOAT_EQ(second.Values[TSignaturePoint::Thrust], 25.8f * 60.0f) << "no pressure factor on old files";
    EXPECT_FLOAT_EQ(s.Points()[0].Values[TSignaturePoint::Thrust], 25.8f * (2.0f - 3.0f));

    ASSERT_TRUE(s.SaveToFile(path("old.ana")));
    const QByteArray saved = FileImage::read(path("old.ana"));
    ASSERT_EQ(saved.size(), 682 + 2 * 56);
    EXPECT_EQ(saved.mid(33, 3), QByteArray("3.0"));
    EXPECT_EQ(saved.mid(62, 666 - 62), image.bytes.mid(62, 666 - 62)) << "the V2 block keeps its places";
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ(FileImage::i32At(saved, 666 + 4 * g), -1);
    EXPECT_FLOAT_EQ(FileImage::floatAt(saved, 682 + 56 + 44), 21.0f) << "Aux of point 2";
    EXPECT_FLOAT_EQ(FileImage::floatAt(saved, 682 + 56 + 48), 50.0f);
    EXPECT_FLOAT_EQ(FileImage::floatAt(saved, 682 + 56 + 52), 25.8f * 60.0f);
}

TEST_F(SignatureFile, ActuatorAreaFallsBackToTheDesignationItself)
{
    struct Case
    {
        const char *slot;
        float area;
    } cases[] = {{"C25 inch", 25.8f}, {"Z9", 0.0f}, {"46.5", 46.5f}, {"46.5 sq", 0.0f}, {"big", 0.0f}, {"", 0.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        TqnSignature s;
        watch(s);
        s.SetValveData(TqnSignature::kActSizeSlot, QString::fromLatin1(c.slot));
        EXPECT_FLOAT_EQ(s.ActuatorArea(), c.area);
    }
    TqnSignature noTable;
    noTable.ActsizesPath = path("missing/Actsizes.txt");
    noTable.SetValveData(TqnSignature::kActSizeSlot, "12.5 in");
    EXPECT_FLOAT_EQ(noTable.ActuatorArea(), 0.0f) << "whole text '12.5 in' does not convert";
    noTable.SetValveData(TqnSignature::kActSizeSlot, "12.5");
    EXPECT_FLOAT_EQ(noTable.ActuatorArea(), 12.5f);
}

TEST_F(SignatureFile, V1SigConvertsHeaderWithUnknownTextsAnd12Point5)
{
    FileImage f(586);
    f.text(0, "ANASOATO signature data file").text(33, "1.0");
    f.u16(62, 0x01).text(64, "gpm").text(73, "lb/h").text(82, "psig").text(94, "F").text(98, "TAG-V1");
    for (int slot = 0; slot < 26; ++slot)
        f.text(116 + 18 * slot, QStringLiteral("v1slot%1").arg(slot).toLatin1().constData());
    f.u16(584, 1);
    f.appendFloats(12, 1.0f);
    ASSERT_TRUE(f.write(path("v1.sig")));

    TqnSignature s;
    watch(s);
    ASSERT_TRUE(s.LoadFromFile(path("v1.sig"))) << s.lastError().toStdString();
    EXPECT_EQ(s.Tag(), "TAG-V1");
    EXPECT_EQ(s.TestKind(), 1);
    EXPECT_EQ(s.UnitText(TqnSignature::ufLiquidFlow), "gpm");
    EXPECT_EQ(s.UnitText(TqnSignature::ufGasFlow), "lb/h");
    EXPECT_EQ(s.UnitText(TqnSignature::ufProcessPressure), "psig");
    EXPECT_EQ(s.UnitText(TqnSignature::ufProcessTemperature), "F");
    EXPECT_EQ(s.UnitText(TqnSignature::ufActuatorPressure), "");
    EXPECT_EQ(s.UnitText(TqnSignature::ufAtmosphericPressure), "");
    EXPECT_EQ(s.ValveData(0), "v1slot0");
    EXPECT_EQ(s.ValveData(25), "v1slot25");
    EXPECT_EQ(s.ValveData(26), "");
    EXPECT_EQ(s.ReservedTextA(), "unknown");
    EXPECT_EQ(s.ReservedTextB(), "unknown");
    EXPECT_FLOAT_EQ(s.ReservedFloat(), 12.5f);
    EXPECT_EQ(s.GainError(), -1);
    ASSERT_EQ(s.Count(), 1);
    // slot 11 "v1slot11" is no known size and no number: area 0.
    EXPECT_FLOAT_EQ(s.Points()[0].Values[TSignaturePoint::Balance], 3.5f);
    EXPECT_FLOAT_EQ(s.Points()[0].Values[TSignaturePoint::Thrust], 0.0f);
}

TEST_F(SignatureFile, OldPointDataInAFileNamedAnaIsRefusedNotReadAsGarbage)
{
    // 7 points of 48 bytes under a .ana name (whose points are 56 bytes): the size is that of the
    // other kind, so the file is refused instead of read as 6 points of garbage.
    FileImage image = v2Header(7, "C25");
    for (int p = 0; p < 7; ++p)
        image.appendFloats(12, 100.0f * p);
    ASSERT_TRUE(image.write(path("renamed.ana")));

    TqnSignature s;
    watch(s);
    EXPECT_FALSE(s.LoadFromFile(path("renamed.ana")));
    EXPECT_EQ(s.Count(), 0);
    ASSERT_EQ(noticeTexts().size(), 1);
    EXPECT_TRUE(noticeTexts().first().contains(QStringLiteral("the points of a .sig file"))) << noticeTexts().first().toStdString();

    // cut short within its last point, a file of its own kind still reads what is there
    FileImage cut = v2Header(7, "C25");
    for (int p = 0; p < 6; ++p)
        cut.appendFloats(14, 100.0f * p);
    cut.appendFloats(3, 1.0f);
    ASSERT_TRUE(cut.write(path("cut.ana")));
    TqnSignature c;
    EXPECT_FALSE(c.LoadFromFile(path("cut.ana")));
    EXPECT_EQ(c.Count(), 6);
}

TEST_F(SignatureFile, TagFillsItsFieldWithoutTerminatorAndLongerTagsAreCut)
{
    TqnSignature s;
    s.SetTestFlags(0xffff);
    s.SetTag("ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(s.Tag(), "ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(s.HeaderImage().mid(62, 18), QByteArray("ABCDEFGHIJKLMNOPQR"));
    EXPECT_EQ(s.TestFlags(), 0xffff) << "the tag must not spill into the flags";
    ASSERT_TRUE(s.SaveToFile(path("tag.ana")));
    TqnSignature back;
    ASSERT_TRUE(back.LoadFromFile(path("tag.ana")));
    EXPECT_EQ(back.Tag(), "ABCDEFGHIJKLMNOPQR");

    s.SetTag("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(s.Tag(), "ABCDEFGHIJKLMNOPQR");
    s.SetTag("short");
    EXPECT_EQ(s.HeaderImage().mid(62, 18), QByteArray("short\0\0\0\0\0\0\0\0\0\0\0\0\0", 18));
}

TEST_F(SignatureFile, ShortOrUnknownFilesStopWithTheirNoticeAndKeepWhatWasRead)
{
    FileImage full = v3Header(3, 5);
    full.appendFloats(14, 1.0f).appendFloats(14, 2.0f).appendFloats(14, 3.0f);
    FileImage unknown = full;
    unknown.text(33, "9.0");
    FileImage v1 = FileImage(100);
    v1.text(33, "1.0");
    struct Case
    {
        const char *name;
        QByteArray bytes;
        int points;
        QStringList notices;
    } cases[] = {
        {"empty", QByteArray(), 0,
         {"Can't read base header from file.  Processing stopped.", "Unknown file type, processing stopped."}},
        {"half base header", full.bytes.left(30), 0,
         {"Can't read base header from file.  Processing stopped.", "Unknown file type, processing stopped."}},
        {"unknown version", unknown.bytes, 0, {"Unknown file type, processing stopped."}},
        {"short V1 block", v1.bytes, 0, {"Can't read V1 file.  Processing stopped."}},
        {"short V3 block", full.bytes.left(400), 0, {"Can't read V3 file.  Processing stopped."}},
        {"two and a half points", full.bytes.left(682 + 2 * 56 + 20), 2, {"Can't read V3 file.  Processing stopped."}},
        {"complete", full.bytes, 3, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        FileImage f(0);
        f.bytes = c.bytes;
        ASSERT_TRUE(f.write(path("case.ana")));
        TqnSignature s;
        watch(s);
        s.AddPoint(); // discarded by the load
        EXPECT_EQ(s.LoadFromFile(path("case.ana")), c.notices.isEmpty());
        EXPECT_EQ(s.Count(), c.points);
        EXPECT_EQ(noticeTexts(), c.notices);
        EXPECT_EQ(s.lastError(), c.notices.join(u'\n'));
        for (const Notice &n : notices)
            EXPECT_FALSE(n.log) << "load notices are not logged";
    }
    notices.clear();
    TqnSignature s;
    watch(s);
    ASSERT_TRUE(FileImage(0).write(path("x.ana")));
    s.LoadFromFile(path("half.ana"));
    EXPECT_EQ(noticeTexts().size(), 2) << "a missing file is reported like an unreadable header";

    // Header bytes that were read stay.
    TqnSignature partial;
    FileImage(0).write(path("p.ana"));
    FileImage cut(0);
    cut.bytes = full.bytes.left(300);
    ASSERT_TRUE(cut.write(path("p.ana")));
    partial.LoadFromFile(path("p.ana"));
    EXPECT_EQ(partial.Tag(), "FV-101");
    EXPECT_EQ(partial.ValveData(26), "") << "bytes beyond the end are zero";
}

TEST_F(SignatureFile, FailedSaveReportsAndLeavesThePreviousFileIntact)
{
    const FileImage image = v3Header(0, 1);
    ASSERT_TRUE(image.write(path("keep.ana")));
    TqnSignature tooMany;
    watch(tooMany);
    for (int i = 0; i <= TqnSignature::kMaxPoints; ++i)
        tooMany.AddPoint();
    EXPECT_FALSE(tooMany.SaveToFile(path("keep.ana")));
    EXPECT_EQ(FileImage::read(path("keep.ana")), image.bytes);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, "Can't write to file " + path("keep.ana") + ".  Processing stopped.");
    EXPECT_TRUE(notices[0].log) << "write failures go to the operations log";

    notices.clear();
    TqnSignature s;
    watch(s);
    EXPECT_FALSE(s.SaveToFile(path("no-such-folder/x")));
    EXPECT_EQ(noticeTexts(), QStringList{"Can't write to file " + path("no-such-folder/x.ana") + ".  Processing stopped."});

    TqnSignature silent; // without a message target nothing is reported, the answer still tells
    EXPECT_FALSE(silent.SaveToFile(path("no-such-folder/y.ana")));
    EXPECT_FALSE(silent.lastError().isEmpty());
}

TEST(SignatureRules, TypeDescriptionsAndTestCodes)
{
    EXPECT_EQ(TqnSignature::TypeDescription(false, false, false), "ANAROATO signature data file");
    EXPECT_EQ(TqnSignature::TypeDescription(false, true, true), "ANARCATC signature data file");
    EXPECT_EQ(TqnSignature::TypeDescription(true, false, true), "ANASOATC signature data file");
    EXPECT_EQ(TqnSignature::TypeDescription(true, true, false), "ANASCATO signature data file");
    EXPECT_EQ(TqnSignature::TestTypeCode("ANASCATO signature data file"), "SC");
    EXPECT_EQ(TqnSignature::TestTypeCode("xxSOyyRC"), "RC") << "searched in the order RO, RC, SO, SC";
    EXPECT_EQ(TqnSignature::TestTypeCode("nothing"), "");
}

TEST(SignatureRules, ThrustFactorsAndTheOnePointZeroAreaRule)
{
    const std::pair<int, float> factors[] = {{40, 1.0f},   {41, 1.0f},    {42, 0.145f}, {43, 0.145f}, {44, 14.22f},
                                             {45, 14.22f}, {46, 14.504f}, {47, 14.504f}, {0, 1.0f},   {48, 1.0f}};
    for (auto [code, factor] : factors)
        EXPECT_FLOAT_EQ(TqnSignature::ThrustPressureFactor(code), factor) << code;

    TSignaturePoint p;
    p.Values[TSignaturePoint::Port1] = 60;
    p.Values[TSignaturePoint::Port2] = 20;
    TqnSignature::CompletePoint(p, 25.8f, TqnSignature::ThrustPressureFactor(46));
    EXPECT_FLOAT_EQ(p.Values[TSignaturePoint::Balance], 40.0f);
    EXPECT_NEAR(p.Values[TSignaturePoint::Thrust], 40.0 * 25.8 * 14.504, 0.01);

    QTemporaryDir dir;
    ASSERT_TRUE(TextFile::writeLines(dir.filePath("Actsizes.txt"), {"A1=1.4", "C25=25.8", "B2=2.0"}));
    struct Case
    {
        const char *slot;
        const char *after;
    } cases[] = {{"A1 small", "1.0small"}, {"1", "1.0"}, {"1.9", "1.0"}, {"C25", "C25"}, {"B2 x", "B2 x"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        TqnSignature s;
        s.ActsizesPath = dir.filePath("Actsizes.txt");
        s.SetValveData(TqnSignature::kActSizeSlot, c.slot);
        s.PrepareActuatorArea();
        EXPECT_EQ(s.ValveData(TqnSignature::kActSizeSlot), c.after);
    }
}

TEST(SignatureRules, DayNumbersAndDefaultNames)
{
    EXPECT_EQ(TqnSignature::DayNumber(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(TqnSignature::DayNumber(QDate(1900, 1, 1)), 2);
    EXPECT_EQ(TqnSignature::DayNumber(QDate(2000, 1, 1)), 36526);
    EXPECT_EQ(TqnSignature::DateOfDayNumber(45000), QDate(2023, 3, 15));

    const QDateTime moment(QDate(2026, 3, 4), QTime(17, 5, 9));
    EXPECT_EQ(TqnSignature::DefaultFileName("/inst/User/", "FV-101", u'/', moment),
              "/inst/User/FV-101/Test 20260304@170509.ana");
    const QString unsafe = TqnSignature::DefaultFileName("/inst/User/", "../../etc", u'/', moment);
    EXPECT_TRUE(unsafe.startsWith("/inst/User/"));
    EXPECT_FALSE(unsafe.contains("..")) << unsafe.toStdString();
    EXPECT_EQ(unsafe.count(u'/'), 4);
}

} // namespace
