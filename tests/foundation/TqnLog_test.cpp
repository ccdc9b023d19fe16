// SPDX-License-Identifier: GPL-2.0-or-later
// Data and event log files: the version 4 layout byte by byte, the event rate at offset 680, the
// conversion of versions 1 to 3, "EuroTime", record handling, short files. Fixtures are built at
// the documented offsets (FileImage).
#include "QtPrinters.h"
#include "FileImage.h"

#include "foundation/TqnLog.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LogFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QStringList notices;

    QString path(const QString &name) const { return dir.filePath(name); }
    void watch(TqnLog &log)
    {
        log.MessageTarget = [this](const QString &text, bool) { notices.append(text); };
    }

    static void appendRecord(FileImage &f, const char *timestamp, float first)
    {
        f.appendText(33, timestamp).appendFloats(13, first);
    }

    static FileImage v4Header(quint16 records, qint16 rate)
    {
        FileImage f(682);
        f.text(0, "EVT Logger data file  EuroTime").text(33, "4.0").text(62, "LOGTAG-1");
        f.text(80, "gpm").text(89, "lb/h").text(98, "psig").text(110, "F").text(114, "psi").text(126, "psia");
        f.text(138, "A").text(155, "B").f32(172, 1.5f).u16(176, records);
        for (int slot = 0; slot < 27; ++slot)
            f.text(178 + 18 * slot, QStringLiteral("s%1").arg(slot).toLatin1().constData());
        f.i32(664, 1).i32(668, 2).i32(672, 3).i32(676, 4);
        qToLittleEndian(rate, f.bytes.data() + 680);
        return f;
    }
};

TEST_F(LogFile, EventLogRoundTripsByteExactlyWithItsRateAtOffset680)
{
    FileImage image = v4Header(2, 30);
    appendRecord(image, "13:45:10 25/12/26", 1.0f);
    appendRecord(image, "13:45:40 25/12/26", -5.0f);
    ASSERT_TRUE(image.write(path("events.evt")));

    TqnLog log;
    watch(log);
    ASSERT_TRUE(log.LoadFromFile(path("events.evt"))) << log.lastError().toStdString();
    EXPECT_TRUE(log.EuroTime());
    EXPECT_EQ(log.EventRate(), 30);
    EXPECT_EQ(log.Tag(), "LOGTAG-1");
    EXPECT_EQ(log.UnitText(TqnLog::ufAtmosphericPressure), "psia");
    EXPECT_EQ(log.ValveData(26), "s26");
    EXPECT_EQ(log.GainBasic(), 1);
    EXPECT_EQ(log.NullOffset(), 4);
    ASSERT_EQ(log.Count(), 2);
    TLogRecord r;
    log.First();
    log.Next();
    ASSERT_TRUE(log.GetRecord(r));
    EXPECT_EQ(r.TimestampText(), "13:45:40 25/12/26");
    EXPECT_FLOAT_EQ(r.Values[TLogRecord::PV], 7.0f);

    ASSERT_TRUE(log.SaveToFile(path("copy"), ".evt"));
    EXPECT_EQ(FileImage::read(path("copy.evt")), image.bytes);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(LogFile, DataLogWrittenByTheConfiguratorCarriesZeroRate)
{
    TqnLog log;
    log.SetDescription(TqnLog::LogDescription(false, false));
    log.SetTag("PT-9");
    TLogRecord &r = log.AddRecord();
    r.setTimestampText("08:00:00 01/02/26");
    r.Values[TLogRecord::Acc] = 1;
    log.AddRecord();
    ASSERT_TRUE(log.SaveToFile(path("data"), ".lgr"));
    const QByteArray saved = FileImage::read(path("data.lgr"));
    ASSERT_EQ(saved.size(), 682 + 2 * 85);
    EXPECT_EQ(saved.left(20), QByteArray("LGR Logger data file"));
    EXPECT_EQ(saved.mid(33, 4), QByteArray("4.0\0", 4));
    EXPECT_EQ(saved.mid(62, 5), QByteArray("PT-9\0", 5));
    EXPECT_EQ(FileImage::u16At(saved, 176), 2);
    EXPECT_EQ(FileImage::u16At(saved, 680), 0);
    EXPECT_EQ(saved.mid(682, 17), QByteArray("08:00:00 01/02/26"));
    EXPECT_FLOAT_EQ(FileImage::floatAt(saved, 682 + 33), 1.0f);
    EXPECT_EQ(TqnLog::LogDescription(true, true), "EVT Logger data file  EuroTime");
    EXPECT_EQ(TqnLog::DefaultFileName("/u/", "PT-9", u'/', QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))),
              "/u/PT-9/Log 20260102@030405.lgr");
}

