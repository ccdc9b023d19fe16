// SPDX-License-Identifier: GPL-2.0-or-later
// "signature" and "log": a valve signature test and the upload of the data logger or event
// logger, headless, through the same core steps as the configurator's acquisition screen
// (acquisition/core). Progress goes to standard error; the file is written atomically.
#include "CliCommands.h"
#include "CliConnection.h"
#include "CliHistoryRecording.h"

#include "acquisition/core/LoggerAcquisition.h"
#include "acquisition/core/SignatureTest.h"
#include "device/CountRegister.h"
#include "device/TqnSingle.h"
#include "device/TqnWord.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLocale>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {

// Registration at the end of this file appends the connection options' help text to this usage
// text.
const QString kSignatureUsage = QStringLiteral(
    "Usage: pellorin-cli signature (--ramp | --step) --start S --stop E (--rate R | --time T) --out FILE.ana\n"
    "                              [--interval MS] [--load-wait MS] [--stop-running]\n"
    "                              [connection options]\n"
    "Runs a valve signature test on the device at --address and saves it as a signature file\n"
    "(\".ana\" is added when FILE has no extension). The valve moves over the test range: make sure\n"
    "the process allows it.\n"
    "  --ramp | --step      the kind of test\n"
    "  --start S, --stop E  start and stop position, % (-10 to 110); a start above the stop is a\n"
    "                       closing test\n"
    "  --rate R             ramp rate, %/min (10 to 150; ramp tests)\n"
    "  --time T             step time, s (1 to 20; step tests)\n"
    "  --interval MS        how often the test is watched, ms (50 to 5000, default 250)\n"
    "  --load-wait MS       longest wait for the device to load one packet, ms (default 5000)\n"
    "  --stop-running       a test already running on the device (left by a program that was\n"
    "                       ended) is stopped first; without it such a test refuses the command\n"
    "  --stop-bits N        the connection's stop bits (--stop of the other device commands)\n"
    "The setting the test does not use (the ramp rate of a step test, the step time of a ramp\n"
    "test) keeps the device's value. Progress (the test's phases, the position and the packets)\n"
    "goes to standard error. Ctrl+C, SIGTERM or SIGHUP stop a running test (sign_start_flg = 0:\n"
    "the device ends it and resumes its previous operation) or an upload; nothing is saved then\n"
    "and the status is 128 + the signal's number. A header or packet that cannot be read saves\n"
    "nothing (an existing FILE stays): status 3 when the device did not answer.\n");

const QString kLogUsage = QStringLiteral(
    "Usage: pellorin-cli log (--data | --events) --out FILE [--date-format mm/dd/yy|dd/mm/yy]\n"
    "                        [--load-wait MS] [connection options]\n"
    "Uploads the records of the device's data logger (--data, saved as \".lgr\") or event logger\n"
    "(--events, \"Nemorak 3\" only, saved as \".evt\"); the extension is added when FILE has none.\n"
    "The logger pauses during the upload and then goes on at the rate it had.\n"
    "  --date-format F      timestamps month first (mm/dd/yy) or day first (dd/mm/yy, marked\n"
    "                       \"EuroTime\" in the file); default: the installation's EuroDate setting\n"
    "  --load-wait MS       longest wait for the device to load one packet, ms (default 5000)\n"
    "Progress goes to standard error. Ctrl+C, SIGTERM or SIGHUP stop the upload: the logger's rate\n"
    "is written back, nothing is saved and the status is 128 + the signal's number. The rate is\n"
    "written back on every way out; when it cannot be (the line is gone) the error says so and\n"
    "what to write. A header or packet that cannot be read saves nothing (an existing FILE\n"
    "stays): status 3 when the device did not answer.\n");

// Status 2 is the usage status; parseCommon and both commands return it unchanged.
int usageError(CliContext &io, const QString &command, const QString &message)
{
    io.err << "pellorin-cli: " << command << ": " << message << "\n";
    return 2;
}

