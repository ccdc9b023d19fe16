// SPDX-License-Identifier: GPL-2.0-or-later
// The monitor's settings files: defaults of the position file in their order, both boolean
// forms, unreadable values keeping defaults and being reported, the soft-limit narrowing, the
// register viewer's slots, and the CSV recording.
#include "monitor/core/MonitorRecorder.h"
#include "monitor/core/PositionMeterSettings.h"
#include "monitor/core/ProcessMeterSettings.h"
#include "monitor/core/UserRegisterSlots.h"

#include "foundation/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The result of the read is ignored, so a failed read only shows up as a mismatch in the compared
// lines.
QStringList readLines(const QString &path)
{
    QStringList lines;
    TextFile::readLines(path, lines);
    return lines;
}

TEST(PositionMeterSettings, DefaultsAreWrittenInTheirOrder)
{
    QTemporaryDir dir;
    PositionMeterSettings s;
    s.setDefaults();
    const QString path = dir.filePath(PositionMeterSettings::kFileName);
    // The list is saved in key order, and this file writes booleans as True/False and colours as
    // signed integers.
    ASSERT_TRUE(s.list.save(path));
    EXPECT_EQ(readLines(path),
              QStringList({"UseOpRegion=False", "PeakMinToggle=False", "PeakMaxToggle=False", "SoftLimitMin=-10",
                           "SoftLimitMax=110", "MinOp=0", "MaxOp=100", "SoftLimitMinimumColor=32768",
                           "SoftLimitMaximumColor=32768", "OperatingRegionColor=-16777201"}));
    EXPECT_FALSE(s.useOpRegion());
    EXPECT_EQ(s.operatingRegionColor(), -16777201);
}

// Row 1 narrows the region top from 100 to the limit 95 and stores the limits. In row 3 the region
// already lies inside the limits, so nothing changes and the soft limits keep their defaults of
// -10 and 110; a region that is switched off never changes.
TEST(PositionMeterSettings, SoftLimitsNarrowTheOperatingRegion)
{
    // use, minOp, maxOp, slmtMin, slmtMax -> changed, minOp, maxOp, softMin, softMax
    const struct { bool use; double minOp, maxOp, slmtMin, slmtMax; bool changed; double outMin, outMax, softMin, softMax; } cases[] = {
        {true, 0, 100, -10, 95, true, 0, 95, -10, 95},
        {true, 0, 100, 0, 110, true, 0, 100, 0, 110},
        {true, 5, 90, 0, 95, false, 5, 90, -10, 110},
        {false, 0, 100, 5, 95, false, 0, 100, -10, 110},
        {true, 0, 100, 2, 95, true, 2, 95, 2, 95},
    };
    for (const auto &c : cases) {
        PositionMeterSettings s;
        s.setDefaults();
        // Each case starts from the defaults, so the soft limits begin at -10 and 110 before
        // applySoftLimits.
        s.list.setBool("UseOpRegion", c.use);
        s.list.setNumber("MinOp", c.minOp);
        s.list.setNumber("MaxOp", c.maxOp);
        EXPECT_EQ(s.applySoftLimits(c.slmtMin, c.slmtMax), c.changed) << c.maxOp << " vs " << c.slmtMax;
        EXPECT_DOUBLE_EQ(s.minOp(), c.outMin);
        EXPECT_DOUBLE_EQ(s.maxOp(), c.outMax);
        EXPECT_DOUBLE_EQ(s.softLimitMin(), c.softMin);
        EXPECT_DOUBLE_EQ(s.softLimitMax(), c.softMax);
    }
}

