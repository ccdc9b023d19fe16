// SPDX-License-Identifier: GPL-2.0-or-later
// The acquisition's core steps against the simulated valve on the in-process link (connected
// as the configurator connects, process time 20 times faster): the refusal of a test on an
// uncalibrated position sensor, a whole ramp test with its header and points, the type
// description and flags, the gains by model, a signature without points, the packet retries,
// the data logger's settings and upload.
#include "NetworkFixture.h"

#include "acquisition/core/AcquisitionHeader.h"
#include "acquisition/core/LoggerAcquisition.h"
#include "acquisition/core/SignatureTest.h"
#include "device/CountRegister.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnWord.h"
#include "foundation/TSignaturePoint.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"
#include "foundation/UnitCommon.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnNetwork.h"
#include "simulator/SimDevice.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <functional>
#include <memory>

namespace {
constexpr int kAddress = 3;

class AcquisitionCoreTest : public NetworkFixture
{
protected:
    void connectTo(const QString &model)
    {
        buildBus({device(model, kAddress, QStringLiteral("PV-30/1"))});
        sim()->setTimeScale(20);
        QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM2:"));
        lines[13] = QStringLiteral("\t\t\t150");
        lines[15] = QStringLiteral("\t\t\t1");
        writeTree(lines);
        Network->LoadNetwork();
        ASSERT_EQ(ConnectSequence::Connect(QStringLiteral("COM2:"), kAddress, nullptr), ConnectSequence::Result::Connected);
        Kernal->StopQueue(); // the steps talk to the device themselves
    }
    SimDevice *sim() const { return bus ? bus->device(kAddress) : nullptr; }
    double simNumber(const char *name) const { return sim()->memory().number(QString::fromLatin1(name)); }
    void setSim(const char *name, double value) { sim()->memory().setNumber(QString::fromLatin1(name), value); }

    /// Watches a started test as the command-line tool does, until the device ends it.
    bool watch(SignatureTest &test, int timeoutMs = 30000)
    {
        std::unique_ptr<TqnRegister> position(
            CountRegister::createByDefinition(nullptr, 0, TqnRegister::kDirect, QStringLiteral("adc_posn")));
        TqnWord blocks(nullptr, 0, TqnRegister::kDirect, QStringLiteral("sign_blk_cnt"));
        TqnWord flag(nullptr, 0, TqnRegister::kDirect, QStringLiteral("sign_start_flg"));
        bool pollBlocks = false;
        return waitFor([&] {
            const bool positionRead = position->Read();
            auto next = test.PositionRead(positionRead, CountRegister::value(position.get()));
            pollBlocks = pollBlocks || next == SignatureTest::Next::PollBlockCount;
            if (pollBlocks) {
                const bool blocksRead = blocks.Read();
                test.BlockCountRead(blocksRead, blocks.Value);
            }
            const bool flagRead = flag.Read();
            next = test.StartFlagRead(flagRead, flag.Value);
            QThread::msleep(10);
            return next == SignatureTest::Next::Ended;
        }, timeoutMs);
    }
};
} // namespace

TEST_F(AcquisitionCoreTest, ATestOnAnUncalibratedPositionSensorIsRefusedBeforeItStarts)
{
    connectTo(QStringLiteral("Nemorak 3"));
    setSim("MAX_posn", simNumber("ZERO_posn"));
    SignatureTest test;
    QString refusal;
    EXPECT_FALSE(test.Start(SignatureTest::Settings{}, &refusal));
    EXPECT_EQ(refusal, SignatureTest::kSpanZero);
    EXPECT_FALSE(sim()->signature().running()) << "the start flag was never written";
    EXPECT_EQ(simNumber("sign_start_flg"), 0);
}

