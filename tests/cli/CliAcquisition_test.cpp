// SPDX-License-Identifier: GPL-2.0-or-later
// "pellorin-cli signature" and "pellorin-cli log" as processes against nemorak-sim on a
// pseudo-terminal with its process time sped up: a ramp test run and saved, the refusal of an
// uncalibrated position sensor, bad usage, a data log and an aborted upload, a test left
// running by a killed run, a header register that does not answer, and the setting a test
// does not use.
#include "CliProcess.h"
#include "CliSimFixture.h"
#include "RunningCli.h"

#include <QFile>
#include <csignal>

#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

namespace {
class CliAcquisitionTest : public CliSimFixture
{
protected:
    // Takes args by value and appends the fixture's line() arguments after them, so the command's
    // own options always come first and the caller's list is left unchanged.
    CliRun cli(QStringList args) { return runCli(tree.binFolder(), args + line()); }
};
} // namespace

// A ramp from 20 to 80 % at rate 150 with a 100 interval is expected to give 240 points. The test
// checks the progress text on stderr, the save line on stdout and the file's contents, and that
// the device ends with no test running.
TEST_F(CliAcquisitionTest, ARampTestRunsAndIsSavedAsASignatureFile)
{
    startSim();
    // --out is given without an extension, and the file is later loaded as file + ".ana", so the
    // command adds the extension itself.
    const QString file = tree.path(QStringLiteral("User/ramp"));
    const CliRun r = cli({QStringLiteral("signature"), QStringLiteral("--ramp"), QStringLiteral("--start"), QStringLiteral("20"),
                          QStringLiteral("--stop"), QStringLiteral("80"), QStringLiteral("--rate"), QStringLiteral("150"),
                          QStringLiteral("--interval"), QStringLiteral("100"), QStringLiteral("--out"), file});
    // The whole of stderr goes with the failure, so a refusal or a time-out shows why the run
    // failed.
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Device offline.  Stabilizing...\n"))) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Signature running...\n")));
    // The progress counts packets up to 240, the same number of points that Count() later reads
    // from the file.
    EXPECT_TRUE(r.err.contains(QStringLiteral("packet 240 of 240")));
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Saved 240 points of ANAROATO signature data file to ")));
    TqnSignature back;
    ASSERT_TRUE(back.LoadFromFile(file + QStringLiteral(".ana"))) << qPrintable(back.lastError());
    EXPECT_EQ(back.Count(), 240);
    // The saved file carries the device's tag. No tag is given on the command line.
    EXPECT_EQ(back.Tag(), QStringLiteral("TV-7"));
    // sign_start_flg reads 0 after a completed run, so the command has ended the test on the
    // device and not left it running.
    EXPECT_EQ(get(QStringLiteral("sign_start_flg")), QStringLiteral("0"));
}

