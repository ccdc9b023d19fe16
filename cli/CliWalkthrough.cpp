// SPDX-License-Identifier: GPL-2.0-or-later
// "walkthrough": a tour of the suite without a display or a device. It starts the simulated
// valves (nemorak-sim, from the folder of this program) on a pseudo-terminal, scans the bus,
// identifies the first device, reads a handful of live values, moves the valve and reads them
// again, then ends the simulator.
#include "CliCommands.h"
#include "CliConnection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace {
// How long the simulator may take to start, in ms.
constexpr int kStartTimeoutMs = 15000;
// Time the valve gets to follow the new command before the second reading, in ms (about three
// time constants of the simulated actuator).
constexpr int kSettleMs = 3000;

// One simulated valve: the bus address it answers on, and the model name and tag that are passed
// to the simulator on its command line.
struct Device
{
    int address;
    const char *model;
    const char *tag;
};
// The first entry goes to the simulator as --model, --address and --tag, and each later one as an
// --add argument. The scan covers only addresses 1 to 10, so any address added here must stay in
// that range to be found. With this table, addresses 2, 5 and 9 answer.
const Device kDevices[] = {{2, "Nemorak 3", "FV-101"}, {5, "Nemorak II", "PV-205"}, {9, "Nemorak NT", "TV-309"}};

// Live values shown, with their captions and unit kinds.
const struct { const char *name; const char *caption; const char *unitKind; } kLiveValues[] = {
    {"eng_posn", "Valve position", "PERCENT"},
    {"eng_posner", "Position command", "PERCENT"},
    {"Ptop_user", "Actuator port 1 pressure", "PACT"},
    {"Pbot_user", "Actuator port 2 pressure", "PACT"},
    {"P1_isa", "Upstream pressure", "PPRO"},
    {"P2_isa", "Downstream pressure", "PPRO"},
    {"eng_Tpro", "Process temperature", "TPRO"},
    {"flow_q", "Liquid flow", "FLOWQ"},
};

// The simulator is looked for beside this program's executable, not in the working folder. Both
// the executable check in walkthrough and the QProcess start use this same path.
QString simulatorProgram()
{
    QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/nemorak-sim");
#ifdef Q_OS_WIN
    path += QStringLiteral(".exe");
#endif
    return path;
}

// Owns the simulator process for the whole walkthrough. start() waits for the process's
// announcement lines. The destructor ends the process on every return path of walkthrough, early
// errors and signal stops included.
class Simulator
{
public:
    // A polite terminate comes first, with up to 5 s to finish. The process is killed only if it
    // is still running after that, so the destructor can block for about 10 s at most.
    ~Simulator()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Blocks until the process prints "READY" or the deadline passes. It returns true only if a
    // "PTY <path>" line came before READY, because that path is the device the session opens.
    bool start(CliContext &io)
    {
        // For a later entry {5, model, tag} the --add value becomes "5,model,,tag", with the third
        // field left empty.
        QStringList args{QStringLiteral("--model"), QString::fromLatin1(kDevices[0].model), QStringLiteral("--address"),
                         QString::number(kDevices[0].address), QStringLiteral("--tag"), QString::fromLatin1(kDevices[0].tag)};
        for (int i = 1; i < int(std::size(kDevices)); ++i)
            args << QStringLiteral("--add")
                 << QStringLiteral("%1,%2,,%3").arg(kDevices[i].address).arg(QString::fromLatin1(kDevices[i].model), QString::fromLatin1(kDevices[i].tag));
        m_process.setProgram(simulatorProgram());
        m_process.setArguments(args);
        m_process.setWorkingDirectory(QDir::currentPath());
        m_process.start();
        if (!m_process.waitForStarted(kStartTimeoutMs)) {
            cliError(io, QStringLiteral("cannot start %1: %2").arg(simulatorProgram(), m_process.errorString()));
            return false;
        }
        // The handshake gets its own kStartTimeoutMs, counted from the moment the process started.
        // The whole start can therefore take up to twice that long.
        const QDeadlineTimer deadline(kStartTimeoutMs);
        while (!deadline.hasExpired()) {
            // canReadLine yields only complete lines. A partial line stays buffered until the next
            // waitForReadyRead brings the rest.
            while (m_process.canReadLine()) {
                const QString line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
                if (line.startsWith(QStringLiteral("PTY ")))
                    m_pty = line.mid(4);
                if (line == u"READY")
                    return !m_pty.isEmpty();
            }
            // If the process has exited, the loop stops at once instead of waiting out the
            // deadline. Its standard error then becomes the reason shown in the message.
            if (m_process.state() != QProcess::Running)
                break;
            // The wait is at least 1 ms, so a nearly expired deadline never reaches QProcess as 0
            // or -1; -1 would mean waiting with no timeout.
            m_process.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        }
        const QString why = QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed();
        cliError(io, QStringLiteral("the simulator did not start%1").arg(why.isEmpty() ? QString() : QStringLiteral(": ") + why));
        return false;
    }
    QString pty() const { return m_pty; }

private:
    QProcess m_process;
    QString m_pty;
};