TEST_F(AcquisitionCoreTest, ARampTestIsWatchedThroughItsPhasesAndUploadedWithItsHeader)
{
    connectTo(QStringLiteral("Nemorak 3"));
    setSim("GAIN_BASIC", 4000);
    setSim("GAIN_STATIC", 3000);
    setSim("GAIN_ERROR", 40000); // above the signed range: must stay 40000 in the file
    setSim("UNIT_Pact", 42);     // kPa: thrust in pounds needs the factor 0.145
    sim()->memory().setText(QStringLiteral("ACT_SIZE"), QStringLiteral("C46 Diaphragm"));
    SignatureTest test;
    QStringList statuses;
    QObject::connect(&test, &SignatureTest::statusChanged, [&statuses](const QString &s) { statuses << s; });
    int plotted = 0;
    QObject::connect(&test, &SignatureTest::readingPlotted, [&plotted](int reading, double percent) {
        plotted = reading;
        EXPECT_GE(percent, -12.5);
        EXPECT_LE(percent, 112.5);
    });
    SignatureTest::Settings s;
    s.startAt = 40;
    s.stopAt = 100;
    s.rate = 150;
    QString refusal;
    ASSERT_TRUE(test.Start(s, &refusal)) << qPrintable(refusal);
    EXPECT_EQ(simNumber("SIGN_STOP"), 100);
    EXPECT_EQ(simNumber("RAMP_RATE"), 150);
    EXPECT_TRUE(sim()->signature().running()) << simNumber("sign_start_flg");
    ASSERT_TRUE(watch(test));
    EXPECT_EQ(statuses, (QStringList{SignatureTest::kStabilizing, SignatureTest::kRunning}));
    EXPECT_GT(plotted, 5);

    const int stored = static_cast<int>(simNumber("sign_blk_cnt"));
    EXPECT_EQ(stored, 240); // 60 % at 150 %/min: 24 s, a packet every 0.1 s
    std::unique_ptr<TqnSignature> sig = test.Upload(s);
    ASSERT_TRUE(sig);
    EXPECT_FALSE(test.AbortRequested);
    EXPECT_EQ(sig->Count(), stored);
    EXPECT_EQ(sig->PointCount(), stored);
    EXPECT_EQ(sig->Description(), QStringLiteral("ANAROATO signature data file"));
    EXPECT_EQ(sig->TestFlags(), 0);
    EXPECT_EQ(sig->Tag(), QStringLiteral("PV-30/1"));
    EXPECT_EQ(sig->UnitText(TqnSignature::ufActuatorPressure), TqnDeviceDef::UnitLabel(QStringLiteral("PACT"), 42, {}));
    EXPECT_EQ(sig->ValveData(TqnSignature::kActSizeSlot), QStringLiteral("C46 Diaphragm"));
    EXPECT_EQ(sig->ValveData(16), sim()->memory().text(QStringLiteral("VER_NUM")).left(18)) << "VER_NUM replaces EPROM_VER";
    EXPECT_EQ(sig->GainBasic(), 4000);
    EXPECT_EQ(sig->GainStatic(), 3000);
    EXPECT_EQ(sig->GainError(), 40000);
    // the points: command and position as the device stored them, balance and thrust completed
    const float area = 46.0f; // "C46" in Actsizes.txt
    const auto &points = sig->Points();
    for (int n : {0, stored / 2, stored - 1}) {
        SCOPED_TRACE(n);
        const SimSignature::Packet &packet = sim()->signature().packets().at(n);
        const TSignaturePoint &p = points.at(size_t(n));
        EXPECT_FLOAT_EQ(p.Values[TSignaturePoint::Time], packet.values[0]);
        EXPECT_FLOAT_EQ(p.Values[TSignaturePoint::Pos], packet.values[4]);
        EXPECT_FLOAT_EQ(p.Values[TSignaturePoint::Cmd], packet.values[3]);
        EXPECT_FLOAT_EQ(p.Values[TSignaturePoint::Balance], (packet.values[1] + packet.values[2]) / 2);
        EXPECT_NEAR(p.Values[TSignaturePoint::Thrust], (packet.values[1] - packet.values[2]) * area * 0.145f, 0.01);
    }
}