TEST(TqnMeterSettings, ReadsBothBooleanFormsAndCaseInsensitiveKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.spf");
    // Booleans are read as -1/0 and as True/false in any case, and keys match without regard to
    // case. The line with no '=' is ignored and not reported as a bad key.
    ASSERT_TRUE(TextFile::writeLines(path, {"region1toggle=-1", "Region2Toggle=0", "PeakMinToggle=True",
                                            "PeakMaxToggle=false", "Region1Min=2.5", "junk line"}));
    ProcessMeterSettings s;
    ASSERT_TRUE(s.list.load(path));
    EXPECT_TRUE(s.region(1).shown);
    EXPECT_FALSE(s.region(2).shown);
    EXPECT_DOUBLE_EQ(s.region(1).min, 2.5);
    EXPECT_TRUE(s.peakMin());
    EXPECT_FALSE(s.peakMax());
    EXPECT_TRUE(s.list.badKeys().isEmpty());
}

TEST(TqnMeterSettings, UnreadableValuesKeepDefaultsAndAreReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.spf");
    // A decimal comma, a word for a boolean, a colour name and a resolution outside 1, 10, 100 and
    // 1000 are all rejected. Each keeps its default and is reported in file order, while
    // Region1Max=80 is accepted.
    ASSERT_TRUE(TextFile::writeLines(path, {"Region1Toggle=maybe", "Region1Min=1,5", "Region1Max=80",
                                            "Region1Color=green", "ProcessResolution=7"}));
    ProcessMeterSettings s;
    ASSERT_TRUE(s.list.load(path));
    // The fallback supplies the values that are missing or unreadable, so only max comes from the
    // file (80 instead of 20).
    const ProcessMeterSettings::Region fallback{true, 10, 20, 255};
    const ProcessMeterSettings::Region r = s.region(1, fallback);
    EXPECT_TRUE(r.shown);
    EXPECT_DOUBLE_EQ(r.min, 10);
    EXPECT_DOUBLE_EQ(r.max, 80) << "a readable value is used";
    EXPECT_EQ(r.color, 255);
    EXPECT_EQ(s.processResolution(), 1);
    EXPECT_EQ(s.list.badKeys(), QStringList({"Region1Toggle", "Region1Min", "Region1Color", "ProcessResolution"}));
}

TEST(ProcessMeterSettings, ResolutionValues)
{
    const struct { const char *text; int resolution; } cases[] = {
        {nullptr, 1}, {"1", 1}, {"10", 10}, {"100", 100}, {"1000", 1000}, {"0", 1}, {"abc", 1}, {"10.5", 1}};
    for (const auto &c : cases) {
        ProcessMeterSettings s;
        if (c.text)
            s.list.setValue("ProcessResolution", QString::fromLatin1(c.text));
        EXPECT_EQ(s.processResolution(), c.resolution) << (c.text ? c.text : "(missing)");
    }
}

TEST(TqnMeterSettings, NumbersAreWrittenLocaleIndependent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.spf");
    ProcessMeterSettings s;
    // Numbers are written with a '.' decimal point whatever the locale. This file writes booleans
    // as -1 and 0, and the keys appear in the order they were set.
    s.setRegion(2, {true, -12.25, 1234567.5, -16777201});
    s.list.setBool("PeakMinToggle", false);
    ASSERT_TRUE(s.list.save(path));
    EXPECT_EQ(readLines(path), QStringList({"Region2Toggle=-1", "Region2Min=-12.25", "Region2Max=1234567.5",
                                            "Region2Color=-16777201", "PeakMinToggle=0"}));
}

