// SPDX-License-Identifier: GPL-2.0-or-later
// nemorak-sim: simulated Nemorak valves on a pseudo-terminal or a serial device.
#include "simulator/PtyTransport.h"
#include "simulator/SerialTransport.h"
#include "simulator/SimControl.h"
#include "simulator/SimOptions.h"
#include "simulator/SimSetup.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
// How often the process models run while nobody asks, in ms (the values a "get" shows stay
// fresh, and a long silence is not caught up in one step).
constexpr int kProcessTickMs = 100;

// Self-pipe for the signal handlers: the write end (index 1) is written by onSignal and the read
// end (index 0) is watched by a QSocketNotifier in the event loop. Both stay -1 if pipe() fails,
// and then no handlers are installed.
int g_signalPipe[2] = {-1, -1};

// Writes a single byte and does nothing else, because write() is async-signal-safe and Qt calls
// are not. The byte's value is never read; its arrival alone makes the loop quit. The write end is
// non-blocking, so a full pipe cannot hang the handler.
void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// Each status line goes to stdout with its newline and is flushed at once, so a program reading
// the pipe sees the SERIAL/PTY, DEVICE and READY lines as they happen rather than when a buffer
// fills.
void say(const QString &line)
{
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Trace text for a frame: each byte as two upper-case hex digits, separated by spaces.
QString hex(const QByteArray &frame)
{
    return QString::fromLatin1(frame.toHex(' ').toUpper());
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());

    SimOptions options;
    QString error;
    // The program name is dropped before parsing. Bad options exit with 2; setup failures further
    // down exit with 1.
    if (!SimOptions::parse(app.arguments().mid(1), options, error)) {
        std::fprintf(stderr, "nemorak-sim: %s (try --help)\n", qPrintable(error));
        return 2;
    }
    if (options.help) {
        std::fputs(SimOptions::helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }

    const QString bin = SimSetup::findBinFolder(options.binFolder, QCoreApplication::applicationDirPath());
    // A seed of 0 from the options means none was given. A system-random seed is then drawn, and
    // OR-ing in 1 keeps it from ever being 0.
    const quint32 seed = options.seed ? options.seed : static_cast<quint32>(QRandomGenerator::system()->generate() | 1u);
    std::unique_ptr<SimBus> bus = SimSetup::buildBus(options.devices, options.framing, bin, seed, error);
    if (!bus) {
        std::fprintf(stderr, "nemorak-sim: %s\n", qPrintable(error));
        return 1;
    }
    bus->faults() = options.faults;
    for (SimDevice *d : bus->devices()) {
        d->setFastCalibration(options.fastCalibration);
        d->setTimeScale(options.timeScale);
    }
    bus->setPacing(options.pace, options.baud);
    if (options.trace) {
        bus->setTrace([](bool sent, const QByteArray &frame) {
            std::fprintf(stderr, "%s %s\n", sent ? "TX" : "RX", qPrintable(hex(frame)));
        });
    }

    std::unique_ptr<SimTransport> transport;
    // A serial device path selects the real line; without one, a pseudo-terminal is opened,
    // optionally at the link path from the options.
    if (!options.serialDevice.isEmpty()) {
        auto serial = std::make_unique<SerialTransport>(*bus);
        if (!serial->open(options.serialDevice, options.baud, options.parity, options.stopBits)) {
            std::fprintf(stderr, "nemorak-sim: %s\n", qPrintable(serial->errorString()));
            return 1;
        }
        say(QStringLiteral("SERIAL ") + serial->path());
        transport = std::move(serial);
    } else {
        auto pty = std::make_unique<PtyTransport>(*bus);
        if (!pty->open(options.ptyLink)) {
            std::fprintf(stderr, "nemorak-sim: %s\n", qPrintable(pty->errorString()));
            return 1;
        }
        say(QStringLiteral("PTY ") + pty->path());
        transport = std::move(pty);
    }
    for (SimDevice *d : bus->devices())
        say(QStringLiteral("DEVICE %1 %2 %3 %4").arg(d->address()).arg(d->model(), d->version(), d->tag()));
    say(QStringLiteral("READY"));

    // SIGINT and SIGTERM end the loop, so the link is removed and the line closed.
    if (::pipe(g_signalPipe) == 0) {
        ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
        // The notifier fires when onSignal's byte arrives, and quitting the loop lets main fall
        // through to transport.reset().
        auto *signalNotifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(signalNotifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    // With SIGPIPE ignored, writing to a closed stdout or peer fails with an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Control commands on standard input; its end leaves the simulator running.
    SimControl control(*bus);
    QByteArray pending;
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    // Reads up to 4096 bytes per wake-up and keeps them in pending until a newline arrives, so
    // commands split across reads are joined. Each complete line is trimmed and executed, and a
    // trailing partial line waits for the next read. On end of input or an error the notifier is
    // disabled, so a closed stdin neither fires endlessly nor stops the simulator.
    QObject::connect(input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input->setEnabled(false);
            return;
        }
        pending.append(buffer, static_cast<qsizetype>(n));
        qsizetype eol;
        while ((eol = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(pending.left(eol)).trimmed();
            pending.remove(0, eol + 1);
            QStringList reply;
            // execute() returns false for a command that ends the simulator; any replies are still
            // printed before the loop quits.
            const bool goOn = control.execute(line, reply);
            for (const QString &r : std::as_const(reply))
                say(r);
            if (!goOn) {
                QCoreApplication::quit();
                return;
            }
        }
    });

    QTimer tick;
    // Runs the process models every 100 ms even when no frames arrive.
    QObject::connect(&tick, &QTimer::timeout, &app, [&] { bus->advance(); });
    tick.start(kProcessTickMs);

    const int rc = app.exec();
    // The transport is released while the bus it was built on still exists.
    transport.reset();
    return rc;
}
