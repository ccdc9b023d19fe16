// SPDX-License-Identifier: GPL-2.0-or-later
// The command line of nemorak-sim.
#pragma once

#include "comms/SerialLink.h"
#include "simulator/SimBus.h"

#include <QList>
#include <QString>
#include <QStringList>

struct SimOptions
{
    QList<SimDeviceSetup> devices; ///< the first one from --model/--version/--address/--tag
    SimFraming framing = SimFraming::Rtu;
    QString ptyLink;
    QString serialDevice;
    /// The line is a TCP port (RTU or ASCII frames, as a serial device server) or a Modbus TCP
    /// gateway's port; 0 with the flag set: a free port the system picks.
    bool tcp = false;
    bool modbusTcp = false;
    quint16 tcpPort = 0;
    qint32 baud = 19200;
    LinkParity parity = LinkParity::None;
    int stopBits = 1;
    bool pace = false;
    SimFaults faults;
    quint32 seed = 0;           ///< 0: a random seed
    QString binFolder;          ///< empty: the working folder, else the program's own folder
    bool trace = false;
    bool fastCalibration = false; ///< device-run calibrations in seconds
    double timeScale = 1.0;       ///< process time per clock time (tests shorten runs with it)
    bool help = false;

    /// Parses the arguments (without the program name). False with a one-line reason.
    static bool parse(const QStringList &arguments, SimOptions &options, QString &error);
    static QString helpText();
};