// The C locale makes '.' the decimal point whatever the user's locale. isfinite keeps infinite and
// NaN results out of the range checks that follow.
bool parseNumber(const QString &text, double &value)
{
    bool ok = false;
    value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value);
}

/// Takes "--name VALUE" out of `args`; false with a reason when the value is missing.
bool takeValue(QStringList &args, const QString &name, QString &value, bool &given, QString &error)
{
    // Only the first occurrence is taken. A repeated option leaves its second pair in args, which
    // the caller's isEmpty check then reports as an unknown argument. An absent name leaves value
    // and given untouched.
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return true;
    // Whatever follows the name is taken as the value, even another option: "--out --ramp" makes
    // "--ramp" the file name.
    if (at + 1 >= args.size()) {
        error = QStringLiteral("%1 needs a value").arg(name);
        return false;
    }
    value = args.at(at + 1);
    given = true;
    args.remove(at, 2);
    return true;
}

// removeAll drops every copy, so a flag given twice counts once.
bool takeFlag(QStringList &args, const QString &name) { return args.removeAll(name) > 0; }

/// Progress lines at most twice a second (and always the last one).
class ProgressLine
{
public:
    explicit ProgressLine(CliContext &io)
        : m_io(io)
    {
        m_clock.start();
    }
    /// Shows the upload's progress; a signal asks the upload to end.
    template <typename Core>
    void follow(Core &core)
    {
        // The count from uploadStarted is the total printed as "of N".
        QObject::connect(&core, &Core::uploadStarted, [this](int count) { m_total = count; });
        // The signal is checked only when progress comes in, so an abort is asked for at the next
        // packet, not at once.
        QObject::connect(&core, &Core::uploadProgress, [this, &core](int record, double minutes) {
            if (CliSession::signalCaught())
                core.AbortRequested = true;
            show(record, minutes);
        });
    }

private:
    void show(int record, double minutes)
    {
        // A line is skipped only when it is not the last one, less than 500 ms have passed since
        // the last shown line, and it is past the first packet. Example: with 40 packets, packets
        // 1 and 40 always show, while packet 5 at 300 ms is skipped.
        if (record < m_total && m_clock.elapsed() < 500 && record > 1)
            return;
        // The clock restarts only when a line is shown, so the 500 ms count from the last printed
        // line.
        m_clock.restart();
        m_io.err << "packet " << record << " of " << m_total << ", " << QString::number(minutes, 'f', 1) << " min left\n";
        m_io.err.flush();
    }

    CliContext &m_io;
    QElapsedTimer m_clock;
    int m_total = 0;
};

// Answers 1 when the port does not open, identify's nonzero status, or 1 when the live definition
// lacks a needed register. All of this is checked before anything is written to the device.
int connect(CliSession &session, const CliConnectionOptions &options, const QString &command,
            const QStringList &needed, CliContext &io)
{
    if (!session.open())
        return 1;
    if (const int rc = session.identify(options.address); rc != 0)
        return rc;
    for (const QString &name : needed) {
        if (session.live().FindRegister(name) < 0) {
            cliError(io, QStringLiteral("%1: %2 %3 has no register %4").arg(command, session.live().Model,
                                                                             session.live().Version, name));
            return 1;
        }
    }
    return 0;
}

/// The connection options and --load-wait, taken out of `args`; 0 or the usage status.
int parseCommon(QStringList &args, CliConnectionOptions &connection, int &loadWaitMs, const QString &command, CliContext &io)
{
    QString text, error;
    {
        // The context exists only inside this block, for parsing the connection options.
        const TqnPellorin context;
        if (!connection.parse(args, context, error))
            return usageError(io, command, error);
    }
    bool given = false;
    if (!takeValue(args, QStringLiteral("--load-wait"), text, given, error))
        return usageError(io, command, error);
    if (given) {
        bool ok = false;
        loadWaitMs = text.toInt(&ok);
        // The load wait accepts 1 to 600000 ms; anything else, or text that is not an integer, is
        // a usage error.
        if (!ok || loadWaitMs < 1 || loadWaitMs > 600000)
            return usageError(io, command, QStringLiteral("--load-wait takes milliseconds from 1 to 600000, not \"%1\"").arg(text));
    }
    return 0;
}