TEST_F(AcquisitionCoreTest, TheTypeDescriptionAndFlagsFollowTheTestAndTheDevice)
{
    connectTo(QStringLiteral("Nemorak 3"));
    struct Case
    {
        const char *name;
        bool step;
        double start, stop;
        int air, total;
        const char *description;
        int flags;
    };
    const Case cases[] = {
        {"ramp opening", false, 0, 100, 0, 0, "ANAROATO signature data file", 0},
        {"ramp closing", false, 90, 10, 0, 0, "ANARCATO signature data file", 0},
        {"step starting above its stop", true, 80, 20, 1, 0, "ANASCATC signature data file", 5},
        {"step opening, gas totaliser", true, 20, 80, 0, 1, "ANASOATO signature data file", 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setSim("MODE_AIR", c.air);
        setSim("MODE_TOTAL", c.total);
        SignatureTest test;
        SignatureTest::Settings s;
        s.step = c.step;
        s.startAt = c.start;
        s.stopAt = c.stop;
        std::unique_ptr<TqnSignature> sig = test.Upload(s); // nothing stored yet: header only
        ASSERT_TRUE(sig);
        EXPECT_EQ(sig->Description(), QString::fromLatin1(c.description));
        EXPECT_EQ(sig->TestFlags(), c.flags);
    }
}

class GainsByModel : public AcquisitionCoreTest, public ::testing::WithParamInterface<std::pair<const char *, bool>>
{
};

TEST_P(GainsByModel, OnlyNemorakIIAnd3PutTheirGainsInTheHeaderAndNoPointsStillSaves)
{
    const auto [model, hasGains] = GetParam();
    connectTo(QString::fromLatin1(model));
    if (sim()->memory().find(QStringLiteral("GAIN_BASIC")))
        setSim("GAIN_BASIC", 5555);
    SignatureTest test;
    std::unique_ptr<TqnSignature> sig = test.Upload(SignatureTest::Settings{});
    ASSERT_TRUE(sig) << "sign_blk_cnt is 0: a signature with its header and no points";
    EXPECT_EQ(sig->Count(), 0);
    EXPECT_EQ(sig->GainBasic(), hasGains ? 5555 : 0);
    EXPECT_EQ(sig->Tag(), QStringLiteral("PV-30/1"));
    EXPECT_FALSE(sig->ValveData(16).isEmpty());

    const QString file = tree.path(QStringLiteral("User/empty.ana"));
    ASSERT_TRUE(sig->SaveToFile(file)) << qPrintable(sig->lastError());
    EXPECT_EQ(QFileInfo(file).size(), TqnSignature::kHeaderSize);
    TqnSignature back;
    ASSERT_TRUE(back.LoadFromFile(file)) << qPrintable(back.lastError());
    EXPECT_EQ(back.Count(), 0);
    EXPECT_EQ(back.Description(), sig->Description());
    EXPECT_EQ(back.GainBasic(), hasGains ? 5555 : 0);
}

INSTANTIATE_TEST_SUITE_P(Models, GainsByModel,
                         ::testing::Values(std::pair{"Nemorak II", true}, std::pair{"Nemorak 3", true},
                                           std::pair{"Nemorak NT", false}, std::pair{"Nemorak NTJ", false}),
                         [](const auto &info) { return QString::fromLatin1(info.param.first).remove(u' ').toStdString(); });

TEST_F(AcquisitionCoreTest, APacketIsTriedThreeTimesBeforeTheUploadIsAborted)
{
    connectTo(QStringLiteral("Nemorak 3"));
    SignatureTest::Settings s;
    s.step = true;
    s.startAt = 10;
    s.stopAt = 20;
    s.time = 1;
    {
        SignatureTest test;
        ASSERT_TRUE(test.Start(s, nullptr));
        ASSERT_TRUE(watch(test));
    }
    const int stored = static_cast<int>(simNumber("sign_blk_cnt"));
    ASSERT_EQ(stored, 30);

    SignatureTest twice;
    twice.Packets().setLoadWaitMs(50);
    sim()->failPacketLoads(7, 2);
    std::unique_ptr<TqnSignature> sig = twice.Upload(s);
    ASSERT_TRUE(sig) << "the third try loads the packet";
    EXPECT_EQ(sig->Count(), stored);

    SignatureTest thrice;
    thrice.Packets().setLoadWaitMs(50);
    QStringList statuses;
    QObject::connect(&thrice, &SignatureTest::statusChanged, [&statuses](const QString &t) { statuses << t; });
    int lastRecord = 0;
    QObject::connect(&thrice, &SignatureTest::uploadProgress, [&lastRecord](int record, double) { lastRecord = record; });
    sim()->failPacketLoads(7, 3);
    EXPECT_FALSE(thrice.Upload(s));
    EXPECT_TRUE(thrice.AbortRequested);
    EXPECT_EQ(lastRecord, 7) << "the upload ends at the packet that failed";
    EXPECT_EQ(statuses, QStringList{SignatureTest::kAborted});
}

TEST_F(AcquisitionCoreTest, ApplyWithRateZeroStopsTheDataLoggerWithoutSettingTheClock)
{
    connectTo(QStringLiteral("Nemorak II"));
    const QDateTime first(QDate(2031, 5, 6), QTime(7, 8, 9));
    ASSERT_TRUE(LoggerAcquisition::ApplyDataRate(5, first));
    EXPECT_EQ(simNumber("LOGGER_RATE"), 5);
    EXPECT_LT(std::abs(sim()->clock().secsTo(first)), 120) << "a rate above 0 sets the device clock";
    ASSERT_TRUE(LoggerAcquisition::ApplyDataRate(0, QDateTime(QDate(2040, 1, 1), QTime(0, 0))));
    EXPECT_EQ(simNumber("LOGGER_RATE"), 0);
    EXPECT_LT(std::abs(sim()->clock().secsTo(first)), 120) << "a rate of 0 leaves the clock alone";
}

TEST_F(AcquisitionCoreTest, ALogUploadPausesTheLoggerAndCarriesItsTimestampsDayFirstWhenAsked)
{
    connectTo(QStringLiteral("Nemorak 3"));
    ASSERT_TRUE(LoggerAcquisition::ApplyDataRate(1, QDateTime(QDate(2030, 3, 4), QTime(10, 0, 0))));
    ASSERT_TRUE(waitFor([this] {
        sim()->memory().number(QStringLiteral("LOGGER_RATE")); // the process runs on requests
        TqnWord count(nullptr, 0, TqnRegister::kDirect, QStringLiteral("logger_blk_cnt"));
        return count.Read() && count.Value >= 6;
    }));
    LoggerAcquisition logger(LoggerAcquisition::Kind::Data);
    std::unique_ptr<TqnLog> log = logger.Retrieve(true);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->Description(), QStringLiteral("LGR Logger data file  EuroTime"));
    EXPECT_EQ(log->Tag(), QStringLiteral("PV-30/1"));
    EXPECT_EQ(log->EventRate(), 0);
    ASSERT_GE(log->Count(), 6);
    EXPECT_EQ(log->Count(), sim()->logger().dataCount()) << "the logger paused while it was read";
    const SimLogger::Record *firstRecord = sim()->logger().dataRecord(1);
    ASSERT_NE(firstRecord, nullptr);
    EXPECT_EQ(log->Records().front().TimestampText(), SwapDayMonth(firstRecord->stamp));
    EXPECT_TRUE(log->Records().front().TimestampText().endsWith(QStringLiteral("/03/30"))) << "day 4, month 3";
    EXPECT_FLOAT_EQ(log->Records().front().Values[TLogRecord::Pos], firstRecord->values[3]);
    EXPECT_EQ(simNumber("LOGGER_RATE"), 1) << "the rate is written back";

    EXPECT_TRUE(logger.LastOutcome().restored);

    // an event log: the device's rate goes into the header and comes back after the upload
    setSim("TLOG_RATE", 7);
    LoggerAcquisition events(LoggerAcquisition::Kind::Events);
    std::unique_ptr<TqnLog> evt = events.Retrieve(false);
    ASSERT_TRUE(evt);
    EXPECT_EQ(evt->Description(), QStringLiteral("EVT Logger data file"));
    EXPECT_EQ(evt->EventRate(), 7);
    EXPECT_EQ(simNumber("TLOG_RATE"), 7);
}

