// SPDX-License-Identifier: GPL-2.0-or-later
// A simulated bus as the device end of an in-process link: the master's port in the same
// process talks to the simulated devices without a line or an event loop. Answers are queued
// on the link with the bus's delays and pacing.
#pragma once

#include "comms/InProcessLink.h"

#include <QElapsedTimer>

class SimBus;

class SimLinkPeer : public LinkPeer
{
public:
    explicit SimLinkPeer(SimBus &bus);
    void received(const QByteArray &bytes, InProcessLink &link) override;

private:
    SimBus &m_bus;
    QElapsedTimer m_sinceLast;
};
