// SPDX-License-Identifier: GPL-2.0-or-later
// A device on the master end of a pseudo-terminal, in a thread of its own, that answers each
// RTU read request (function 3, 8 bytes) the way its script says: at once, late, in small
// pieces, or with part of the answer and then a hang-up (the line goes away). It lets the
// serial links be tested on a real terminal device without a simulator in between.
#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <mutex>
#include <thread>

class PseudoTerminal;

class PtyResponder
{
public:
    struct Reply
    {
        QByteArray bytes;        ///< the whole answer frame
        int delayMs = 0;         ///< before the first byte
        int chunk = 0;           ///< bytes per write (0: all in one)
        int chunkGapMs = 0;      ///< between two writes
        int hangUpAfter = -1;    ///< after this many bytes the line hangs up (-1: never)
    };

    explicit PtyResponder(PseudoTerminal &pty);
    ~PtyResponder();
    PtyResponder(const PtyResponder &) = delete;
    PtyResponder &operator=(const PtyResponder &) = delete;

    /// Replies for the next requests, in order; a request beyond them gets no answer.
    void script(const QList<Reply> &replies);
    /// Requests received so far.
    int requests() const { return m_requests.load(); }
    /// Answers (or parts of them, up to a hang-up) completely written so far.
    int replied() const { return m_replied.load(); }

    /// A function-3 answer of address 1 carrying `words`, with its CRC.
    static QByteArray readAnswer(const QList<quint16> &words, quint8 address = 1);
    /// The same for one float (two registers, high word first).
    static QByteArray floatAnswer(float value, quint8 address = 1);

private:
    void run();
    void answer(const Reply &reply);

    PseudoTerminal &m_pty;
    int m_fd;
    std::mutex m_mutex;
    QList<Reply> m_script;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::atomic<int> m_replied{0};
    std::thread m_thread;
};
