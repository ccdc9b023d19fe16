// SPDX-License-Identifier: GPL-2.0-or-later
// An independent Modbus RTU slave for interoperability tests and the benchmark: libmodbus
// answering on the master end of a pseudo-terminal, in a thread of its own, with a block of
// holding registers. Requests for registers outside the block get libmodbus's own exception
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
    /// Serves `count` holding registers from `first` at `address` on the descriptor `fd`.
    LibmodbusSlave(int fd, int address, int first, int count);
    ~LibmodbusSlave();
    LibmodbusSlave(const LibmodbusSlave &) = delete;
    LibmodbusSlave &operator=(const LibmodbusSlave &) = delete;

    bool isValid() const { return m_ctx && m_map; }
    const QString &error() const { return m_error; }

    void setRegister(int reg, quint16 value);
    quint16 reg(int reg) const;
    void setFloat(int reg, float value);
    float floatAt(int reg) const;
    void setText(int reg, const QByteArray &text);
    QByteArray text(int reg, int registers) const;
    /// Requests answered so far (good or exception).
    int requests() const { return m_requests.load(); }

private:
    void run();
    quint16 *at(int reg) const;

    _modbus *m_ctx = nullptr;
    _modbus_mapping_t *m_map = nullptr;
    int m_first;
    int m_count;
    QString m_error;
    mutable std::mutex m_mutex;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};