// --- signature --------------------------------------------------------------------------------

int signatureCommand(const QStringList &arguments, CliContext &io)
{
    const QString command = QStringLiteral("signature");
    QStringList args = arguments;
    QString error;
    // --stop is the test's stop position here: it is taken before the connection options, whose
    // stop bits this command calls --stop-bits
    QString startText, stopText, rateText, timeText, out, intervalText;
    bool hasStart = false, hasStop = false, hasRate = false, hasTime = false, hasOut = false, hasInterval = false;
    if (!takeValue(args, QStringLiteral("--start"), startText, hasStart, error)
        || !takeValue(args, QStringLiteral("--stop"), stopText, hasStop, error))
        return usageError(io, command, error);
    // indexOf renames only the first --stop-bits. Its value stays right after it, so the
    // connection options read it as their own --stop.
    if (const qsizetype bits = args.indexOf(QStringLiteral("--stop-bits")); bits >= 0)
        args[bits] = QStringLiteral("--stop");
    CliConnectionOptions connection;
    // The load wait defaults to the packet uploader's value unless --load-wait overrides it.
    int loadWaitMs = PacketUpload::kDefaultLoadWaitMs;
    if (const int rc = parseCommon(args, connection, loadWaitMs, command, io); rc != 0)
        return rc;
    const bool ramp = takeFlag(args, QStringLiteral("--ramp"));
    const bool step = takeFlag(args, QStringLiteral("--step"));
    const bool stopRunning = takeFlag(args, QStringLiteral("--stop-running"));
    if (!takeValue(args, QStringLiteral("--rate"), rateText, hasRate, error)
        || !takeValue(args, QStringLiteral("--time"), timeText, hasTime, error)
        || !takeValue(args, QStringLiteral("--out"), out, hasOut, error)
        || !takeValue(args, QStringLiteral("--interval"), intervalText, hasInterval, error))
        return usageError(io, command, error);
    // Anything left after every known option has been taken is rejected, including a second copy
    // of an option.
    if (!args.isEmpty())
        return usageError(io, command, QStringLiteral("unknown argument \"%1\" (try --help)").arg(args.first()));
    // Equal flags cover both cases at once: neither flag given and both given.
    if (ramp == step)
        return usageError(io, command, QStringLiteral("give either --ramp or --step"));
    if (!hasStart || !hasStop || !hasOut)
        return usageError(io, command, QStringLiteral("--start, --stop and --out are required"));
    if (ramp && (!hasRate || hasTime))
        return usageError(io, command, QStringLiteral("a ramp test takes --rate (and no --time)"));
    if (step && (!hasTime || hasRate))
        return usageError(io, command, QStringLiteral("a step test takes --time (and no --rate)"));

    SignatureTest::Settings settings;
    settings.step = step;
    // Each entry binds a reference into settings, so the loop parses and range-checks in place.
    // Example: "--start 120" fails with "--start takes a position from -10 to 110 %, not "120"".
    // An entry with given false (rate for a step test, time for a ramp test) is skipped.
    const struct
    {
        const QString &text;
        double &value;
        double low, high;
        const char *what;
        bool given;
    } numbers[] = {{startText, settings.startAt, -10, 110, "--start takes a position from -10 to 110 %", true},
                   {stopText, settings.stopAt, -10, 110, "--stop takes a position from -10 to 110 %", true},
                   {rateText, settings.rate, 10, 150, "--rate takes a ramp rate from 10 to 150 %/min", hasRate},
                   {timeText, settings.time, 1, 20, "--time takes a step time from 1 to 20 s", hasTime}};
    for (const auto &n : numbers) {
        if (n.given && (!parseNumber(n.text, n.value) || n.value < n.low || n.value > n.high))
            return usageError(io, command, QStringLiteral("%1, not \"%2\"").arg(QString::fromLatin1(n.what), n.text));
    }
    // The interval defaults to 250 ms; an explicit --interval must be 50 to 5000.
    int intervalMs = 250;
    if (hasInterval) {
        bool ok = false;
        intervalMs = intervalText.toInt(&ok);
        if (!ok || intervalMs < 50 || intervalMs > 5000)
            return usageError(io, command, QStringLiteral("--interval takes milliseconds from 50 to 5000, not \"%1\"").arg(intervalText));
    }

    CliSession session(connection, io);
    if (const int rc = connect(session, connection, command,
                               {QStringLiteral("sign_start_flg"), QStringLiteral("sign_blk_cnt"), QStringLiteral("packet_time")}, io);
        rc != 0)
        return rc;
    // The session's failure reason is added in parentheses when it has one. The caller picks the
    // status: 3 for a failed line.
    const auto fail = [&](const QString &what, int status) {
        const QString why = session.failureReason();
        cliError(io, QStringLiteral("%1: %2%3").arg(command, what, why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why)));
        return status;
    };

    // A test already running is one a program that was ended left behind, never this one.
    bool running = false;
    // When the running state cannot be read, nothing is touched and the status is 3.
    if (!SignatureTest::ReadRunning(running))
        return fail(SignatureTest::kStateNotRead, 3);
    // A running test without --stop-running is refused with status 1, before anything is written.
    if (running && !stopRunning) {
        cliError(io, command + QStringLiteral(": ") + SignatureTest::kAlreadyRunning + QStringLiteral(" (--stop-running stops it)"));
        return 1;
    }
    if (running) {
        io.err << "Stopping the test running on the device...\n";
        io.err.flush();
        if (!SignatureTest::StopRunning())
            return fail(QStringLiteral("the test running on the device could not be stopped; nothing was started"), 3);
        io.err << "The test running on the device was stopped.\n";
        io.err.flush();
    }
    // The setting this kind of test does not use is written as the device holds it.
    {
        // A step test keeps RAMP_RATE and a ramp test keeps STEP_TIME. Example: for a step test,
        // RAMP_RATE's Value goes into settings.rate before Start.
        const QString kept = step ? QStringLiteral("RAMP_RATE") : QStringLiteral("STEP_TIME");
        TqnSingle r(nullptr, 0, TqnRegister::kDirect, kept);
        if (!r.Read())
            return fail(QStringLiteral("%1 could not be read; the test was not started").arg(kept), 3);
        (step ? settings.rate : settings.time) = r.Value;
    }
    // This is the last point where a signal ends the command before the valve moves.
    if (CliSession::signalCaught())
        return session.stopped(command, QStringLiteral("nothing was started"));

    SignatureTest test;
    // The load wait only matters for the packet upload after the test.
    test.Packets().setLoadWaitMs(loadWaitMs);
    QObject::connect(&test, &SignatureTest::statusChanged, [&io](const QString &text) {
        io.err << text << "\n";
        io.err.flush();
    });
    QString refusal;
    // An already-running refusal is status 1. The refusals in the next comment's list are line
    // failures with status 3. Any other refusal is status 1.
    if (!test.Start(settings, &refusal)) {
        if (refusal == SignatureTest::kAlreadyRunning) {
            cliError(io, command + QStringLiteral(": ") + refusal);
            return 1;
        }
        // a setting that was not written or read is a line that failed, else a refusal
        const bool line = refusal == SignatureTest::kNotWritten || refusal == SignatureTest::kCountsNotRead
                          || refusal == SignatureTest::kStateNotRead;
        // The comma operator prints the error first and then yields 1.
        return line ? fail(refusal, 3) : (cliError(io, command + QStringLiteral(": ") + refusal), 1);
    }
    io.err << (step ? "Step" : "Ramp") << " test started on " << session.live().TagName << "\n";
    io.err.flush();

    // Watching: the position, the stored packets once the device stabilises, the start flag.
    std::unique_ptr<TqnRegister> position(
        CountRegister::createByDefinition(nullptr, 0, TqnRegister::kDirect, QStringLiteral("adc_posn")));
    TqnWord blocks(nullptr, 0, TqnRegister::kDirect, QStringLiteral("sign_blk_cnt"));
    TqnWord startFlag(nullptr, 0, TqnRegister::kDirect, QStringLiteral("sign_start_flg"));
    // Once PositionRead answers PollBlockCount, this stays true, so the block count is read on
    // every later round.
    bool pollBlocks = false;
    bool stopAnnounced = false;
    // This is set only when sign_start_flg = 0 got through; sinceStop starts at that moment.
    bool stopWritten = false;
    double lastPercent = 0;
    int lastBlocks = 0;
    // These values arrive through signals and are only shown on the two-second progress line.
    QObject::connect(&test, &SignatureTest::readingPlotted, [&lastPercent](int, double p) { lastPercent = p; });
    QObject::connect(&test, &SignatureTest::blockCountChanged, [&lastBlocks](int n) { lastBlocks = n; });
    QElapsedTimer shown;
    shown.start();
    // The timer stays invalid until the stop write succeeds, so the kStopWaitMs limit counts only
    // from a write that got through.
    QElapsedTimer sinceStop;
    for (;;) {
        // After a stop was written, a device that still reports the test running longer than
        // kStopWaitMs ends the command through session.stopped.
        if (stopWritten && sinceStop.isValid() && sinceStop.elapsed() > SignatureTest::kStopWaitMs)
            return session.stopped(command, QStringLiteral("sign_start_flg = 0 was written, but the device still reports the "
                                                           "test running after %1 s: check it (pellorin-cli read sign_start_flg)")
                                                 .arg(SignatureTest::kStopWaitMs / 1000));
        // The stop is announced once. The write is retried each round until it succeeds, and after
        // that this branch is no longer taken.
        if (CliSession::signalCaught() && !stopWritten) {
            if (!stopAnnounced)
                io.err << "Stopping the test (" << CliSignals::name(CliSession::signalCaught()) << ")...\n";
            io.err.flush();
            stopAnnounced = true;
            stopWritten = test.WriteStop(); // tried again next round when it did not get through
            if (stopWritten)
                sinceStop.start();
        }
        // each value is taken after its read
        const bool positionRead = position->Read();
        // The value is passed even when the read failed; PositionRead gets both and decides.
        SignatureTest::Next next = test.PositionRead(positionRead, CountRegister::value(position.get()));
        if (next == SignatureTest::Next::PollBlockCount)
            pollBlocks = true;
        // The block count is read only after polling began and while the round is not already
        // finishing.
        if (next != SignatureTest::Next::Finish && pollBlocks) {
            const bool blocksRead = blocks.Read();
            next = test.BlockCountRead(blocksRead, blocks.Value);
        }
        // The start flag is read on every round that has not reached Finish; it is how the test's
        // end is seen.
        if (next != SignatureTest::Next::Finish) {
            const bool flagRead = startFlag.Read();
            next = test.StartFlagRead(flagRead, startFlag.Value);
        }
        // Finish here means the line was lost while the test runs.
        if (next == SignatureTest::Next::Finish) {
            // The line failed while the valve moves: stop the test if the device still hears.
            const QString why = session.failureReason();
            // A stop is tried once more here when none got through yet, in case the device still
            // hears.
            if (!stopWritten)
                stopWritten = test.WriteStop();
            const QString left = stopWritten
                ? QStringLiteral("the test was stopped (sign_start_flg = 0)")
                : QStringLiteral("the test may still be running on the device (it ends by itself at its stop "
                                 "position); when the line is back, read sign_start_flg and write "
                                 "sign_start_flg=0 to stop it (pellorin-cli write sign_start_flg=0)");
            // With a signal caught, the command ends through session.stopped. Otherwise the lost
            // watch is status 3.
            if (CliSession::signalCaught())
                return session.stopped(command, QStringLiteral("the device did not answer (%1): %2; nothing saved").arg(why, left));
            cliError(io, QStringLiteral("%1: %2 (%3) %4.").arg(command, SignatureTest::kWatchLost, why, left));
            return 3;
        }
        // Ended leaves the loop. Whether the test ended or was aborted is sorted out below, before
        // the upload.
        if (next == SignatureTest::Next::Ended)
            break;
        // A position line goes out at most every 2 s, however short the interval.
        if (shown.elapsed() >= 2000) {
            shown.restart();
            io.err << "position " << QString::number(lastPercent, 'f', 1) << " %, " << lastBlocks << " packets\n";
            io.err.flush();
        }
        CliSignals::sleep(intervalMs);
    }
    // AbortRequested means the test ended through a stop. Nothing is uploaded, and the status is
    // the signal's or 1.
    if (test.AbortRequested) {
        io.err << SignatureTest::kAborting << "\n";
        if (CliSession::signalCaught())
            return session.stopped(command, QStringLiteral("the test was stopped (sign_start_flg = 0) and the device "
                                                           "resumed its previous operation; nothing saved"));
        cliError(io, command + QStringLiteral(": stopped; nothing saved"));
        return 1;
    }
    io.err << SignatureTest::kAcquiring << "\n";
    io.err.flush();

    // The progress line follows the upload's signals, and a caught signal sets AbortRequested
    // through it.
    ProgressLine line(io);
    line.follow(test);
    QString uploadWhy;
    // This second handler only records the session's failure reason at the moment the upload
    // reports kAborted.
    QObject::connect(&test, &SignatureTest::statusChanged, [&](const QString &text) {
        if (text == SignatureTest::kAborted)
            uploadWhy = session.failureReason();
    });
    std::unique_ptr<TqnSignature> result = test.Upload(settings);
    const auto failed = [&](const QString &what, bool lost) {
        cliError(io, QStringLiteral("%1: %2%3; nothing saved").arg(command, what,
                                                                  uploadWhy.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(uploadWhy)));
        return lost ? 3 : 1;
    };
    // A caught signal is checked before Failure, so an interrupted upload always reports as
    // stopped.
    if (CliSession::signalCaught())
        return session.stopped(command, QStringLiteral("the upload was stopped; nothing saved"));
    // Header and Count failures are status 3. A packet failure is 3 only when its last try got no
    // answer, else 1. Stopped is 1.
    switch (test.Failure) {
    case UploadFailure::None:
        break;
    case UploadFailure::Header:
        // The header case takes the reason from the session directly rather than from the
        // aborted-status handler.
        uploadWhy = session.failureReason();
        return failed(QStringLiteral("the signature's header could not be read"), true);
    case UploadFailure::Count:
        return failed(QStringLiteral("the number of stored packets (sign_blk_cnt) could not be read"), true);
    case UploadFailure::Packet:
        return failed(QStringLiteral("packet %1 could not be read in %2 tries").arg(test.Packets().failedPacket()).arg(PacketUpload::kTries),
                      test.Packets().lastTryLostAnswer());
    case UploadFailure::Stopped:
        return failed(QStringLiteral("upload aborted"), false);
    }
    // Even with no failure recorded, a missing result saves nothing and returns 1.
    if (!result) {
        cliError(io, command + QStringLiteral(": upload aborted; nothing saved"));
        return 1;
    }
    // A failed save reports the signature's own error text, trimmed, and returns 1.
    if (!result->SaveToFile(out)) {
        cliError(io, command + QStringLiteral(": ") + result->lastError().trimmed());
        return 1;
    }
    io.out << "Saved " << result->Count() << " points of " << result->Description() << " to " << result->FileName << "\n";
    // The saved file is recorded in the history together with the identified device.
    cliRecordFile(io, QString::fromLatin1(HistoryEvent::kSignature), result->FileName, &session.live());
    return 0;
}

