// SPDX-License-Identifier: GPL-2.0-or-later
#include "LibmodbusSlave.h"

#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <bit>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
/// How long one receive waits before the thread looks at its stop flag, in microseconds.
constexpr uint32_t kPollUs = 50000;
} // namespace

void LibmodbusSlave::map(int first, int count)
{
    m_map = modbus_mapping_new_start_address(0, 0, 0, 0, static_cast<unsigned>(first),
                                             static_cast<unsigned>(count), 0, 0);
}

LibmodbusSlave::LibmodbusSlave(Tcp, int address, int first, int count)
    : m_first(first), m_count(count)
{
    // port 0: the system picks a free one, read back from the listening socket
    m_ctx = modbus_new_tcp("127.0.0.1", 0);
    map(first, count);
    if (!m_ctx || !m_map) {
        m_error = QString::fromLocal8Bit(modbus_strerror(errno));
        return;
    }
    modbus_set_slave(m_ctx, address);
    m_server = modbus_tcp_listen(m_ctx, 1);
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    if (m_server < 0 || ::getsockname(m_server, reinterpret_cast<sockaddr *>(&bound), &size) != 0) {
        m_error = QString::fromLocal8Bit(modbus_strerror(errno));
        return;
    }
    m_tcpPort = ntohs(bound.sin_port);
    modbus_set_indication_timeout(m_ctx, 0, kPollUs);
    m_thread = std::thread([this] { run(); });
}

bool LibmodbusSlave::acceptClient()
{
    pollfd p{m_server, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(kPollUs / 1000)) <= 0)
        return false;
    int server = m_server;
    if (modbus_tcp_accept(m_ctx, &server) < 0)
        return false;
    ++m_connections;
    return true;
}

LibmodbusSlave::LibmodbusSlave(int fd, int address, int first, int count)
    : m_first(first), m_count(count)
{
    // the device name is never opened: the pseudo-terminal's master end is handed over
    m_ctx = modbus_new_rtu("/dev/null", 115200, 'N', 8, 1);
    map(first, count);
    if (!m_ctx || !m_map) {
        m_error = QString::fromLocal8Bit(modbus_strerror(errno));
        return;
    }
    modbus_set_slave(m_ctx, address);
    modbus_set_socket(m_ctx, fd);
    modbus_set_indication_timeout(m_ctx, 0, kPollUs);
    m_thread = std::thread([this] { run(); });
}

LibmodbusSlave::~LibmodbusSlave()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_map)
        modbus_mapping_free(m_map);
    if (m_server >= 0) {
        modbus_close(m_ctx);
        ::close(m_server);
    }
    if (m_ctx)
        modbus_free(m_ctx); // an RTU descriptor belongs to the pseudo-terminal
}

void LibmodbusSlave::run()
{
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH]; // the longer of the two
    const bool tcp = m_server >= 0;
    while (!m_stop) {
        if (tcp && modbus_get_socket(m_ctx) < 0 && !acceptClient())
            continue;
        const int rc = modbus_receive(m_ctx, query);
        if (rc > 0) {
            std::lock_guard lock(m_mutex);
            ++m_requests; // before the answer leaves: the master may look at once
            modbus_reply(m_ctx, query, rc, m_map);
        } else if (rc < 0 && errno != ETIMEDOUT) {
            if (tcp) {
                // the client has gone: wait for the next one
                modbus_close(m_ctx);
                modbus_set_socket(m_ctx, -1);
            } else {
                // a garbled frame: drop what is left of it and listen again
                modbus_flush(m_ctx);
            }
        }
    }
}

quint16 *LibmodbusSlave::at(int reg) const
{
    if (reg < m_first || reg >= m_first + m_count)
        return nullptr;
    return &m_map->tab_registers[reg - m_first];
}

void LibmodbusSlave::setRegister(int reg, quint16 value)
{
    std::lock_guard lock(m_mutex);
    if (quint16 *p = at(reg))
        *p = value;
}

quint16 LibmodbusSlave::reg(int reg) const
{
    std::lock_guard lock(m_mutex);
    const quint16 *p = at(reg);
    return p ? *p : 0;
}

void LibmodbusSlave::setFloat(int reg, float value)
{
    std::lock_guard lock(m_mutex);
    // high word first, each word high byte first (libmodbus's own float helpers of this
    // version swap the bytes of each word, so the words are composed here)
    if (at(reg) && at(reg + 1)) {
        const auto bits = std::bit_cast<quint32>(value);
        *at(reg) = static_cast<quint16>(bits >> 16);
        *at(reg + 1) = static_cast<quint16>(bits & 0xFFFF);
    }
}

float LibmodbusSlave::floatAt(int reg) const
{
    std::lock_guard lock(m_mutex);
    if (!at(reg) || !at(reg + 1))
        return 0.0f;
    return std::bit_cast<float>(quint32(*at(reg)) << 16 | *at(reg + 1));
}

void LibmodbusSlave::setText(int reg, const QByteArray &text)
{
    std::lock_guard lock(m_mutex);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        quint16 *p = at(reg + static_cast<int>(i / 2));
        if (!p)
            return;
        const auto lo = i + 1 < text.size() ? static_cast<quint8>(text.at(i + 1)) : quint8(0);
        *p = static_cast<quint16>(static_cast<quint8>(text.at(i)) << 8 | lo);
    }
}

QByteArray LibmodbusSlave::text(int reg, int registers) const
{
    std::lock_guard lock(m_mutex);
    QByteArray out;
    for (int i = 0; i < registers; ++i) {
        const quint16 *p = at(reg + i);
        const quint16 w = p ? *p : 0;
        out += static_cast<char>(w >> 8);
        out += static_cast<char>(w & 0xFF);
    }
    return out;
}