TEST(TqnMeterSettings, MissingFileIsAnError)
{
    TqnMeterSettings s;
    QString error;
    // On failure a message is put in the error argument.
    EXPECT_FALSE(s.load("/nonexistent/folder/x.spf", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(UserRegisterSlots, KeysAndObjectKinds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(UserRegisterSlots::kFileName);
    UserRegisterSlots regs;
    // A slot is stored under three keys: Register<n>VarName, Register<n>Type and Register<n>Label.
    regs.setSlot(3, {"eng_posn", "F", "Position"});
    ASSERT_TRUE(regs.list.save(path));
    EXPECT_EQ(readLines(path), QStringList({"Register3VarName=eng_posn", "Register3Type=F", "Register3Label=Position"}));
    UserRegisterSlots back;
    ASSERT_TRUE(back.list.load(path));
    EXPECT_EQ(back.slot(3).varName, "eng_posn");
    // A slot that was never set reads back with an empty variable name.
    EXPECT_TRUE(back.slot(1).varName.isEmpty());

    const struct { const char *type; QChar kind; } kinds[] = {
        {"I", u'I'}, {"W", u'W'}, {"P", u'W'}, {"F", u'F'}, {"S", QChar()}, {"", QChar()}, {"X", QChar()}};
    for (const auto &k : kinds)
        EXPECT_EQ(UserRegisterSlots::objectKind(QString::fromLatin1(k.type)), k.kind) << k.type;
}

TEST(MonitorRecorder, HeaderRowsAndMissingValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.csv");
    MonitorRecorder r;
    // The header starts with a Time column, and a name that contains a comma is quoted.
    ASSERT_TRUE(r.start(path, {"SP", "PV", "a,b"}));
    // A missing value is written as an empty field, -1e-7 is written as "-1e-07", and a row with
    // fewer values than columns is padded with empty fields, so {1} ends in ",1,,".
    ASSERT_TRUE(r.append({50.5, std::nullopt, -1e-7}));
    ASSERT_TRUE(r.append({1}));
    r.stop();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each row starts with a time that differs from run to run, so only the end of each row is
    // compared.
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Time,SP,PV,\"a,b\"");
    EXPECT_TRUE(lines[1].endsWith(",50.5,,-1e-07")) << qPrintable(lines[1]);
    EXPECT_TRUE(lines[2].endsWith(",1,,")) << qPrintable(lines[2]);
    EXPECT_EQ(r.rows(), 2);

    // Starting fails when the parent folder does not exist, and the recorder stays inactive.
    EXPECT_FALSE(r.start(dir.filePath("missing/rec.csv"), {"SP"})) << "a folder that does not exist";
    EXPECT_FALSE(r.active());
}

TEST(MonitorRecorder, ARecordingFollowsTheSaveRule)
{
    // A recording grows in place, but by the same rule as every save: never into a pipe or a
    // read-only file, never through a link; an existing file keeps its mode.
    QTemporaryDir dir;
    const QString victim = dir.filePath("victim.csv");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The known content lets the test detect a write that goes through the link into this
        // file.
        f.write("kept\n");
    }
    const QString fifo = dir.filePath("pipe.csv");
    // A named pipe is not a regular file, so starting a recording on it must be refused.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString readOnly = dir.filePath("readonly.csv");
    ASSERT_TRUE(QFile::copy(victim, readOnly));
    // Leaves only the owner-read bit, so the file is read-only.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
    MonitorRecorder r;
    QString error;
    EXPECT_FALSE(r.start(fifo, {"SP"}, &error));
    EXPECT_TRUE(error.contains("not a regular file")) << qPrintable(error);
    EXPECT_FALSE(r.start(readOnly, {"SP"}, &error));
    EXPECT_TRUE(error.contains("is read-only")) << qPrintable(error);

    const QString link = dir.filePath("link.csv");
    ASSERT_TRUE(QFile::link(victim, link));
    // Starting on a symlink succeeds, but the link is replaced by a regular file; the target keeps
    // "kept\n".
    ASSERT_TRUE(r.start(link, {"SP"}, &error)) << qPrintable(error);
    ASSERT_TRUE(r.append({1}));
    r.stop();
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept\n"));

    const QString shared = dir.filePath("shared.csv");
    ASSERT_TRUE(QFile::copy(victim, shared));
    // Group-writable mode 0664, set so the test can check that starting a recording keeps it.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0664), 0);
    ASSERT_TRUE(r.start(shared, {"SP"}, &error)) << qPrintable(error);
    r.stop();
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(shared).constData(), &st), 0);
    // The file keeps its mode but loses its old content: it now begins with the new header.
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    QFile emptied(shared);
    ASSERT_TRUE(emptied.open(QIODevice::ReadOnly));
    EXPECT_TRUE(emptied.readAll().startsWith("Time,SP\n"));
}

} // namespace
