// SPDX-License-Identifier: GPL-2.0-or-later
// The control commands of a running simulator, one per line (standard input):
//   get NAME              prints NAME=value (a register, or process.INPUT; aga8.rows: the AGA8
//                         table rows written so far, aga8.row.N: row N (0 ... 48) of that table)
//   set NAME VALUE        sets a register (text registers take the rest of the line; float
//                         arrays take comma-separated values) or a process input
//   device A              directs get and set to the device at address A
//   devices               lists the devices on the bus
//   fault drop P          ignores a request with probability P (0 ... 1, or "30%")
//   fault corrupt P       changes one byte of an answer with probability P
//   fault delay MS        delays every answer by MS ms
//   fault silent on|off   answers nothing while on
//   fault off             clears every fault; "fault" alone shows them
//   fault packet N K      the selected device leaves the next K load requests of packet N
//                         unserved (its load flag stays 1)
//   fault lose-write NAME K  the selected device carries out its next K writes of register NAME
//                         but their answers are lost
//   fault refuse NAME K   the selected device refuses its next K writes of register NAME
//                         (exception 3, nothing changes)
//   unplug                takes the line away (the pseudo-terminal and its link path go, a TCP
//                         port stops listening and drops its client), as a pulled adapter
//   unplug mid-answer     the same, halfway through the next answer
//   plug                  gives the line back under the same link path or TCP port
//   help, quit
// Every command answers one line: the value, "ok", or "error: <reason>"; "devices" one line per
// device.
#pragma once

#include <QString>
#include <QStringList>

class SimBus;
class SimDevice;
class SimTransport;
struct SimFaults;

class SimControl
{
public:
    explicit SimControl(SimBus &bus);
    /// The line that unplug and plug act on (none: they answer an error).
    void setTransport(SimTransport *transport) { m_transport = transport; }

    /// Runs one command line; the answer lines go to `reply`. False for "quit".
    bool execute(const QString &line, QStringList &reply);

    /// Parses a probability: "0.3", "30%"; false for anything outside 0 ... 1.
    static bool parseProbability(const QString &text, double &p);
    static QString faultsText(const SimFaults &faults);
    static QString helpText();

private:
    QString get(const QString &name);
    QString set(const QString &name, const QString &value);
    QString fault(const QStringList &words);
    SimDevice *selected() const;
    QString lineCommand(const QStringList &words);

    SimBus &m_bus;
    quint8 m_selected = 0; // 0: the first device
    SimTransport *m_transport = nullptr;
};
