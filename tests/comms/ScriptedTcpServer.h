// SPDX-License-Identifier: GPL-2.0-or-later
// A TCP peer for the link tests, in a thread of its own: it listens on 127.0.0.1 (a port the
// system picks, or a given one), takes one client at a time (a new one replaces the old), and
// hands every block a client sends to a handler that says what to do: answer with bytes, say
// nothing, or close the connection. It can stop listening and listen again on the same port, as
// a serial device server that is switched off and on.
#pragma once

#include <QByteArray>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class ScriptedTcpServer
{
public:
    enum class Action { Reply, Silent, Close };
    /// Called with each block received; fills `reply` for Action::Reply.
    using Handler = std::function<Action(const QByteArray &request, QByteArray &reply)>;

    ScriptedTcpServer() = default;
    ~ScriptedTcpServer();
    ScriptedTcpServer(const ScriptedTcpServer &) = delete;
    ScriptedTcpServer &operator=(const ScriptedTcpServer &) = delete;

    /// Listens (port 0: any free port). False when it cannot.
    bool listen(quint16 port = 0);
    /// Stops listening and drops the client: connections are refused until listen() again.
    void stop();
    quint16 port() const { return m_port; }
    void setHandler(Handler handler);
    int connections() const { return m_connections.load(); }
    int requests() const { return m_requests.load(); }

    /// A Modbus TCP frame: header (transaction id, protocol, length) and unit id, then the PDU.
    static QByteArray mbap(quint16 transactionId, quint8 unit, const QByteArray &pdu, quint16 protocol = 0);
    /// The transaction id of a Modbus TCP frame.
    static quint16 transactionId(const QByteArray &frame);

private:
    void run();

    int m_server = -1;
    quint16 m_port = 0;
    std::mutex m_mutex;
    Handler m_handler;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};
