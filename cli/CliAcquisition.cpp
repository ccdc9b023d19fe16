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
#include "device/TqnWord.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLocale>
#include <QThread>

#include <csignal>
#include <memory>

namespace {

const QString kSignatureUsage = QStringLiteral(
    "Usage: pellorin-cli signature (--ramp | --step) --start S --stop E (--rate R | --time T) --out FILE.ana\n"
    "                              [--interval MS] [--load-wait MS] [connection options]\n"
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
    "  --stop-bits N        the connection's stop bits (--stop of the other device commands)\n"
    "Progress (the test's phases, the position and the packets) goes to standard error. Ctrl+C\n"
    "stops a running test (the device ends it) or an upload; nothing is saved then (status 1).\n");

const QString kLogUsage = QStringLiteral(
    "Usage: pellorin-cli log (--data | --events) --out FILE [--date-format mm/dd/yy|dd/mm/yy]\n"
    "                        [--load-wait MS] [connection options]\n"
    "Uploads the records of the device's data logger (--data, saved as \".lgr\") or event logger\n"
    "(--events, \"Nemorak 3\" only, saved as \".evt\"); the extension is added when FILE has none.\n"
    "The logger pauses during the upload and then goes on at the rate it had.\n"
    "  --date-format F      timestamps month first (mm/dd/yy) or day first (dd/mm/yy, marked\n"
    "                       \"EuroTime\" in the file); default: the installation's EuroDate setting\n"
    "  --load-wait MS       longest wait for the device to load one packet, ms (default 5000)\n"
    "Progress goes to standard error. Ctrl+C stops the upload; nothing is saved then (status 1).\n");

volatile std::sig_atomic_t g_interrupted = 0;

void onInterrupt(int) { g_interrupted = 1; }

/// Ctrl+C sets g_interrupted while the object lives.
class InterruptScope
{
public:
    InterruptScope()
    {
        g_interrupted = 0;
        m_previous = std::signal(SIGINT, onInterrupt);
    }
    ~InterruptScope() { std::signal(SIGINT, m_previous); }

private:
    void (*m_previous)(int) = nullptr;
};

int usageError(CliContext &io, const QString &command, const QString &message)
{
    io.err << "pellorin-cli: " << command << ": " << message << "\n";
    return 2;
}

bool parseNumber(const QString &text, double &value)
{
    bool ok = false;
    value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value);
}

/// Takes "--name VALUE" out of `args`; false with a reason when the value is missing.
bool takeValue(QStringList &args, const QString &name, QString &value, bool &given, QString &error)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return true;
    if (at + 1 >= args.size()) {
        error = QStringLiteral("%1 needs a value").arg(name);
        return false;
    }
    value = args.at(at + 1);
    given = true;
    args.remove(at, 2);
    return true;
}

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
    /// Shows the upload's progress; Ctrl+C asks the upload to end.
    template <typename Core>
    void follow(Core &core)
    {
        QObject::connect(&core, &Core::uploadStarted, [this](int count) { m_total = count; });
        QObject::connect(&core, &Core::uploadProgress, [this, &core](int record, double minutes) {
            if (g_interrupted)
                core.AbortRequested = true;
            show(record, minutes);
        });
    }

