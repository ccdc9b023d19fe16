// SPDX-License-Identifier: GPL-2.0-or-later
// The settle and confirm part of a sweep: after a drive the readings must first be left alone
// for the settle time, then be taken as the reference, and on the 11th notification after that
// every reading must still be within the tolerance of its reference. A reading that moved
// further restarts the settle time. The watch is fed once per notification with the present
// readings and the millisecond tick count; it never waits itself.
#pragma once

#include <QList>
#include <QtGlobal>

class SettleWatch
{
public:
    enum class Phase { Settle, Confirm };
    enum class Result { Waiting, Settled };

    /// Notifications counted in the confirm phase before the readings are compared.
    static constexpr int kConfirmCount = 10;

    SettleWatch(qint64 settleMs, int tolerance);

    /// A drive was made at `nowMs`: the settle time starts and the counter restarts.
    void start(qint64 nowMs);
    /// One notification with the present readings. Settled once the confirmation held; the
    /// watch then waits for the next start().
    Result feed(const QList<qint32> &readings, qint64 nowMs);

    Phase phase() const { return m_phase; }
    int counter() const { return m_counter; }
    const QList<qint32> &reference() const { return m_reference; }
    qint64 settleMs() const { return m_settleMs; }
    void setSettleMs(qint64 ms) { m_settleMs = ms; }
    int tolerance() const { return m_tolerance; }

private:
    qint64 m_settleMs;
    int m_tolerance;
    qint64 m_driveMs = 0;
    int m_counter = 0;
    Phase m_phase = Phase::Settle;
    QList<qint32> m_reference;
};