TEST_F(CliAcquisitionTest, AnUncalibratedPositionSensorIsRefusedAndBadUsageSaysWhy)
{
    startSim();
    // Setting MAX_posn to ZERO_posn's value gives the position sensor a zero span. The command
    // treats that as an uncalibrated sensor.
    ASSERT_EQ(sim.command(QStringLiteral("set MAX_posn ") + get(QStringLiteral("ZERO_posn"))), QStringLiteral("ok"));
    const QString out = tree.path(QStringLiteral("User/none.ana"));
    const CliRun refused = cli({QStringLiteral("signature"), QStringLiteral("--step"), QStringLiteral("--start"), QStringLiteral("10"),
                                QStringLiteral("--stop"), QStringLiteral("20"), QStringLiteral("--time"), QStringLiteral("2"),
                                QStringLiteral("--out"), out});
    // Exit code 1 is a refusal because of the device's state. The bad-usage cases below expect 2
    // instead.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Calibrate the position sensor"))) << qPrintable(refused.err);
    // The refusal comes before any test is started or any file is written, so the flag stays 0 and
    // out does not exist.
    EXPECT_EQ(get(QStringLiteral("sign_start_flg")), QStringLiteral("0"));
    EXPECT_FALSE(QFileInfo::exists(out));

    // name labels the trace, args follow "signature", and says is a fragment the error text must
    // contain.
    struct Case
    {
        const char *name;
        QStringList args;
        const char *says;
    };
    const QString o = QStringLiteral("--out");
    // Each case breaks one rule and keeps the rest valid, including --out, so only the intended
    // error can fire. The only exception is "no file", which drops --out itself. Rate 200 is above
    // 10 to 150, and start -20 is below -10 to 110.
    const Case cases[] = {
        {"no kind", {QStringLiteral("--start"), "0", QStringLiteral("--stop"), "100", QStringLiteral("--rate"), "60", o, out}, "--ramp or --step"},
        {"both kinds", {"--ramp", "--step", "--start", "0", "--stop", "100", "--rate", "60", o, out}, "--ramp or --step"},
        {"a ramp with a step time", {"--ramp", "--start", "0", "--stop", "100", "--time", "5", o, out}, "takes --rate"},
        {"rate out of range", {"--ramp", "--start", "0", "--stop", "100", "--rate", "200", o, out}, "10 to 150"},
        {"position out of range", {"--step", "--start", "-20", "--stop", "100", "--time", "5", o, out}, "-10 to 110"},
        {"no file", {"--ramp", "--start", "0", "--stop", "100", "--rate", "60"}, "--out"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = cli(QStringList{QStringLiteral("signature")} + c.args);
        // Every usage error exits with 2, whichever rule it breaks.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.says))) << qPrintable(r.err);
    }
}

TEST_F(CliAcquisitionTest, TheDataLogIsUploadedDayFirstAndTheLoggerGoesOn)
{
    startSim();
    // LOGGER_RATE 1 starts the simulated logger. The loop polls every 50 ms, for at most 20 s,
    // until logger_blk_cnt reaches 8, so the upload has at least as many entries as the Count
    // check below needs.
    ASSERT_EQ(sim.command(QStringLiteral("set LOGGER_RATE 1")), QStringLiteral("ok"));
    QDeadlineTimer deadline(20000);
    while (get(QStringLiteral("logger_blk_cnt")).toInt() < 8 && !deadline.hasExpired())
        QThread::msleep(50);
    const QString file = tree.path(QStringLiteral("User/plant"));
    // dd/mm/yy asks for day-first dates. EuroTime() on the loaded file confirms that this format
    // was recorded.
    const CliRun r = cli({QStringLiteral("log"), QStringLiteral("--data"), QStringLiteral("--date-format"),
                          QStringLiteral("dd/mm/yy"), QStringLiteral("--out"), file});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Log acquisition completed. Go to Files to save")));
    TqnLog back;
    ASSERT_TRUE(back.LoadFromFile(file + QStringLiteral(".lgr"))) << qPrintable(back.lastError());
    EXPECT_GE(back.Count(), 8);
    EXPECT_TRUE(back.EuroTime());
    // The upload leaves LOGGER_RATE at 1, so the device keeps logging afterwards.
    EXPECT_EQ(get(QStringLiteral("LOGGER_RATE")), QStringLiteral("1")) << "logging goes on at its rate";

    // a packet the device never loads: three tries, then nothing is saved
    ASSERT_EQ(sim.command(QStringLiteral("fault packet 2 3")), QStringLiteral("ok"));
    const QString second = tree.path(QStringLiteral("User/second.lgr"));
    // --load-wait 100 keeps each wait for the packet short, so the failed tries end quickly.
    const CliRun aborted = cli({QStringLiteral("log"), QStringLiteral("--data"), QStringLiteral("--load-wait"),
                                QStringLiteral("100"), QStringLiteral("--out"), second});
    EXPECT_EQ(aborted.exitCode, 1);
    EXPECT_TRUE(aborted.err.contains(QStringLiteral("Log acquisition aborted."))) << qPrintable(aborted.err);
    // second already ends in .lgr. After the abort nothing may exist at that path, not even a
    // partial file.
    EXPECT_FALSE(QFileInfo::exists(second));
}

TEST_F(CliAcquisitionTest, AModelWithoutAnEventLoggerIsRefused)
{
    // Nemorak NT's definition has no TLOG_RATE register. The events command needs that register,
    // so it stops with exit 1 and names it.
    startSim(QStringLiteral("Nemorak NT"));
    const CliRun r = cli({QStringLiteral("log"), QStringLiteral("--events"), QStringLiteral("--out"), tree.path(QStringLiteral("User/e.evt"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("has no register TLOG_RATE"))) << qPrintable(r.err);
}

TEST_F(CliAcquisitionTest, ATestLeftRunningByAKilledRunIsRefusedUntilStopped)
{
    startSim();
    // Rate 10 across 0 to 100 % is slow enough that this run is still going when it is killed.
    const QStringList slow = {QStringLiteral("signature"), QStringLiteral("--ramp"), QStringLiteral("--start"), QStringLiteral("0"),
                              QStringLiteral("--stop"), QStringLiteral("100"), QStringLiteral("--rate"), QStringLiteral("10"),
                              QStringLiteral("--interval"), QStringLiteral("100"), QStringLiteral("--out"),
                              tree.path(QStringLiteral("User/killed.ana"))};
    {
        // RunningCli lives in its own scope, so the killed process is finished and gone before the
        // next run opens the line.
        RunningCli killed;
        ASSERT_TRUE(killed.start(tree.binFolder(), slow + line()));
        ASSERT_TRUE(killed.waitFor(QStringLiteral("Signature running..."))) << qPrintable(killed.errorText());
        killed.signal(SIGKILL); // nothing can be restored after this one
        // finish() reports -1 for a process that a signal ended.
        EXPECT_EQ(killed.finish().exitCode, -1);
    }
    // The killed process never reached its clean-up, so the device's flag still says a test is
    // running.
    ASSERT_EQ(get(QStringLiteral("sign_start_flg")), QStringLiteral("1")) << "the device still runs the killed run's test";

    const QString file = tree.path(QStringLiteral("User/next"));
    const QStringList next = {QStringLiteral("signature"), QStringLiteral("--ramp"), QStringLiteral("--start"), QStringLiteral("20"),
                              QStringLiteral("--stop"), QStringLiteral("80"), QStringLiteral("--rate"), QStringLiteral("150"),
                              QStringLiteral("--interval"), QStringLiteral("100"), QStringLiteral("--out"), file};
    // next is the same fast ramp as the first test. It is run first without and then with
    // --stop-running.
    const CliRun refused = cli(next);
    EXPECT_EQ(refused.exitCode, 1) << qPrintable(refused.err);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("A signature test is already running on the device; stop it first or wait.")))
        << qPrintable(refused.err);
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".ana")));
    EXPECT_EQ(get(QStringLiteral("sign_start_flg")), QStringLiteral("1")) << "a refusal leaves the device's test alone";

    // --stop-running makes the command stop the device's running test before starting its own. The
    // result is the usual 240 points for 20 to 80 %, with nothing left over from the killed run.
    const CliRun r = cli(next + QStringList{QStringLiteral("--stop-running")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("The test running on the device was stopped."))) << qPrintable(r.err);
    TqnSignature back;
    ASSERT_TRUE(back.LoadFromFile(file + QStringLiteral(".ana"))) << qPrintable(back.lastError());
    EXPECT_EQ(back.Count(), 240) << "20 to 80 %: the new test's points only";
}

