// SPDX-License-Identifier: GPL-2.0-or-later
// The pseudo-terminal of nemorak-sim after its client ended without closing the line: a client
// takes the line exclusively (TIOCEXCL, as the serial layer does) and is then ended by SIGTERM
// or SIGKILL. A real serial line forgets the exclusive mode when its last user has gone; the
// simulated one must too, or every later open by a user without privileges fails with "Device
// or resource busy". The mode is read with TIOCGEXCL (the tests may run as root, whom the mode
// does not stop).
#include "InstallTree.h"
#include "SimProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {
/// The line's exclusive mode as a new opener finds it; -1 when it cannot be read.
int exclusiveMode(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int mode = -1;
    if (::ioctl(fd, TIOCGEXCL, &mode) != 0)
        mode = -1;
    ::close(fd);
    return mode;
}

/// A client in a child process that opens the line as the serial layer does (advisory lock,
/// exclusive mode) and waits to be ended. Its process id, or -1.
pid_t startClient(const QByteArray &path)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        // only calls that are safe after fork()
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        const bool ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::ioctl(fd, TIOCEXCL) == 0;
        const char answer = ok ? 'y' : 'n';
        [[maybe_unused]] const ssize_t n = ::write(ready[1], &answer, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 'n';
    pollfd p{ready[0], POLLIN, 0};
    const bool came = ::poll(&p, 1, 10000) == 1 && ::read(ready[0], &answer, 1) == 1;
    ::close(ready[0]);
    if (!came || answer != 'y') {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}
} // namespace

TEST(SimPseudoTerminal, AClientEndedWithoutClosingTheLineLeavesItFree)
{
    InstallTree tree;
    ASSERT_TRUE(tree.isValid());
    SimProcess sim;
    ASSERT_TRUE(sim.start(tree.binFolder(), {})) << qPrintable(sim.error());
    const QByteArray path = QFile::encodeName(sim.ptyPath());
    ASSERT_EQ(exclusiveMode(path), 0);

    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGKILL");
        sim.command(QStringLiteral("devices")); // the simulator has seen the earlier closes
        const pid_t client = startClient(path);
        ASSERT_GT(client, 0);
        // while the client holds the line it stays exclusive (another opener's close does not free it)
        EXPECT_EQ(exclusiveMode(path), 1);
        sim.command(QStringLiteral("devices")); // the simulator has seen that opener come and go
        EXPECT_EQ(exclusiveMode(path), 1);
        ::kill(client, signal);
        ASSERT_EQ(::waitpid(client, nullptr, 0), client);

        QDeadlineTimer deadline(5000);
        int mode = exclusiveMode(path);
        while (mode != 0 && !deadline.hasExpired()) {
            QThread::msleep(20);
            mode = exclusiveMode(path);
        }
        EXPECT_EQ(mode, 0) << "the next client can open the line";
    }
    // and the simulator still answers on it
    EXPECT_EQ(sim.command(QStringLiteral("get MODE_BASE")).left(10), QStringLiteral("MODE_BASE="));
}
