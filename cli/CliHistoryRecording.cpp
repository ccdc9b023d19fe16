// SPDX-License-Identifier: GPL-2.0-or-later
#include "CliHistoryRecording.h"

#include "device/TqnDeviceCfg.h"
#include "foundation/TqnPellorin.h"
#include "history/HistoryPassword.h"
#include "history/HistoryRecorder.h"

#include <QFile>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {
// Prints the recorder's last message only for Queued or Failed; any other outcome prints nothing,
// and since nothing is returned the calling command's exit status never depends on the record.
void report(CliContext &io, HistoryRecorder::Outcome outcome)
{
    if (outcome == HistoryRecorder::Queued || outcome == HistoryRecorder::Failed) {
        io.err << "pellorin-cli: history: " << HistoryRecorder::lastMessage() << "\n";
        io.err.flush();
    }
}

/// Reads a line from the terminal with echo off; empty when there is no terminal.
QString askOnTerminal(const QString &location)
{
    // Opening /dev/tty instead of standard input lets the prompt reach the user even when standard
    // input or output is redirected; without a controlling terminal fopen fails and an empty
    // answer is returned.
    FILE *tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return QString();
    const int fd = fileno(tty);
    std::fprintf(tty, "Password for the history database %s: ", location.toLocal8Bit().constData());
    std::fflush(tty);
    termios saved{};
    // When tcgetattr fails, echo stays as it was and the line is still read, only visibly.
    const bool canHide = tcgetattr(fd, &saved) == 0;
    if (canHide) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    char buffer[512] = {};
    const bool read = std::fgets(buffer, sizeof buffer, tty) != nullptr;
    // The saved settings go back before anything else, so the terminal gets its echo back even
    // when fgets read nothing.
    if (canHide)
        tcsetattr(fd, TCSAFLUSH, &saved);
    // With echo off the user's Enter was not shown, so the prompt line is ended here.
    std::fprintf(tty, "\n");
    std::fclose(tty);
    QString answer = read ? QString::fromLocal8Bit(buffer) : QString();
    // fgets keeps the line break; a line longer than 511 characters arrives cut at 511 and its
    // rest stays unread.
    while (answer.endsWith(u'\n') || answer.endsWith(u'\r'))
        answer.chop(1);
    // the buffer held the password: leave nothing of it in this process's memory
    volatile char *p = buffer;
    // Writing through a volatile pointer keeps the compiler from dropping these stores as dead,
    // since buffer is not read again.
    for (size_t i = 0; i < sizeof buffer; ++i)
        p[i] = 0;
    return answer;
}
} // namespace

void cliInstallHistoryPasswordAsker()
{
    // Each record function below calls this first, so any command that records can prompt on the
    // terminal.
    HistoryPassword::setAsker(askOnTerminal);
}

void cliRecordFile(CliContext &io, const QString &kind, const QString &path, const TqnDeviceCfg *device,
                   const QList<HistoryEvent::RegisterChange> &changes, const QString &summary)
{
    cliInstallHistoryPasswordAsker();
    const TqnPellorin context;
    // Without a device an empty Valve is passed, so the valve comes only from what the file itself
    // names.
    report(io, HistoryRecorder::recordFile(kind, path, context, summary, changes,
                                           device ? HistoryRecorder::valveOf(*device) : HistoryEvent::Valve{}));
}

void cliRecordChanges(CliContext &io, const QString &kind, const TqnDeviceCfg &device,
                      const QList<HistoryEvent::RegisterChange> &changes, const QString &summary)
{
    cliInstallHistoryPasswordAsker();
    const TqnPellorin context;
    report(io, HistoryRecorder::recordChanges(kind, device, changes, context, summary));
}

void cliRecordEvent(CliContext &io, HistoryEvent event)
{
    cliInstallHistoryPasswordAsker();
    const TqnPellorin context;
    report(io, HistoryRecorder::record(std::move(event), context));
}