TEST_F(CliAcquisitionTest, AHeaderRegisterThatDoesNotAnswerSavesNothing)
{
    startSim();
    ASSERT_EQ(sim.command(QStringLiteral("set LOGGER_RATE 1")), QStringLiteral("ok"));
    // one of the unit codes every header reads stops answering; the others go on
    ASSERT_EQ(sim.command(QStringLiteral("fault mute UNIT_Ppro")), QStringLiteral("ok"));
    // file is the exact --out path, with its extension. says is the header error expected for that
    // command.
    struct Case
    {
        const char *name;
        QStringList args;
        QString file;
        const char *says;
    };
    const Case cases[] = {
        {"data log", {QStringLiteral("log"), QStringLiteral("--data")}, tree.path(QStringLiteral("User/plant.lgr")),
         "log: the log's header could not be read (no answer within 200 ms"},
        {"signature", {QStringLiteral("signature"), QStringLiteral("--ramp"), QStringLiteral("--start"), QStringLiteral("20"),
                       QStringLiteral("--stop"), QStringLiteral("80"), QStringLiteral("--rate"), QStringLiteral("150"),
                       QStringLiteral("--interval"), QStringLiteral("100")},
         tree.path(QStringLiteral("User/ramp.ana")), "signature: the signature's header could not be read (no answer within 200 ms"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // An earlier file at the output path holding "kept" lets the test prove that a failed
            // run neither truncates nor replaces it.
            QFile earlier(c.file);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("kept");
        }
        const CliRun r = cli(c.args + QStringList{QStringLiteral("--out"), c.file});
        // Exit code 3 means the device did not answer. The 200 ms in the message is the command's
        // own wait, because this test passes no --timeout.
        EXPECT_EQ(r.exitCode, 3) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.says))) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("nothing saved"))) << qPrintable(r.err);
        // stdout must not claim a save even though stderr already says "nothing saved".
        EXPECT_FALSE(r.out.contains(QStringLiteral("Saved"))) << qPrintable(r.out);
        QFile kept(c.file);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("kept"));
    }
    EXPECT_EQ(get(QStringLiteral("LOGGER_RATE")), QStringLiteral("1")) << "the logger goes on";
}

