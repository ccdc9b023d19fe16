// SPDX-License-Identifier: GPL-2.0-or-later
// The device commands of pellorin-cli ended in the middle of their work by real signals
// (SIGINT, SIGTERM, SIGHUP sent to the process) and by a line that goes silent, against
// nemorak-sim on a pseudo-terminal: each one stops, puts back what it changed on the device,
// says so and ends with 128 + the signal's number; what it cannot put back it says, with what
// to do.
#include "CliSimFixture.h"
#include "RunningCli.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {
struct SignalCase
{
    int number;
    const char *name;
};
const SignalCase kSignals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

class CliSignalsTest : public CliSimFixture
{
protected:
    bool startCli(RunningCli &cli, const QStringList &args)
    {
        return cli.start(tree.binFolder(), args + line() + QStringList{QStringLiteral("--retries"), QStringLiteral("1")});
    }
    /// Lets the data logger store at least `records` records at 1 s.
    void fillDataLog(int records)
    {
        ASSERT_EQ(sim.command(QStringLiteral("set LOGGER_RATE 1")), QStringLiteral("ok"));
        QDeadlineTimer deadline(30000);
        while (get(QStringLiteral("logger_blk_cnt")).toInt() < records && !deadline.hasExpired())
            QThread::msleep(50);
        ASSERT_GE(get(QStringLiteral("logger_blk_cnt")).toInt(), records);
    }
};

const QString kGas = QStringLiteral("Methane=96.5,Ethane=1.8,Nitrogen=0.3,Carbon dioxide=0.6,Propane=0.8");
} // namespace

TEST_F(CliSignalsTest, ALogUploadEndedBySignalPutsTheLoggerRateBack)
{
    startSim();
    fillDataLog(30);
    // answers 20 ms late: the upload takes seconds, time enough to be interrupted
    ASSERT_EQ(sim.command(QStringLiteral("fault delay 20")), QStringLiteral("ok"));
    for (const SignalCase &s : kSignals) {
        SCOPED_TRACE(s.name);
        const QString file = tree.path(QStringLiteral("User/stopped.lgr"));
        RunningCli cli;
        ASSERT_TRUE(startCli(cli, {QStringLiteral("log"), QStringLiteral("--data"), QStringLiteral("--out"), file}));
        ASSERT_TRUE(cli.waitFor(QStringLiteral("packet 1 of"))) << qPrintable(cli.errorText());
        EXPECT_EQ(get(QStringLiteral("LOGGER_RATE")), QStringLiteral("0")) << "the logger pauses while it is read";
        cli.signal(s.number);
        const CliRun r = cli.finish();
        EXPECT_EQ(r.exitCode, 128 + s.number) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("log: stopped by %1; LOGGER_RATE set back to 1; nothing saved").arg(QString::fromLatin1(s.name))))
            << qPrintable(r.err);
        EXPECT_EQ(get(QStringLiteral("LOGGER_RATE")), QStringLiteral("1"));
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

TEST_F(CliSignalsTest, ALineLostMidUploadSaysTheRateCouldNotBePutBackAndKeepsTheOldFile)
{
    startSim();
    fillDataLog(30);
    ASSERT_EQ(sim.command(QStringLiteral("fault delay 20")), QStringLiteral("ok"));
    const QString file = tree.path(QStringLiteral("User/plant.lgr"));
    {
        QFile earlier(file);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier log");
    }
    RunningCli cli;
    ASSERT_TRUE(startCli(cli, {QStringLiteral("log"), QStringLiteral("--data"), QStringLiteral("--out"), file}));
    ASSERT_TRUE(cli.waitFor(QStringLiteral("packet 1 of"))) << qPrintable(cli.errorText());
    ASSERT_EQ(sim.command(QStringLiteral("fault silent on")), QStringLiteral("ok"));
    const CliRun r = cli.finish();
    EXPECT_EQ(r.exitCode, 3) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("LOGGER_RATE could not be set back to 1"))) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("pellorin-cli write LOGGER_RATE=1"))) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("time-out"))) << "why the line failed: " << qPrintable(r.err);
    ASSERT_EQ(sim.command(QStringLiteral("fault silent off")), QStringLiteral("ok"));
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("an earlier log"));
}