// Returns 0 on success, 2 for unexpected arguments, 3 when no address answers and 1 for the other
// failures. It can also pass on the code from identify or stopped.
int walkthrough(const QStringList &args, CliContext &io)
{
    if (!args.isEmpty()) {
        cliError(io, QStringLiteral("usage: pellorin-cli walkthrough (try --help)"));
        return 2;
    }
    // An empty DefinitionsFolder is taken to mean the working folder is not an installation's Bin
    // folder; creationError() supplies the detail.
    const TqnPellorin context;
    if (context.DefinitionsFolder.isEmpty()) {
        cliError(io, QStringLiteral("the working folder is not the Bin folder of an installation: ") + context.creationError());
        return 1;
    }
    if (!QFileInfo(simulatorProgram()).isExecutable()) {
        cliError(io, QStringLiteral("the simulator %1 is not installed beside pellorin-cli").arg(simulatorProgram()));
        return 1;
    }

    io.out << "Starting the simulated valves...\n";
    io.out.flush();
    // Declared before the session, so it is destroyed after it and the simulator is still running
    // while the session closes.
    Simulator sim;
    if (!sim.start(io))
        return 1;
    io.out << "Simulator on " << sim.pty() << "\n\n";

    // A short timeout and a single retry keep the scan of ten mostly silent addresses quick. Both
    // are raised again before the full identification.
    CliConnectionOptions options;
    options.device = sim.pty();
    options.parity = LinkParity::None;
    options.timeoutMs = 150;
    options.retries = 1;
    CliSession session(options, io);
    if (!session.open())
        return 1;

    io.out << "Scanning addresses 1 to 10:\n";
    io.out.flush();
    int first = 0;
    for (int address = 1; address <= 10; ++address) {
        // A caught signal is checked before each address. Returning from here also destroys the
        // simulator, as the message says.
        if (CliSession::signalCaught())
            return session.stopped(QStringLiteral("walkthrough"), QStringLiteral("the simulator ends with it"));
        if (session.identify(address, true) != 0)
            continue;
        // Only the lowest answering address is kept for the rest of the tour. With the table
        // above, first becomes 2, while 5 and 9 are only listed.
        if (!first)
            first = address;
        // The address is right-aligned in three columns and the tag padded to 16 so the models
        // line up.
        io.out << QStringLiteral("  %1  %2  %3 %4\n").arg(address, 3).arg(session.live().TagName.leftJustified(16),
                                                                           session.live().Model, session.live().Version);
        io.out.flush();
    }
    if (!first) {
        cliError(io, QStringLiteral("no simulated device answered"));
        return 3;
    }

    // Settings with more patience for the rest of the tour, where a failure ends the command
    // instead of being skipped.
    session.port().setWaitForResponseTime(250);
    session.port().setRetryCount(2);
    // A nonzero result of this second identification becomes the command's exit code.
    if (const int rc = session.identify(first); rc != 0)
        return rc;
    const TqnDeviceCfg &live = session.live();
    io.out << "\nIdentified address " << first << ": " << live.Model << ", firmware " << live.Version << ", tag "
           << live.TagName << "\n  definition " << live.DefinitionFile << "\n";

    // Reads each live value by name and prints it with its caption and unit. A failed read prints
    // its reason in brackets instead of stopping, so the remaining values are still shown.
    auto show = [&](const QString &heading) {
        io.out << "\n" << heading << "\n";
        for (const auto &v : kLiveValues) {
            QString value, reason;
            const QString name = QString::fromLatin1(v.name);
            if (!session.read(name, value, reason))
                value = QStringLiteral("(") + reason + u')';
            // The unit of a coded kind follows the device's unit code register.
            const QString kind = QString::fromLatin1(v.unitKind);
            // A kind without a coded unit gives an empty register name, so no second read is made.
            // code then stays empty, and toInt() gives 0.
            const QString codeRegister = TqnDeviceDef::UnitCodeRegister(kind);
            QString code;
            if (!codeRegister.isEmpty())
                session.read(codeRegister, code, reason);
            const QString unit = TqnDeviceDef::UnitLabel(kind, code.toInt(), QString());
            // The caption is padded to 26 columns and the register name to 11, so the values line
            // up.
            io.out << QStringLiteral("  %1 %2 = %3 %4\n").arg(QString::fromLatin1(v.caption).leftJustified(26), name.leftJustified(11), value, unit);
        }
        io.out.flush();
    };
    show(QStringLiteral("Live values:"));

    // Manual mode with the digital command: 60 % is the code (60 + 12.5) x 80 = 5800.
    io.out << "\nCommanding the valve to 60 % (MODE_BASE=1, MODE_CMD_SRC=1, NORM_DIG_CMD=5800)...\n";
    io.out.flush();
    // The writes run in this order and stop at the first refused one, whose reason is printed. The
    // read-back values are not examined.
    for (const auto &[name, value] : {std::pair{"MODE_BASE", "1"}, {"MODE_CMD_SRC", "1"}, {"NORM_DIG_CMD", "5800"}}) {
        QString readBack, reason;
        if (!session.write(QString::fromLatin1(name), QString::fromLatin1(value), readBack, reason)) {
            cliError(io, reason);
            return 1;
        }
    }
    // The position is polled every 500 ms for kSettleMs, which gives about six readings that show
    // the valve travelling. The result of each read is not checked.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < kSettleMs) {
        QString value, reason;
        session.read(QStringLiteral("eng_posn"), value, reason);
        io.out << "  eng_posn = " << value << "\n";
        io.out.flush();
        // A true result is handled as a stop request, which ends the command the same way as a
        // signal during the scan.
        if (CliSignals::sleep(500))
            return session.stopped(QStringLiteral("walkthrough"), QStringLiteral("the simulator ends with it"));
    }
    show(QStringLiteral("Live values after the move:"));
    io.out << "\nWalkthrough complete.\n";
    return 0;
}

// A namespace-scope object, so the command is registered during static initialisation with its
// name, one-line summary, help text and handler.
const CliCommands::Registration kWalkthrough(
    QStringLiteral("walkthrough"), QStringLiteral("headless tour against simulated valves (no display, no device)"),
    QStringLiteral("Usage: pellorin-cli walkthrough\n"
                   "Starts nemorak-sim (from the folder of pellorin-cli) with three simulated valves on a\n"
                   "pseudo-terminal, scans addresses 1 to 10, identifies the first device, reads a handful of\n"
                   "live values, moves the valve to 60 % and reads them again, then ends the simulator.\n"
                   "Run it with the installation's Bin folder as the working folder."),
    walkthrough);
} // namespace
