// SPDX-License-Identifier: GPL-2.0-or-later
// The file commands of the built pellorin-cli, run as a process whose working folder is the
// program folder of a temporary installation tree (so "Actsizes.txt" comes from there):
// "convert" of an old signature, "dump" of signatures and logs, "export" to text and .xlsx,
// and the one error line of a file that cannot be read.
#include "CliProcess.h"
#include "InstallTree.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

namespace {

class CliFiles : public ::testing::Test
{
protected:
    InstallTree tree;

    void SetUp() override { ASSERT_TRUE(tree.isValid()); }

    QString bin(const QString &name) const { return tree.binFolder() + u'/' + name; }

    CliRun run(const QStringList &args) const { return runCli(tree.binFolder(), args); }

    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    static QByteArray readBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

void putText(QByteArray &b, int offset, const char *text) { std::memcpy(b.data() + offset, text, std::strlen(text)); }
void putFloat(QByteArray &b, int offset, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    qToLittleEndian(bits, b.data() + offset);
}
float floatAt(const QByteArray &b, int offset)
{
    const quint32 bits = qFromLittleEndian<quint32>(b.constData() + offset);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

// A version 2 ".sig" image: 62-byte base header, 604-byte block, two 48-byte points.
QByteArray oldSignature()
{
    QByteArray b(666 + 2 * 48, '\0');
    putText(b, 0, "ANARCATC signature data file");
    putText(b, 33, "2.0");
    putText(b, 62, "FV-101");
    putText(b, 140 + 11 * 18, "50 Type 30"); // ACT_SIZE: "50" is a key of Actsizes.txt
    qToLittleEndian<quint16>(2, b.data() + 664);
    for (int p = 0; p < 2; ++p)
        for (int v = 0; v < 12; ++v)
            putFloat(b, 666 + 48 * p + 4 * v, static_cast<float>(10 * p + v) + 0.25f);
    return b;
}

TEST_F(CliFiles, ConvertWritesTheAnaFileBesideTheOldOne)
{
    writeBytes(bin("run.v2.sig"), oldSignature());
    writeBytes(bin("run.ana"), "another run");
    // The analysis program's import rule: the whole base name, the last extension replaced.
    CliRun r = run({"convert", "run.v2.sig"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("run.v2.ana")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("2 points")) << r.out.toStdString();
    EXPECT_EQ(readBytes(bin("run.ana")), QByteArray("another run"));

    // An existing target stays unless --force is given.
    writeBytes(bin("run.v2.ana"), "previous contents");
    r = run({"convert", "run.v2.sig"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("already exists")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("--force")) << r.err.toStdString();
    EXPECT_EQ(readBytes(bin("run.v2.ana")), QByteArray("previous contents"));
    r = run({"convert", "--force", "run.v2.sig"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const QByteArray ana = readBytes(bin("run.v2.ana"));
    ASSERT_EQ(ana.size(), 682 + 2 * 56);
    EXPECT_EQ(ana.mid(33, 4), QByteArray("3.0\0", 4));
    EXPECT_EQ(ana.mid(62, 7), QByteArray("FV-101\0", 7));
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ(qFromLittleEndian<qint32>(ana.constData() + 666 + 4 * g), -1) << "gain " << g;
    for (int p = 0; p < 2; ++p) {
        const int at = 682 + 56 * p;
        for (int v = 0; v < 12; ++v)
            EXPECT_EQ(floatAt(ana, at + 4 * v), static_cast<float>(10 * p + v) + 0.25f) << p << "," << v;
        const float port1 = floatAt(ana, at + 8), port2 = floatAt(ana, at + 12);
        EXPECT_FLOAT_EQ(floatAt(ana, at + 48), (port1 + port2) / 2) << "balance of point " << p;
        EXPECT_FLOAT_EQ(floatAt(ana, at + 52), 50.0f * (port1 - port2)) << "thrust of point " << p;
    }
    EXPECT_TRUE(QFile::exists(bin("run.v2.sig")));
}

TEST_F(CliFiles, DumpPrintsHeaderAndPointsOrRecords)
{
    TqnSignature s;
    s.SetDescription(TqnSignature::TypeDescription(true, false, false));
    s.SetTag("TAG-7");
    s.SetUnitText(TqnSignature::ufProcessPressure, "psig");
    s.SetGains(3, 4, 5, 6);
    TSignaturePoint &p = s.AddPoint();
    for (int v = 0; v < TSignaturePoint::kValues; ++v)
        p.Values[v] = static_cast<float>(v) + 0.5f;
    ASSERT_TRUE(s.SaveToFile(bin("step.ana")));

    CliRun r = run({"dump", bin("step.ana")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    for (const char *expected : {"Description: ANASOATO signature data file", "Test type: SO", "Version: 3.0",
                                 "Tag: TAG-7", "Unit Process pressure: psig", "Gains: 3 4 5 6",
                                 "Points: 1 announced, 1 read"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(expected))) << expected << "\n" << r.out.toStdString();
    EXPECT_EQ(lines.last(), "0.5000\t1.5000\t2.5000\t3.5000\t4.5000\t5.5000\t6.5000\t7.5000\t8.5000\t9.5000\t"
                            "10.5000\t11.5000\t12.5000\t13.5000");

    TqnLog log;
    log.SetDescription(TqnLog::LogDescription(true, true));
    log.SetTag("TAG-7");
    log.SetEventRate(30);
    log.AddRecord().setTimestampText("13:45:10 25/12/26 extra");
    ASSERT_TRUE(log.SaveToFile(bin("events"), ".evt"));
    r = run({"dump", "events.evt"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char *expected : {"Description: EVT Logger data file  EuroTime", "Version: 4.0",
                                 "Day-first timestamps: yes", "Event rate: 30", "Records: 1 announced, 1 read"})
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(expected))) << expected << "\n" << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\n13:45:10 25/12/26\t0.0000\t")) << r.out.toStdString();
}

TEST_F(CliFiles, ExportWritesTextAndWorkbook)
{
    writeBytes(bin("old.sig"), oldSignature());
    CliRun r = run({"export", "old.sig", "--text", "old.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromLatin1(readBytes(bin("old.txt"))),
              "Time\tAcc\tPort1\tPort2\tCmd\tPos\tTemp\tP1\tP2\tFlowQ\tFlowW\tAux\r\n"
              "1.2500\t0.2500\t2.2500\t3.2500\t4.2500\t5.2500\t6.2500\t7.2500\t8.2500\t9.2500\t10.2500\t11.2500\r\n"
              "11.2500\t10.2500\t12.2500\t13.2500\t14.2500\t15.2500\t16.2500\t17.2500\t18.2500\t19.2500\t20.2500\t"
              "21.2500\r\n");

    TqnLog log;
    log.SetDescription(TqnLog::LogDescription(false, false));
    log.AddRecord().setTimestampText("08:00:00 01/02/25");
    ASSERT_TRUE(log.SaveToFile(bin("data.lgr"), ".lgr"));
    r = run({"export", "data.lgr", "--xlsx", "data.xlsx"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray workbook = readBytes(bin("data.xlsx"));
    ASSERT_TRUE(workbook.startsWith("PK\x03\x04")) << "a zip container";
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is needed to read the workbook back";
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {"-p", bin("data.xlsx"), "docProps/core.xml", "xl/worksheets/sheet1.xml"});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(xml.contains("Pellorin XP Log Export")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("Timestamp")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("08:00:00 01/02/25")) << xml.toStdString();
}

// Each command answers a file it cannot read with one line on the error stream and status 1.
TEST_F(CliFiles, UnreadableFileGivesOneErrorLine)
{
    writeBytes(bin("short.ana"), QByteArray(10, 'x'));
    writeBytes(bin("short.lgr"), QByteArray(79, '\0'));
    QByteArray future(682, '\0');
    putText(future, 33, "9.0");
    writeBytes(bin("future.ana"), future);
    const struct
    {
        QStringList args;
        const char *text;
    } cases[] = {
        {{"convert", "short.ana"}, "Can't read base header from file."},
        {{"dump", "short.ana"}, "Can't read base header from file."},
        {{"dump", "short.lgr"}, "Can't read base header from file."},
        {{"export", "short.lgr", "--text", "out.txt"}, "Can't read base header from file."},
        {{"export", "future.ana", "--xlsx", "out.xlsx"}, "Unknown file type, processing stopped."},
        {{"dump", "missing.ana"}, "missing.ana"},
    };
    for (const auto &c : cases) {
        const CliRun r = run(c.args);
        const QString what = c.args.join(u' ');
        EXPECT_EQ(r.exitCode, 1) << what.toStdString();
        const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << what.toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(lines.first().contains(QLatin1String(c.text))) << lines.first().toStdString();
    }
    EXPECT_FALSE(QFile::exists(bin("out.txt")));
    EXPECT_FALSE(QFile::exists(bin("out.xlsx")));
    EXPECT_FALSE(QFile::exists(bin("short.ana.ana")));
}

} // namespace

// "analyse": a heading and one CSV line per step of a step test; a ramp gives its figures.
TEST_F(CliFiles, AnalysePrintsOneLinePerStep)
{
    TqnSignature step;
    step.SetTestFlags(1);
    const float rows[][3] = {{0, 10, 10}, {1, 20, 10}, {2, 20, 20}, {3, 20, 20}, {4, 20, 20},
                             {5, 30, 20}, {6, 30, 25}, {7, 30, 30}, {8, 30, 30}, {9, 30, 30}};
    for (const auto &r : rows) {
        TSignaturePoint &p = step.AddPoint();
        p.Values[TSignaturePoint::Time] = r[0];
        p.Values[TSignaturePoint::Cmd] = r[1];
        p.Values[TSignaturePoint::Pos] = r[2];
    }
    ASSERT_TRUE(step.SaveToFile(bin(QStringLiteral("step.ana"))));
    const CliRun r = run({QStringLiteral("analyse"), bin(QStringLiteral("step.ana"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Step,Start (s),From (%),To (%),Size (%),Dead time (s),T63 (s)")));
    // step 1: 10 -> 20 between t = 1 and 2 (T63 0.632 s); step 2: half way at t = 6, then 30 at 7
    EXPECT_EQ(lines[1].split(u',').mid(0, 7), QStringList({"1", "1", "10", "20", "10", "0.02", "0.632"}));
    EXPECT_EQ(lines[2].split(u',').mid(0, 5), QStringList({"2", "5", "20", "30", "10"}));
    EXPECT_EQ(lines[2].split(u',').at(6), QStringLiteral("1.264"));

    TqnSignature ramp;
    for (int i = 0; i <= 20; ++i) {
        TSignaturePoint &p = ramp.AddPoint();
        p.Values[TSignaturePoint::Cmd] = float(i <= 10 ? i * 10 : (20 - i) * 10);
        p.Values[TSignaturePoint::Pos] = float(i <= 10 ? i * 10 : std::max(0, (20 - i) * 10 - 5));
    }
    ASSERT_TRUE(ramp.SaveToFile(bin(QStringLiteral("ramp.ana"))));
    const CliRun rr = run({QStringLiteral("analyse"), bin(QStringLiteral("ramp.ana"))});
    ASSERT_EQ(rr.exitCode, 0);
    EXPECT_EQ(rr.out.split(u'\n', Qt::SkipEmptyParts).mid(0, 2),
              QStringList({QStringLiteral("Figure,Value (%)"), QStringLiteral("Hysteresis,5")})); // closing 5 % below opening

    const CliRun missing = run({QStringLiteral("analyse"), bin(QStringLiteral("none.ana"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.startsWith(QStringLiteral("pellorin-cli: ")));
    EXPECT_EQ(run({QStringLiteral("analyse")}).exitCode, 2);
}

TEST_F(CliFiles, ConvertRefusesASignatureWhoseSizeDoesNotFitItsName)
{
    // a .ana (56-byte points) renamed to .sig, and a .sig renamed to .ana
    TqnSignature ana;
    ana.SetDescription(TqnSignature::TypeDescription(false, true, false));
    for (int i = 0; i < 6; ++i)
        ana.AddPoint().Values[TSignaturePoint::Pos] = static_cast<float>(i * 20);
    ASSERT_TRUE(ana.SaveToFile(bin("ramp.ana")));
    ASSERT_TRUE(QFile::rename(bin("ramp.ana"), bin("renamed.sig")));
    writeBytes(bin("old.ana"), oldSignature());
    struct Case
    {
        QStringList args;
        const char *message;
    };
    const Case cases[] = {
        {{"convert", "renamed.sig"}, "the points of a .ana file"},
        {{"dump", "old.ana"}, "the points of a .sig file"},
        {{"export", "renamed.sig", "--text", "out.txt"}, "the points of a .ana file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 1) << qPrintable(r.out);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << qPrintable(r.err);
    }
    EXPECT_FALSE(QFile::exists(bin("renamed.ana")));
    EXPECT_FALSE(QFile::exists(bin("out.txt")));
}

TEST_F(CliFiles, SavesWriteRegularFilesOnly)
{
    writeBytes(bin("run.v2.sig"), oldSignature());
    ASSERT_EQ(run({"convert", "run.v2.sig"}).exitCode, 0);
    // a pipe and a read-only file in place of the output are refused and stay as they were
    const QByteArray fifo = QFile::encodeName(bin("pipe.txt"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
    const CliRun toPipe = run({"export", "run.v2.ana", "--text", "pipe.txt"});
    EXPECT_EQ(toPipe.exitCode, 1);
    EXPECT_TRUE(toPipe.err.contains(QStringLiteral("not a regular file"))) << qPrintable(toPipe.err);
    EXPECT_TRUE(QFileInfo(bin("pipe.txt")).isFile() == false && QFileInfo::exists(bin("pipe.txt")));

    writeBytes(bin("kept.txt"), "kept");
    ASSERT_TRUE(QFile::setPermissions(bin("kept.txt"), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const CliRun toReadOnly = run({"export", "run.v2.ana", "--xlsx", "kept.txt"});
    EXPECT_EQ(toReadOnly.exitCode, 1);
    EXPECT_TRUE(toReadOnly.err.contains(QStringLiteral("is read-only"))) << qPrintable(toReadOnly.err);
    EXPECT_EQ(readBytes(bin("kept.txt")), QByteArray("kept"));
    EXPECT_EQ(QFile::permissions(bin("kept.txt")) & QFileDevice::WriteOwner, 0);

    // "set" on a read-only configuration: refused, the file unchanged and still read-only
    const QString kct = tree.path(QStringLiteral("User/Valve.kct"));
    ASSERT_TRUE(QFile::copy(tree.path(QStringLiteral("Templates/Standard/Nemorak 3 03.20.stf")), kct));
    ASSERT_TRUE(QFile::setPermissions(kct, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QByteArray before = readBytes(kct);
    const CliRun set = run({"set", kct, "TAG_NO=FV-2"});
    EXPECT_EQ(set.exitCode, 1);
    EXPECT_TRUE(set.err.contains(QStringLiteral("is read-only"))) << qPrintable(set.err);
    EXPECT_EQ(readBytes(kct), before);
    EXPECT_EQ(QFile::permissions(kct) & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther), 0);
}
