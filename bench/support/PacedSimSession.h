// SPDX-License-Identifier: GPL-2.0-or-later
// nemorak-sim on a pseudo-terminal paced at a baud rate (every byte after its wire time), the
// configurator's context and live configuration of the simulated model (identified), and a port
// on the pseudo-terminal that register objects read and write through. The shipped data tree is
// read in place; nothing is written.
#pragma once

#include "SimProcess.h"

#include "comms/TqnModbusPort.h"

#include <QStringList>

class PacedSimSession
{
public:
    PacedSimSession(const QString &model, const QString &version, int baud, const QStringList &extraArguments = {});
    ~PacedSimSession();
    PacedSimSession(const PacedSimSession &) = delete;
    PacedSimSession &operator=(const PacedSimSession &) = delete;

    /// Whether the simulator runs, the definition loaded and the port opened.
    bool ok() const { return m_ok; }
    TqnModbusPort &port() { return m_port; }
    SimProcess &sim() { return m_sim; }

private:
    SimProcess m_sim;
    TqnModbusPort m_port;
    bool m_ok = false;
};