TEST_F(CliAcquisitionTest, TheSettingATestDoesNotUseKeepsTheDevicesValue)
{
    startSim();
    // Values other than those the tests write (2 and 150) are set first, so any overwrite of the
    // unused setting would show.
    ASSERT_EQ(sim.command(QStringLiteral("set RAMP_RATE 37")), QStringLiteral("ok"));
    ASSERT_EQ(sim.command(QStringLiteral("set STEP_TIME 7")), QStringLiteral("ok"));
    const CliRun step = cli({QStringLiteral("signature"), QStringLiteral("--step"), QStringLiteral("--start"), QStringLiteral("20"),
                             QStringLiteral("--stop"), QStringLiteral("30"), QStringLiteral("--time"), QStringLiteral("2"),
                             QStringLiteral("--interval"), QStringLiteral("100"), QStringLiteral("--out"),
                             tree.path(QStringLiteral("User/step.ana"))});
    ASSERT_EQ(step.exitCode, 0) << qPrintable(step.err);
    EXPECT_EQ(get(QStringLiteral("RAMP_RATE")).toDouble(), 37) << "a step test leaves the ramp rate alone";
    // --time 2 is written to STEP_TIME. The ramp run below must leave it at this value.
    EXPECT_EQ(get(QStringLiteral("STEP_TIME")).toDouble(), 2);

    const CliRun ramp = cli({QStringLiteral("signature"), QStringLiteral("--ramp"), QStringLiteral("--start"), QStringLiteral("20"),
                             QStringLiteral("--stop"), QStringLiteral("30"), QStringLiteral("--rate"), QStringLiteral("150"),
                             QStringLiteral("--interval"), QStringLiteral("100"), QStringLiteral("--out"),
                             tree.path(QStringLiteral("User/ramp.ana"))});
    ASSERT_EQ(ramp.exitCode, 0) << qPrintable(ramp.err);
    EXPECT_EQ(get(QStringLiteral("STEP_TIME")).toDouble(), 2) << "a ramp test leaves the step time alone";
    // --rate 150 is written to RAMP_RATE. The earlier step run kept it at 37.
    EXPECT_EQ(get(QStringLiteral("RAMP_RATE")).toDouble(), 150);
}