TEST_F(CliSignalsTest, ASignatureTestEndedBySignalStopsTheTestOnTheDevice)
{
    startSim();
    for (const SignalCase &s : kSignals) {
        SCOPED_TRACE(s.name);
        const QString file = tree.path(QStringLiteral("User/slow.ana"));
        RunningCli cli;
        // 0 to 100 % at 10 %/min: ten minutes of process time, 30 s here
        ASSERT_TRUE(startCli(cli, {QStringLiteral("signature"), QStringLiteral("--ramp"), QStringLiteral("--start"), QStringLiteral("0"),
                                   QStringLiteral("--stop"), QStringLiteral("100"), QStringLiteral("--rate"), QStringLiteral("10"),
                                   QStringLiteral("--interval"), QStringLiteral("100"), QStringLiteral("--out"), file}));
        ASSERT_TRUE(cli.waitFor(QStringLiteral("Signature running..."))) << qPrintable(cli.errorText());
        EXPECT_NE(get(QStringLiteral("sign_start_flg")), QStringLiteral("0"));
        cli.signal(s.number);
        const CliRun r = cli.finish();
        EXPECT_EQ(r.exitCode, 128 + s.number) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("signature: stopped by %1; the test was stopped").arg(QString::fromLatin1(s.name))))
            << qPrintable(r.err);
        EXPECT_EQ(get(QStringLiteral("sign_start_flg")), QStringLiteral("0")) << "the device ended the test";
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

TEST_F(CliSignalsTest, MonitorEndsOnASignalWithItsStatus)
{
    startSim();
    for (const SignalCase &s : kSignals) {
        SCOPED_TRACE(s.name);
        RunningCli cli;
        ASSERT_TRUE(startCli(cli, {QStringLiteral("monitor"), QStringLiteral("eng_posn"), QStringLiteral("--interval"),
                                   QStringLiteral("1000")}));
        ASSERT_TRUE(cli.waitFor(QStringLiteral("Time,eng_posn\n"), 30000, true));
        cli.signal(s.number);
        const CliRun r = cli.finish();
        EXPECT_EQ(r.exitCode, 128 + s.number) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("monitor: stopped by %1").arg(QString::fromLatin1(s.name)))) << qPrintable(r.err);
    }
}

TEST_F(CliSignalsTest, AnInterruptedAga8DownloadLeavesTheCalculationOff)
{
    startSim();
    const QStringList download = {QStringLiteral("aga8"), QStringLiteral("--mole-percent"), kGas, QStringLiteral("--download")};
    // the device computed with an older table until now
    ASSERT_EQ(sim.command(QStringLiteral("set AGA8_ENABLE 1")), QStringLiteral("ok"));
    ASSERT_EQ(sim.command(QStringLiteral("fault delay 30")), QStringLiteral("ok"));
    {
        RunningCli cli;
        ASSERT_TRUE(startCli(cli, download));
        ASSERT_TRUE(cli.waitFor(QStringLiteral("row 3 of 49"))) << qPrintable(cli.errorText());
        EXPECT_EQ(get(QStringLiteral("AGA8_ENABLE")), QStringLiteral("0")) << "off before the first row";
        cli.signal(SIGTERM);
        const CliRun r = cli.finish();
        EXPECT_EQ(r.exitCode, 128 + SIGTERM) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("aga8: stopped by SIGTERM; AGA8_ENABLE stays 0 (off)"))) << qPrintable(r.err);
        EXPECT_EQ(get(QStringLiteral("AGA8_ENABLE")), QStringLiteral("0"));
    }

    // a line that goes silent half-way: the calculation was switched off before the first row
    ASSERT_EQ(sim.command(QStringLiteral("set AGA8_ENABLE 1")), QStringLiteral("ok"));
    RunningCli cli;
    ASSERT_TRUE(startCli(cli, download));
    ASSERT_TRUE(cli.waitFor(QStringLiteral("row 3 of 49"))) << qPrintable(cli.errorText());
    ASSERT_EQ(sim.command(QStringLiteral("fault silent on")), QStringLiteral("ok"));
    const CliRun r = cli.finish();
    EXPECT_EQ(r.exitCode, 3) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("switched off before the first row and stay off"))) << qPrintable(r.err);
    ASSERT_EQ(sim.command(QStringLiteral("fault silent off")), QStringLiteral("ok"));
    EXPECT_EQ(get(QStringLiteral("AGA8_ENABLE")), QStringLiteral("0")) << "no table of two gases is used";
}

TEST_F(CliSignalsTest, AMonitorSaysWhenAnswersArriveDamagedAndEndsOnCtrlC)
{
    startSim();
    RunningCli monitor;
    ASSERT_TRUE(startCli(monitor, {QStringLiteral("monitor"), QStringLiteral("eng_posn"), QStringLiteral("--interval"),
                                   QStringLiteral("100")}));
    ASSERT_TRUE(monitor.waitFor(QStringLiteral("Time,eng_posn\n"), 30000, true));
    ASSERT_EQ(sim.command(QStringLiteral("fault corrupt 1")), QStringLiteral("ok"));
    EXPECT_TRUE(monitor.waitFor(QStringLiteral("failed: an answer with a wrong checksum (CRC)"))) << qPrintable(monitor.errorText());
    EXPECT_TRUE(monitor.errorText().contains(QStringLiteral("reading eng_posn (register "))) << qPrintable(monitor.errorText());
    monitor.signal(SIGINT);
    EXPECT_EQ(monitor.finish().exitCode, 128 + SIGINT);
}