TEST_F(LogFile, OlderVersionsConvertToTheVersion4Header)
{
    FileImage v1(116);
    v1.text(0, "LGR Logger data file").text(33, "1.0").text(62, "OLD");
    v1.text(80, "gpm").text(89, "lb/h").text(98, "psig").text(110, "F").u16(114, 1);
    appendRecord(v1, "01:02:03 04/05/06", 10.0f);

    FileImage v2 = v4Header(1, 0);
    v2.text(33, "2.0");
    v2.bytes = v2.bytes.left(178);
    appendRecord(v2, "01:02:03 04/05/06", 20.0f);

    FileImage v3 = v4Header(1, 0);
    v3.text(33, "3.0");
    v3.bytes = v3.bytes.left(680);
    appendRecord(v3, "01:02:03 04/05/06", 30.0f);

    struct Case
    {
        const char *name;
        FileImage image;
        QString actUnit, reservedA, slot0;
        float reservedFloat;
        qint32 gain;
        float firstValue;
    } cases[] = {
        {"V1", v1, "", "unknown", "", 12.5f, -1, 10.0f},
        {"V2", v2, "psi", "A", "", 1.5f, -1, 20.0f},
        {"V3", v3, "psi", "A", "s0", 1.5f, 1, 30.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.image.write(path("old.lgr")));
        TqnLog log;
        watch(log);
        ASSERT_TRUE(log.LoadFromFile(path("old.lgr"))) << log.lastError().toStdString();
        EXPECT_EQ(log.UnitText(TqnLog::ufLiquidFlow), "gpm");
        EXPECT_EQ(log.UnitText(TqnLog::ufProcessTemperature), "F");
        EXPECT_EQ(log.UnitText(TqnLog::ufActuatorPressure), c.actUnit);
        EXPECT_EQ(log.ReservedTextA(), c.reservedA);
        EXPECT_FLOAT_EQ(log.ReservedFloat(), c.reservedFloat);
        EXPECT_EQ(log.ValveData(0), c.slot0);
        EXPECT_EQ(log.GainBasic(), c.gain);
        EXPECT_EQ(log.NullOffset(), c.gain == -1 ? -1 : 4);
        EXPECT_EQ(log.EventRate(), 0);
        EXPECT_EQ(log.RecordCount(), 1);
        ASSERT_EQ(log.Count(), 1);
        EXPECT_EQ(log.Records()[0].TimestampText(), "01:02:03 04/05/06");
        EXPECT_FLOAT_EQ(log.Records()[0].Values[0], c.firstValue);

        // Saved again, the converted header is a plain version 4 header.
        ASSERT_TRUE(log.SaveToFile(path("new.lgr"), ".lgr"));
        const QByteArray saved = FileImage::read(path("new.lgr"));
        EXPECT_EQ(saved.size(), 682 + 85);
        EXPECT_EQ(FileImage::u16At(saved, 176), 1);
    }
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(LogFile, ShortOrUnknownFilesStopWithTheirNoticeAndKeepWhatWasRead)
{
    FileImage full = v4Header(3, 0);
    for (int i = 0; i < 3; ++i)
        appendRecord(full, "00:00:00 01/01/00", static_cast<float>(i));
    FileImage unknown = full;
    unknown.text(33, "5.0");
    FileImage v1 = full;
    v1.text(33, "1.0");
    struct Case
    {
        const char *name;
        QByteArray bytes;
        int records;
        QStringList notices;
    } cases[] = {
        {"no header", full.bytes.left(79), 0,
         {"Can't read base header from file.  Processing stopped.", "Unknown file type, processing stopped."}},
        {"unknown version", unknown.bytes, 0, {"Unknown file type, processing stopped."}},
        {"short V1 block", v1.bytes.left(100), 0, {"Can't read V1 log file.  Processing stopped."}},
        {"short V4 block", full.bytes.left(681), 0, {"Can't read V4 file.  Processing stopped."}},
        {"record and a half", full.bytes.left(682 + 85 + 40), 1, {"Can't read V4 file.  Processing stopped."}},
        {"complete", full.bytes, 3, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        FileImage f(0);
        f.bytes = c.bytes;
        ASSERT_TRUE(f.write(path("case.evt")));
        TqnLog log;
        watch(log);
        log.AddRecord();
        EXPECT_EQ(log.LoadFromFile(path("case.evt")), c.notices.isEmpty());
        EXPECT_EQ(log.Count(), c.records);
        EXPECT_EQ(notices, c.notices);
    }
}

TEST_F(LogFile, DeleteRecordRemovesOnlyValidIndexes)
{
    TqnLog log;
    for (int i = 0; i < 4; ++i)
        log.AddRecord().Values[0] = static_cast<float>(i);
    log.DeleteRecord(1);
    log.DeleteRecord(-1);
    log.DeleteRecord(3);
    ASSERT_EQ(log.Count(), 3);
    EXPECT_FLOAT_EQ(log.Records()[1].Values[0], 2.0f);
    TLogRecord r;
    log.First();
    for (int i = 0; i < 3; ++i, log.Next())
        EXPECT_TRUE(log.GetRecord(r));
    EXPECT_FALSE(log.GetRecord(r));

    TqnLog tooMany;
    QStringList seen;
    tooMany.MessageTarget = [&](const QString &text, bool log) {
        seen.append(text);
        EXPECT_TRUE(log);
    };
    for (int i = 0; i <= TqnLog::kMaxRecords; ++i)
        tooMany.AddRecord();
    EXPECT_FALSE(tooMany.SaveToFile(path("big.lgr"), ".lgr"));
    EXPECT_EQ(seen, QStringList{"Can't write to file " + path("big.lgr") + ".  Processing stopped."});
    EXPECT_FALSE(QFile::exists(path("big.lgr")));
}

} // namespace
