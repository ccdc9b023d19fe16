// SPDX-License-Identifier: GPL-2.0-or-later
#include "network/TFormKernal.h"

#include "comms/TqnModbusPort.h"
#include "device/TqnRegister.h"
#include "foundation/Globals.h"
#include "foundation/SystemEvents.h"
#include "foundation/TextFile.h"
#include "foundation/TqnNotificationLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

TFormKernal::TFormKernal(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("FormKernal"));
    m_restTimer.setSingleShot(true);
    // a coarse timer may fire up to 5 % early; the rest is a lower bound between cycles
    m_restTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_restTimer, &QTimer::timeout, this, [this] {
        if (m_state != ksOff)
            post(this, KernelRequestKind::Run);
    });
    TqnRegister::setKernelQueue(this);
}

TFormKernal::~TFormKernal()
{
    if (TqnRegister::kernelQueue() == this)
        TqnRegister::setKernelQueue(nullptr);
}

void TFormKernal::post(QObject *receiver, int kind)
{
    QCoreApplication::postEvent(receiver, new SystemMessage(SystemEvent::KernelRequest, kind));
}

void TFormKernal::StartQueue() { post(this, KernelRequestKind::Run); }

bool TFormKernal::StopQueue()
{
    // Waits for this stop request itself, not only for ksOff: a queue that is already off may
    // still have a run posted before the stop, and that run must not come after the return.
    const quint64 ticket = ++m_stopsPosted;
    post(this, KernelRequestKind::Stop);
    QDeadlineTimer deadline(kStopWaitMs);
    ++m_stopWaits;
    bool stopped = true;
    while (m_stopsHandled < ticket) {
        if (deadline.hasExpired()) {
            stopped = false;
            break;
        }
        // one clock tick at a time, handling the requests posted before the stop
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::sendPostedEvents(this, SystemEvent::KernelRequest);
    }
    --m_stopWaits;
    return stopped;
}

bool TFormKernal::event(QEvent *e)
{
    if (static_cast<int>(e->type()) != SystemEvent::KernelRequest)
        return QObject::event(e);
    auto *m = static_cast<SystemMessage *>(e);
    if (m_flushing && m->wParam != KernelRequestKind::Add && m->wParam != KernelRequestKind::Remove) {
        m_deferred.append(static_cast<int>(m->wParam));
        return true;
    }
    switch (m->wParam) {
    case KernelRequestKind::Run:
        runCycle();
        break;
    case KernelRequestKind::Rest:
        rest();
        break;
    case KernelRequestKind::Add:
        add(static_cast<TqnRegister *>(m->pointer));
        break;
    case KernelRequestKind::Remove:
        remove(m->pointer);
        break;
    case KernelRequestKind::Stop:
        ++m_stopsHandled;
        m_state = ksOff;
        m_restTimer.stop();
        break;
    default:
        break;
    }
    return true;
}

void TFormKernal::add(TqnRegister *reg)
{
    // The object is not touched here: it may already be gone, its remove request still posted.
    if (reg && !m_varList.contains(reg))
        m_varList.append(reg);
}

void TFormKernal::flushRequests()
{
    // Applies every add and remove request posted so far, so that no object freed since its
    // add request is reached by the cycle. Run, rest and stop requests met on the way are posted
    // again in their order.
    m_flushing = true;
    QCoreApplication::sendPostedEvents(this, SystemEvent::KernelRequest);
    m_flushing = false;
    const QList<int> deferred = std::exchange(m_deferred, {});
    for (int kind : deferred)
        post(this, kind);
}

void TFormKernal::remove(const void *reg)
{
    // compared only: the object may already be gone
    for (qsizetype i = 0; i < m_varList.size(); ++i) {
        if (static_cast<const void *>(m_varList.at(i)) == reg) {
            m_varList.removeAt(i);
            return;
        }
    }
}

void TFormKernal::ResetResponding()
{
    m_responding = true;
    m_deadCycles = 0;
}

void TFormKernal::runCycle()
{
    m_restTimer.stop();
    m_state = ksWork;
    ++m_cycles;
    flushRequests();
    // While the device does not respond only the first transaction of the list probes it.
    const bool probing = !m_responding;
    bool tried = false;
    bool answered = false;
    // The length is taken afresh after each object: a notice may add or free objects.
    qsizetype i = 0;
    while (i < m_varList.size() && !(probing && tried)) {
        TqnRegister *reg = m_varList.at(i);
        try {
            if (reg->PollMode == TqnRegister::kPolled) {
                tried = true;
                answered = reg->Read() || answered;
            } else if (reg->PollMode == TqnRegister::kQueuedWrite && reg->IsModified()) {
                tried = true;
                answered = reg->Write() || answered;
                reg->ClearModified();
            }
        } catch (const std::exception &ex) {
            if (NotificationLog)
                NotificationLog->AddEntry(TextFile::oneLine(QString::fromLocal8Bit(ex.what()))
                                          + QStringLiteral("\rKernal work failure."));
        }
        flushRequests();
        // Nothing has answered in this cycle and the line is dead (no answer after the
        // retries, not a refused request): the device is not there, and every further read
        // would only wait for its time-out with the window blocked.
        const qsizetype at = m_varList.indexOf(reg);
        // when the object itself left the list, the next one has moved up to i
        i = at >= 0 ? at + 1 : i;
        if (tried && !answered && TqnRegister::port() && TqnRegister::port()->Health() == thDead)
            break;
    }
    // The polled objects this cycle did not reach still tell their owners that no value came,
    // as a failed read does: a screen that waits for its first notices is never left waiting
    // while the device is silent.
    notifyNotRead(i);
    if (tried)
        noteAnswer(answered);
    if (m_state != ksOff)
        post(this, KernelRequestKind::Rest);
}

void TFormKernal::notifyNotRead(qsizetype from)
{
    QList<QPointer<TqnRegister>> rest;
    for (qsizetype k = from; k < m_varList.size(); ++k)
        if (m_varList.at(k)->PollMode == TqnRegister::kPolled)
            rest << m_varList.at(k);
    // a notice may free or add objects: only the objects still alive are told
    for (const QPointer<TqnRegister> &reg : rest)
        if (reg && m_varList.contains(reg.data()))
            reg->NotifyNotRead();
}

void TFormKernal::noteAnswer(bool answered)
{
    if (answered) {
        m_deadCycles = 0;
        if (!m_responding) {
            m_responding = true;
            emit respondingChanged(true);
        }
        return;
    }
    if (m_responding && ++m_deadCycles >= kDeadCycles) {
        m_responding = false;
        emit respondingChanged(false);
    }
}

void TFormKernal::rest()
{
    if (m_state == ksOff)
        return;
    m_state = ksRest;
    m_restTimer.start(m_responding ? int(m_restPeriod) : std::max(int(m_restPeriod), kBackOffRestMs));
}
