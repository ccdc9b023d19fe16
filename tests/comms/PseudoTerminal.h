// SPDX-License-Identifier: GPL-2.0-or-later
// A pseudo-terminal pair for tests and benchmarks: the master end as a file descriptor (for a
// libmodbus slave through modbus_set_socket) and the slave end as a device path that QSerialPort
// or a libmodbus master opens like a serial port.
//
// The helper keeps one descriptor of the slave end open in raw mode for its whole life: echo is
// off before any byte flows, and the master end never sees a hang-up between two users of the
// slave path.
#pragma once

#include <QString>

class PseudoTerminal
{
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool isValid() const { return m_master >= 0 && m_slave >= 0; }
    int masterFd() const { return m_master; }
    QString slavePath() const { return m_slavePath; }
    const QString &error() const { return m_error; }
    /// Closes both ends held here: whoever has the slave path open sees the line hang up, and
    /// the path goes away, as an unplugged adapter's does.
    void hangUp();

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QString m_error;
};