private:
    void show(int record, double minutes)
    {
        if (record < m_total && m_clock.elapsed() < 500 && record > 1)
            return;
        m_clock.restart();
        m_io.err << "packet " << record << " of " << m_total << ", " << QString::number(minutes, 'f', 1) << " min left\n";
        m_io.err.flush();
    }

    CliContext &m_io;
    QElapsedTimer m_clock;
    int m_total = 0;
};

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
    if (const qsizetype bits = args.indexOf(QStringLiteral("--stop-bits")); bits >= 0)
        args[bits] = QStringLiteral("--stop");
    CliConnectionOptions connection;
    int loadWaitMs = PacketUpload::kDefaultLoadWaitMs;
    if (const int rc = parseCommon(args, connection, loadWaitMs, command, io); rc != 0)
        return rc;
    const bool ramp = takeFlag(args, QStringLiteral("--ramp"));
    const bool step = takeFlag(args, QStringLiteral("--step"));
    if (!takeValue(args, QStringLiteral("--rate"), rateText, hasRate, error)
        || !takeValue(args, QStringLiteral("--time"), timeText, hasTime, error)
        || !takeValue(args, QStringLiteral("--out"), out, hasOut, error)
        || !takeValue(args, QStringLiteral("--interval"), intervalText, hasInterval, error))
        return usageError(io, command, error);
    if (!args.isEmpty())
        return usageError(io, command, QStringLiteral("unknown argument \"%1\" (try --help)").arg(args.first()));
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

    InterruptScope interrupt;
    SignatureTest test;
    test.Packets().setLoadWaitMs(loadWaitMs);
    QString lastStatus;
    QObject::connect(&test, &SignatureTest::statusChanged, [&io, &lastStatus](const QString &text) {
        lastStatus = text;
        io.err << text << "\n";
        io.err.flush();
    });
    QString refusal;
    if (!test.Start(settings, &refusal)) {
        cliError(io, command + QStringLiteral(": ") + refusal);
        return 1;
    }
    io.err << (step ? "Step" : "Ramp") << " test started on " << session.live().TagName << "\n";
    io.err.flush();

    // Watching: the position, the stored packets once the device stabilises, the start flag.
    std::unique_ptr<TqnRegister> position(
        CountRegister::createByDefinition(nullptr, 0, TqnRegister::kDirect, QStringLiteral("adc_posn")));
    TqnWord blocks(nullptr, 0, TqnRegister::kDirect, QStringLiteral("sign_blk_cnt"));
    TqnWord startFlag(nullptr, 0, TqnRegister::kDirect, QStringLiteral("sign_start_flg"));
    bool pollBlocks = false;
    bool stopSent = false;
    double lastPercent = 0;
    int lastBlocks = 0;
    QObject::connect(&test, &SignatureTest::readingPlotted, [&lastPercent](int, double p) { lastPercent = p; });
    QObject::connect(&test, &SignatureTest::blockCountChanged, [&lastBlocks](int n) { lastBlocks = n; });
    QElapsedTimer shown;
    shown.start();
    for (;;) {
        if (g_interrupted && !stopSent) {
            stopSent = true;
            io.err << "Stopping the test...\n";
            io.err.flush();
            test.WriteStop();
        }
        // each value is taken after its read
        const bool positionRead = position->Read();
        SignatureTest::Next next = test.PositionRead(positionRead, CountRegister::value(position.get()));
        if (next == SignatureTest::Next::PollBlockCount)
            pollBlocks = true;
        if (next != SignatureTest::Next::Finish && pollBlocks) {
            const bool blocksRead = blocks.Read();
            next = test.BlockCountRead(blocksRead, blocks.Value);
        }
        if (next != SignatureTest::Next::Finish) {
            const bool flagRead = startFlag.Read();
            next = test.StartFlagRead(flagRead, startFlag.Value);
        }
        if (next == SignatureTest::Next::Finish) {
            cliError(io, command + QStringLiteral(": ") + SignatureTest::kWatchLost);
            return 3;
        }
        if (next == SignatureTest::Next::Ended)
            break;
        if (shown.elapsed() >= 2000) {
            shown.restart();
            io.err << "position " << QString::number(lastPercent, 'f', 1) << " %, " << lastBlocks << " packets\n";
            io.err.flush();
        }
        QThread::msleep(static_cast<unsigned long>(intervalMs));
    }
    if (test.AbortRequested) {
        io.err << SignatureTest::kAborting << "\n";
        cliError(io, command + QStringLiteral(": stopped; nothing saved"));
        return 1;
    }
    io.err << SignatureTest::kAcquiring << "\n";
    io.err.flush();

    ProgressLine line(io);
    line.follow(test);
    std::unique_ptr<TqnSignature> result = test.Upload(settings);
    if (!result) {
        cliError(io, command + QStringLiteral(": upload aborted; nothing saved"));
        return 1;
    }
    if (!result->SaveToFile(out)) {
        cliError(io, command + QStringLiteral(": ") + result->lastError().trimmed());
        return 1;
    }
    io.out << "Saved " << result->Count() << " points of " << result->Description() << " to " << result->FileName << "\n";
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
    if (data == events)
        return usageError(io, command, QStringLiteral("give either --data or --events"));
    if (!hasOut)
        return usageError(io, command, QStringLiteral("--out is required"));
    if (hasDate && dateFormat != u"mm/dd/yy" && dateFormat != u"dd/mm/yy")
        return usageError(io, command, QStringLiteral("--date-format takes mm/dd/yy or dd/mm/yy, not \"%1\"").arg(dateFormat));

    CliSession session(connection, io);
    const bool euro = hasDate ? dateFormat == u"dd/mm/yy" : session.context().EuroDate;
    LoggerAcquisition::Kind kind = events ? LoggerAcquisition::Kind::Events : LoggerAcquisition::Kind::Data;
    const QStringList needed = events ? QStringList{QStringLiteral("TLOG_RATE"), QStringLiteral("tlog_blk_cnt"), QStringLiteral("tlog_load_flg")}
                                      : QStringList{QStringLiteral("LOGGER_RATE"), QStringLiteral("logger_blk_cnt"), QStringLiteral("logger_load_flg")};
    if (const int rc = connect(session, connection, command, needed, io); rc != 0)
        return rc;

    InterruptScope interrupt;
    LoggerAcquisition logger(kind);
    logger.Packets().setLoadWaitMs(loadWaitMs);
    int rate = 0;
    if (!LoggerAcquisition::ReadWord(logger.RateRegister(), rate)) {
        cliError(io, command + QStringLiteral(": the logger's rate could not be read"));
        return 3;
    }
    ProgressLine line(io);
    line.follow(logger);
    QObject::connect(&logger, &LoggerAcquisition::statusChanged, [&io](const QString &text) {
        io.err << text << "\n";
        io.err.flush();
    });
    std::unique_ptr<TqnLog> result = logger.Retrieve(rate, euro);
    if (!result) {
        cliError(io, command + QStringLiteral(": upload aborted; nothing saved"));
        return 1;
    }
    if (!result->SaveToFile(out, events ? QStringLiteral(".evt") : QStringLiteral(".lgr"))) {
        cliError(io, command + QStringLiteral(": ") + result->lastError().trimmed());
        return 1;
    }
    io.out << "Saved " << result->Count() << " records of " << result->Description() << " to " << result->FileName << "\n";
    cliRecordFile(io, QString::fromLatin1(events ? HistoryEvent::kEventLog : HistoryEvent::kDataLog), result->FileName, &session.live());
    return 0;
}

const CliCommands::Registration kSignature(QStringLiteral("signature"),
                                           QStringLiteral("run a ramp or step signature test on the device and save it (.ana)"),
                                           kSignatureUsage + CliConnectionOptions::helpText(), signatureCommand);
const CliCommands::Registration kLog(QStringLiteral("log"),
                                     QStringLiteral("upload the device's data log (.lgr) or event log (.evt)"),
                                     kLogUsage + CliConnectionOptions::helpText(), logCommand);

} // namespace
