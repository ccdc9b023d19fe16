// SPDX-License-Identifier: GPL-2.0-or-later
// The kernel queue: the register objects that are polled in the background, read (poll mode 0)
// or written when changed (poll mode 1) in endless cycles separated by a rest period, all on the
// user-interface thread and driven by kernel requests (SystemEvent::KernelRequest, 0x80C7)
// posted to this object: run a cycle, rest, add, remove, stop.
//
// The rest is a single-shot timer rather than a nested message loop: the message loop runs
// during the rest as it would inside one, posted requests are handled in the order posted, and
// a second start while the queue is already cycling cannot start a second chain of cycles.
//
// Register objects are never touched between their add request and a cycle: before a cycle and
// after each object it handles, the queue applies every add and remove request posted so far,
// so an object freed in the meantime (its remove request already posted) is never reached.
//
// A device that stops answering: a cycle ends at its first transaction that finds the line dead
// when nothing has answered in it yet; after kDeadCycles cycles in a row in which no transaction
// was answered, the queue reports respondingChanged(false) and backs off: each cycle then tries only
// the first object of the list, and rests at least kBackOffRestMs, so the window stays usable
// while every read waits for its time-out. The first answer reports respondingChanged(true) and
// full cycles at the rest period resume.
//
// StopQueue posts the stop request and waits, letting messages run, until that request has set
// the queue off (also when it was off already); a run posted before the stop is therefore
// processed first and never after the return. A screen stops the queue before it talks to the
// device itself and before it frees register objects that are in the queue.
#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

class TqnRegister;

enum TFormKernalState { ksRest = 0, ksWork = 1, ksOff = 2, ksOnDemand = 3 };

class TFormKernal : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint16 RestPeriod READ RestPeriod WRITE setRestPeriod)
public:
    /// Longest a StopQueue waits for the queue to reach ksOff, in ms: far above one cycle of
    /// reads (each read ends within its time-out and retries), so only a queue whose messages
    /// are not being delivered at all is given up on.
    static constexpr int kStopWaitMs = 60000;
    /// Cycles in a row without an answered transaction before the device counts as not responding.
    static constexpr int kDeadCycles = 3;
    /// Shortest rest between the probing cycles while the device does not respond, in ms.
    static constexpr int kBackOffRestMs = 2000;

    explicit TFormKernal(QObject *parent = nullptr);
    ~TFormKernal() override;

    quint16 RestPeriod() const { return m_restPeriod; }
    void setRestPeriod(quint16 ms) { m_restPeriod = ms; }
    TFormKernalState State() const { return m_state; }
    /// The register objects in the queue, in the order of their add requests.
    const QList<TqnRegister *> &VarList() const { return m_varList; }

    /// Posts a run request.
    void StartQueue();
    /// Posts a stop request and returns once that request has set the queue off. False when it
    /// was not handled within kStopWaitMs.
    bool StopQueue();
    /// A StopQueue is waiting (messages run inside it, under the code that called it).
    bool stopWaiting() const { return m_stopWaits > 0; }

    /// Cycles run since creation (for tests and benchmarks).
    quint64 cycleCount() const { return m_cycles; }

    /// False while the device does not respond (see above).
    bool Responding() const { return m_responding; }
    /// A new connection: responding again, the count of dead cycles cleared (nothing reported).
    void ResetResponding();

signals:
    void respondingChanged(bool responding);

protected:
    bool event(QEvent *event) override;

private:
    void runCycle();
    void rest();
    void add(TqnRegister *reg);
    void remove(const void *reg);
    void flushRequests();
    /// Sends the not-read notice to the polled objects from index `from` to the end of the list.
    void notifyNotRead(qsizetype from);
    void noteAnswer(bool answered);
    static void post(QObject *receiver, int kind);

    quint16 m_restPeriod = 0;
    TFormKernalState m_state = ksRest;
    QList<TqnRegister *> m_varList;
    QTimer m_restTimer;
    quint64 m_cycles = 0;
    bool m_flushing = false;
    quint64 m_stopsPosted = 0;  ///< stop requests StopQueue has posted
    quint64 m_stopsHandled = 0; ///< stop requests handled
    int m_stopWaits = 0;        ///< StopQueue calls waiting now (nested ones count each)
    QList<int> m_deferred;
    bool m_responding = true;
    int m_deadCycles = 0;
};
