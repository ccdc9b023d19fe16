// SPDX-License-Identifier: GPL-2.0-or-later
#include "ScriptedTcpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
/// How long one wait lasts before the thread looks at its stop flag, in ms.
constexpr int kPollMs = 20;
} // namespace

ScriptedTcpServer::~ScriptedTcpServer()
{
    stop();
}

bool ScriptedTcpServer::listen(quint16 port)
{
    stop();
    m_server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_server < 0)
        return false;
    const int on = 1;
    ::setsockopt(m_server, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    socklen_t size = sizeof a;
    if (::bind(m_server, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_server, 4) != 0
        || ::getsockname(m_server, reinterpret_cast<sockaddr *>(&a), &size) != 0) {
        ::close(m_server);
        m_server = -1;
        return false;
    }
    m_port = ntohs(a.sin_port);
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void ScriptedTcpServer::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_server >= 0)
        ::close(m_server);
    m_server = -1;
}

void ScriptedTcpServer::setHandler(Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

void ScriptedTcpServer::run()
{
    int client = -1;
    while (!m_stop) {
        pollfd p[2] = {{m_server, POLLIN, 0}, {client, POLLIN, 0}};
        if (::poll(p, client >= 0 ? 2 : 1, kPollMs) <= 0)
            continue;
        if (p[0].revents & POLLIN) {
            const int next = ::accept4(m_server, nullptr, nullptr, SOCK_CLOEXEC);
            if (next >= 0) {
                if (client >= 0)
                    ::close(client);
                client = next;
                ++m_connections;
            }
            continue;
        }
        if (client < 0 || !(p[1].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char buffer[1024];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) {
            ::close(client);
            client = -1;
            continue;
        }
        ++m_requests;
        QByteArray reply;
        Action action = Action::Silent;
        {
            std::lock_guard lock(m_mutex);
            if (m_handler)
                action = m_handler(QByteArray(buffer, static_cast<qsizetype>(n)), reply);
        }
        if (action == Action::Reply && !reply.isEmpty()) {
            [[maybe_unused]] const ssize_t sent = ::send(client, reply.constData(), static_cast<size_t>(reply.size()), MSG_NOSIGNAL);
        } else if (action == Action::Close) {
            ::close(client);
            client = -1;
        }
    }
    if (client >= 0)
        ::close(client);
}

QByteArray ScriptedTcpServer::mbap(quint16 transactionId, quint8 unit, const QByteArray &pdu, quint16 protocol)
{
    QByteArray f;
    const auto word = [&f](quint16 w) {
        f.append(static_cast<char>(w >> 8));
        f.append(static_cast<char>(w & 0xFF));
    };
    word(transactionId);
    word(protocol);
    word(static_cast<quint16>(pdu.size() + 1));
    f.append(static_cast<char>(unit));
    f += pdu;
    return f;
}

quint16 ScriptedTcpServer::transactionId(const QByteArray &frame)
{
    return frame.size() < 2 ? 0 : static_cast<quint16>((static_cast<quint8>(frame[0]) << 8) | static_cast<quint8>(frame[1]));
}