TEST_F(AcquisitionCoreTest, AnUploadPutsBackTheDevicesOwnRateWhicheverWayItEnds)
{
    connectTo(QStringLiteral("Nemorak 3"));
    struct Case
    {
        const char *name;
        int rate;
        std::function<void(LoggerAcquisition &)> meddle;
        UploadFailure failure;
    };
    const Case cases[] = {
        {"event logger off", 0, {}, UploadFailure::None},
        {"stopped by the user", 4, [](LoggerAcquisition &l) { l.AbortRequested = true; }, UploadFailure::Stopped},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setSim("TLOG_RATE", c.rate);
        LoggerAcquisition events(LoggerAcquisition::Kind::Events);
        if (c.meddle)
            QObject::connect(&events, &LoggerAcquisition::uploadStarted, [&](int) { c.meddle(events); });
        setSim("tlog_blk_cnt", 0);
        std::unique_ptr<TqnLog> evt = events.Retrieve(false);
        EXPECT_EQ(simNumber("TLOG_RATE"), c.rate);
        EXPECT_EQ(events.LastOutcome().rate, c.rate);
        EXPECT_TRUE(events.LastOutcome().restored);
        if (c.failure == UploadFailure::None) {
            ASSERT_TRUE(evt);
            EXPECT_EQ(evt->EventRate(), c.rate);
        }
    }
}