// --- log --------------------------------------------------------------------------------------

int logCommand(const QStringList &arguments, CliContext &io)
{
    const QString command = QStringLiteral("log");
    QStringList args = arguments;
    CliConnectionOptions connection;
    int loadWaitMs = PacketUpload::kDefaultLoadWaitMs;
    // The log command has no --stop of its own, so the connection options are parsed first with no
    // renaming.
    if (const int rc = parseCommon(args, connection, loadWaitMs, command, io); rc != 0)
        return rc;
    QString error;
    const bool data = takeFlag(args, QStringLiteral("--data"));
    const bool events = takeFlag(args, QStringLiteral("--events"));
    QString out, dateFormat;
    bool hasOut = false, hasDate = false;
    if (!takeValue(args, QStringLiteral("--out"), out, hasOut, error)
        || !takeValue(args, QStringLiteral("--date-format"), dateFormat, hasDate, error))
        return usageError(io, command, error);
    if (!args.isEmpty())
        return usageError(io, command, QStringLiteral("unknown argument \"%1\" (try --help)").arg(args.first()));
    // Equal flags cover both cases at once: neither flag given and both given.
    if (data == events)
        return usageError(io, command, QStringLiteral("give either --data or --events"));
    if (!hasOut)
        return usageError(io, command, QStringLiteral("--out is required"));
    // Only the exact strings are accepted; case and spacing must match.
    if (hasDate && dateFormat != u"mm/dd/yy" && dateFormat != u"dd/mm/yy")
        return usageError(io, command, QStringLiteral("--date-format takes mm/dd/yy or dd/mm/yy, not \"%1\"").arg(dateFormat));

    CliSession session(connection, io);
    // An explicit --date-format wins; otherwise the installation's EuroDate setting decides.
    const bool euro = hasDate ? dateFormat == u"dd/mm/yy" : session.context().EuroDate;
    LoggerAcquisition::Kind kind = events ? LoggerAcquisition::Kind::Events : LoggerAcquisition::Kind::Data;
    // Each kind needs its own rate, block-count and load-flag registers; connect refuses a device
    // that lacks any of them.
    const QStringList needed = events ? QStringList{QStringLiteral("TLOG_RATE"), QStringLiteral("tlog_blk_cnt"), QStringLiteral("tlog_load_flg")}
                                      : QStringList{QStringLiteral("LOGGER_RATE"), QStringLiteral("logger_blk_cnt"), QStringLiteral("logger_load_flg")};
    if (const int rc = connect(session, connection, command, needed, io); rc != 0)
        return rc;

    // This is the last signal check before the logger is paused.
    if (CliSession::signalCaught())
        return session.stopped(command, QStringLiteral("nothing was changed"));
    LoggerAcquisition logger(kind);
    logger.Packets().setLoadWaitMs(loadWaitMs);
    ProgressLine line(io);
    line.follow(logger);
    QString uploadWhy;
    // Every status text is also echoed to standard error.
    QObject::connect(&logger, &LoggerAcquisition::statusChanged, [&](const QString &text) {
        if (text == logger.AbortedText())
            uploadWhy = session.failureReason(); // before the rate's restore talks to the device
        io.err << text << "\n";
        io.err.flush();
    });
    std::unique_ptr<TqnLog> result = logger.Retrieve(euro);
    const LoggerAcquisition::Outcome &outcome = logger.LastOutcome();
    const QString rateName = logger.RateRegister();
    // When the rate was never read, the logger was not changed. The status is the signal's exit
    // status, or 3.
    if (!outcome.rateRead) {
        cliError(io, QStringLiteral("%1: the logger's rate (%2) could not be read%3; nothing was changed")
                         .arg(command, rateName, uploadWhy.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(uploadWhy)));
        return CliSession::signalCaught() ? CliSignals::exitStatus(CliSession::signalCaught()) : 3;
    }
    // The restore, said whichever way the upload ended.
    QString restore;
    // Example: LOGGER_RATE 5 written back gives "LOGGER_RATE set back to 5; " in later messages. A
    // rate of 0 is not mentioned. A failed restore prints the write command to run later.
    if (!outcome.restored) {
        const QString why = session.failureReason();
        cliError(io, QStringLiteral("%1: %2 could not be set back to %3%4: the logger may be stopped. When the device "
                                    "answers again, run: pellorin-cli write %2=%3 (with the same connection options)")
                         .arg(command, rateName).arg(outcome.rate).arg(why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why)));
        restore = QStringLiteral("%1 NOT set back to %2").arg(rateName).arg(outcome.rate);
    } else if (outcome.rate != 0) {
        restore = QStringLiteral("%1 set back to %2").arg(rateName).arg(outcome.rate);
    }
    const QString restored = restore.isEmpty() ? QString() : restore + QStringLiteral("; ");
    if (CliSession::signalCaught())
        return session.stopped(command, restored + QStringLiteral("nothing saved"));
    // Example: an upload saved with a failed restore still ends with status 3.
    const int lineStatus = outcome.restored ? 0 : 3; // a restore that failed is a line that failed
    const auto failed = [&](const QString &what, bool lost) {
        cliError(io, QStringLiteral("%1: %2%3; %4nothing saved").arg(command, what,
                                                                    uploadWhy.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(uploadWhy), restored));
        // A lost answer is 3; otherwise at least 1, rising to 3 when the restore failed, as in
        // max(1, 3) = 3.
        return lost ? 3 : std::max(1, lineStatus);
    };
    switch (outcome.failure) {
    case UploadFailure::None:
        break;
    case UploadFailure::Header:
        return failed(QStringLiteral("the log's header could not be read"), true);
    case UploadFailure::Count:
        return failed(QStringLiteral("the number of stored records (%1) could not be read").arg(logger.CountRegister()), true);
    case UploadFailure::Packet:
        return failed(QStringLiteral("record %1 could not be read in %2 tries").arg(logger.Packets().failedPacket()).arg(PacketUpload::kTries),
                      outcome.lostAnswer);
    case UploadFailure::Stopped:
        return failed(QStringLiteral("upload aborted"), false);
    }
    if (!result) {
        cliError(io, command + QStringLiteral(": upload aborted; nothing saved"));
        return 1;
    }
    // The extension given here is added by the log's save when the file name has none.
    if (!result->SaveToFile(out, events ? QStringLiteral(".evt") : QStringLiteral(".lgr"))) {
        cliError(io, command + QStringLiteral(": ") + result->lastError().trimmed());
        return 1;
    }
    io.out << "Saved " << result->Count() << " records of " << result->Description() << " to " << result->FileName << "\n";
    cliRecordFile(io, QString::fromLatin1(events ? HistoryEvent::kEventLog : HistoryEvent::kDataLog), result->FileName, &session.live());
    // A successful save returns lineStatus, so a restore that failed still shows in the exit
    // status.
    return lineStatus;
}

// Both commands register at namespace scope; each help text is its usage followed by the
// connection options' help.
const CliCommands::Registration kSignature(QStringLiteral("signature"),
                                           QStringLiteral("run a ramp or step signature test on the device and save it (.ana)"),
                                           kSignatureUsage + CliConnectionOptions::helpText(), signatureCommand);
const CliCommands::Registration kLog(QStringLiteral("log"),
                                     QStringLiteral("upload the device's data log (.lgr) or event log (.evt)"),
                                     kLogUsage + CliConnectionOptions::helpText(), logCommand);

} // namespace
