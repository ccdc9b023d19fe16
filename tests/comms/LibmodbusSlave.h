// SPDX-License-Identifier: GPL-2.0-or-later
// An independent Modbus slave for interoperability tests and the benchmark: libmodbus in a
// thread of its own, with a block of holding registers, answering either in RTU on the master
// end of a pseudo-terminal or in Modbus TCP on a port of 127.0.0.1 the system picks (clients one
// after another). Requests for registers outside the block get libmodbus's own exception
// (illegal data address).
#pragma once

#include <QList>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

struct _modbus;
struct _modbus_mapping_t;

class LibmodbusSlave
{
public:
    /// Serves `count` holding registers from `first` at `address` on the descriptor `fd` (RTU).
    LibmodbusSlave(int fd, int address, int first, int count);
    /// Serves them in Modbus TCP on 127.0.0.1 (see tcpPort()); `address` is the unit id.
    struct Tcp
    {
    };
    LibmodbusSlave(Tcp, int address, int first, int count);
    ~LibmodbusSlave();
    LibmodbusSlave(const LibmodbusSlave &) = delete;
    LibmodbusSlave &operator=(const LibmodbusSlave &) = delete;

    bool isValid() const { return m_ctx && m_map && m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    void setRegister(int reg, quint16 value);
    quint16 reg(int reg) const;
    void setFloat(int reg, float value);
    float floatAt(int reg) const;
    void setText(int reg, const QByteArray &text);
    QByteArray text(int reg, int registers) const;
    /// Requests answered so far (good or exception).
    int requests() const { return m_requests.load(); }
    /// The TCP port listened on (0 for RTU).
    quint16 tcpPort() const { return m_tcpPort; }
    /// TCP connections accepted so far.
    int connections() const { return m_connections.load(); }

private:
    void map(int first, int count);
    void run();
    /// Waits a moment for a TCP client; true when one was accepted.
    bool acceptClient();
    quint16 *at(int reg) const;

    _modbus *m_ctx = nullptr;
    _modbus_mapping_t *m_map = nullptr;
    int m_first;
    int m_count;
    QString m_error;
    mutable std::mutex m_mutex;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::atomic<int> m_connections{0};
    int m_server = -1;
    quint16 m_tcpPort = 0;
    std::thread m_thread;
};
