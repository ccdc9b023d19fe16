// SPDX-License-Identifier: GPL-2.0-or-later
// The self-pipe signal handlers: the first signal is only noted (flag and a byte in the pipe),
// a second one ends the process at once as the owner chose. The second signal is tried in a
// child process (fork), which inherits the handlers and only raises signals.
#include "foundation/SignalPipe.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(SignalPipe, TheFirstSignalIsNotedAndWrittenToThePipe)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        SignalPipe pipe(SignalPipe::Again::ExitAtOnce);
        EXPECT_EQ(SignalPipe::caught(), 0);
        std::raise(signal);
        EXPECT_EQ(SignalPipe::caught(), signal);
        pollfd p{SignalPipe::readFd(), POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 5000), 1) << "a byte in the pipe wakes a watcher";
        EXPECT_EQ(SignalPipe::drain(), signal);
        EXPECT_EQ(::poll(&p, 1, 0), 0) << "drained";
    }
    EXPECT_EQ(SignalPipe::name(SIGHUP), QStringLiteral("SIGHUP"));
}

TEST(SignalPipe, ASecondSignalEndsTheProcessAtOnce)
{
    static const char kLine[] = "second signal\n";
    struct Case
    {
        SignalPipe::Again again;
        bool exits;   ///< exits with 128 + the second signal (else killed by it)
        const char *err;
    };
    const Case cases[] = {
        {SignalPipe::Again::ExitAtOnce, true, kLine},
        {SignalPipe::Again::DefaultAction, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exits);
        SignalPipe pipe(c.again, kLine);
        int err[2];
        ASSERT_EQ(::pipe(err), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // only async-signal-safe calls in the child of a threaded process
            ::dup2(err[1], STDERR_FILENO);
            ::close(err[0]);
            ::raise(SIGTERM); // noted
            ::raise(SIGHUP);  // ends it
            ::_exit(0);
        }
        ::close(err[1]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        char text[64] = {};
        const ssize_t n = ::read(err[0], text, sizeof text - 1);
        ::close(err[0]);
        if (c.exits) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), SIGHUP);
        }
        EXPECT_EQ(std::string(text, n > 0 ? static_cast<size_t>(n) : 0), std::string(c.err));
    }
}
#endif
