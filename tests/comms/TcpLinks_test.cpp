// SPDX-License-Identifier: GPL-2.0-or-later
// The port over TCP: to a libmodbus Modbus TCP slave (modbus_tcp_listen) through a
// modbus-tcp:// link, and to scripted peers that answer late, with someone else's transaction
// id, out of step, not at all, close the connection in the middle of a transaction, refuse it,
// or never accept it. A peer that is silent gives the verdicts of a silent device (time-outs,
// retries); one that is gone gives those of an unplugged adapter (a serial-layer failure at
// once), and the port connects again by itself when the peer is back.
#include "LibmodbusSlave.h"
#include "LogCapture.h"
#include "TypeTable.h"
#include "PtyResponder.h"
#include "ScriptedTcpServer.h"

#include "comms/LinkFactory.h"
#include "comms/TqnModbusPort.h"

#include <QElapsedTimer>
#include <QMap>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <bit>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kUnit = 17;
constexpr int kFirst = 600;
constexpr int kCount = 1000; // registers 600 ... 1599
constexpr quint32 kTimeOutMs = 250;

std::unique_ptr<SerialLink> linkTo(const QString &scheme, quint16 port)
{
    return LinkFactory::create(LinkAddress::parse(QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port)));
}

/// The PDU of a float answer (function 3, four bytes).
QByteArray floatPdu(float value)
{
    // The RTU answer is the unit byte, then the PDU, then two CRC bytes. So mid(1, size - 3) drops
    // one byte at the front and two at the end: a 9-byte answer (unit, function 3, byte count 4,
    // four data bytes, CRC) leaves a 6-byte PDU.
    const QByteArray rtu = PtyResponder::floatAnswer(value, kUnit);
    return rtu.mid(1, rtu.size() - 3);
}

// Runs the port against a real libmodbus TCP slave. Each test starts with an open port and a
// single connection to that slave.
class ModbusTcpAgainstLibmodbus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test before any port setup if the slave could not listen.
        ASSERT_TRUE(slave.isValid()) << slave.error().toStdString();
        // The port sizes and decodes each access by looking up the register here, through
        // typeSourceOf. Register 704 has no entry because identity registers need no definition,
        // as the packet tests show. Register 2000 lies outside the slave's window.
        types = {{1000, QStringLiteral("RWW02")}, {1001, QStringLiteral("RWI02")},
                 {1002, QStringLiteral("RWF04")}, {1100, QStringLiteral("RWF48")},
                 {2000, QStringLiteral("RWW02")}};
        port.setLink(linkTo(QStringLiteral("modbus-tcp"), slave.tcpPort()));
        port.setBaud(1); // not used by a TCP link
        port.setDeviceAddress(kUnit);
        // One retry means a failing read sends two requests, which
        // ItsExceptionIsRetriedAndReported counts.
        port.setRetryCount(1);
        port.setWaitForResponseTime(1000);
        port.setRegisterTypeSource(typeSourceOf(types));
        // Open connects the TCP link, so a failure here is reported with the port's own error
        // text.
        ASSERT_TRUE(port.Open()) << port.LastError().toStdString();
    }
    LogCapture log;
    // The slave serves registers kFirst to kFirst + kCount - 1, so a request for 2000 gets a
    // device exception.
    LibmodbusSlave slave{LibmodbusSlave::Tcp{}, kUnit, kFirst, kCount};
    QMap<quint16, QString> types;
    TqnModbusPort port;
};

TEST_F(ModbusTcpAgainstLibmodbus, ReadsAndWritesEveryType)
{
    slave.setRegister(1000, 0xFFFF);
    // 0xFB2E is 64302, and 64302 - 65536 = -1234, the value ReadInteger must return as a signed
    // word.
    slave.setRegister(1001, 0xFB2E);
    slave.setFloat(1002, -273.15f);
    // 16 bytes fill eight registers; the trailing NULs must be trimmed by ReadString.
    slave.setText(704, QByteArray("Nemorak 3\0\0\0\0\0\0\0", 16));
    quint16 word = 0;
    qint32 integer = 0;
    double value = 0;
    QString text;
    ASSERT_TRUE(port.ReadWord(1000, word));
    EXPECT_EQ(word, 65535);
    ASSERT_TRUE(port.ReadInteger(1001, integer));
    EXPECT_EQ(integer, -1234);
    ASSERT_TRUE(port.ReadFloat(1002, value));
    EXPECT_FLOAT_EQ(static_cast<float>(value), -273.15f);
    ASSERT_TRUE(port.ReadString(704, text));
    EXPECT_EQ(text, QStringLiteral("Nemorak 3"));

    ASSERT_TRUE(port.WriteFloat(1002, 100.0f));
    EXPECT_FLOAT_EQ(slave.floatAt(1002), 100.0f);
    ASSERT_TRUE(port.WriteString(616, QStringLiteral("FV-101")));
    // WriteString pads the text with blanks to the 16 bytes of the register.
    EXPECT_EQ(slave.text(616, 8), QByteArray("FV-101          "));
    QList<float> out{1.5f, -2.0f, 3.25f};
    ASSERT_TRUE(port.WriteArray(1100, out, 3));
    QList<float> in;
    // Reading the array back through the port checks both the write and the read encoding of
    // several floats.
    ASSERT_TRUE(port.ReadArray(1100, 3, in));
    EXPECT_EQ(in, out);
    EXPECT_EQ(port.Health(), thStrong);
    // Every read and write above must reuse the connection made by Open.
    EXPECT_EQ(slave.connections(), 1) << "one connection for all of them";
}

TEST_F(ModbusTcpAgainstLibmodbus, ItsExceptionIsRetriedAndReported)
{
    quint16 word = 0;
    const int before = slave.requests();
    // 2000 is past the slave's window, so each attempt gets exception 2 and the read fails.
    EXPECT_FALSE(port.ReadWord(2000, word));
    EXPECT_EQ(port.Health(), thDead);
    // The first request plus the single retry makes two.
    EXPECT_EQ(slave.requests(), before + 2);
    EXPECT_EQ(log.textOf(QStringLiteral("MSG16")), QStringLiteral("Device exception 2, illegal data address: register 2000."));
    // An exception leaves the link usable, so the next read of a defined register succeeds.
    EXPECT_TRUE(port.ReadWord(1000, word));
}

/// The port on a scripted peer, over either TCP link kind.
class ScriptedPeer : public ::testing::Test
{
protected:
    // Each test gets a listening server before it opens the port on its port number.
    void SetUp() override { ASSERT_TRUE(server.listen()); }
    // Two retries make three attempts per read. The type source answers RWF04 for any register, so
    // every read here is a float.
    void open(const QString &scheme)
    {
        port.setLink(linkTo(scheme, server.port()));
        port.setDeviceAddress(kUnit);
        port.setRetryCount(2);
        port.setWaitForResponseTime(kTimeOutMs);
        port.setRegisterTypeSource([](quint16) -> std::optional<QString> { return QStringLiteral("RWF04"); });
        ASSERT_TRUE(port.Open()) << port.LastError().toStdString();
    }
    /// Answers every request with the float, in the framing of the link kind.
    void answerWith(float value, bool modbusTcp)
    {
        // For modbus-tcp, the PDU is wrapped in an MBAP header carrying the request's own
        // transaction id. For plain tcp, the RTU frame is sent as it is.
        server.setHandler([value, modbusTcp](const QByteArray &request, QByteArray &reply) {
            reply = modbusTcp ? ScriptedTcpServer::mbap(ScriptedTcpServer::transactionId(request), kUnit, floatPdu(value))
                              : PtyResponder::floatAnswer(value, kUnit);
            return ScriptedTcpServer::Action::Reply;
        });
    }
    LogCapture log;
    ScriptedTcpServer server;
    TqnModbusPort port;
    double value = 0;
};

TEST_F(ScriptedPeer, OnlyTheAnswerToThisRequestIsTaken)
{
    open(QStringLiteral("modbus-tcp"));
    // each request is answered first with an earlier request's id, then with its own
    server.setHandler([](const QByteArray &request, QByteArray &reply) {
        // The quint16 cast makes id - 1 wrap to 65535 when the request's id is 0. The stale answer
        // carries -1.0, so taking it would show in the value.
        const quint16 id = ScriptedTcpServer::transactionId(request);
        reply = ScriptedTcpServer::mbap(static_cast<quint16>(id - 1), kUnit, floatPdu(-1.0f))
                + ScriptedTcpServer::mbap(id, kUnit, floatPdu(7.5f));
        return ScriptedTcpServer::Action::Reply;
    });
    // Three rounds check the skipping for three successive transaction ids.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(port.ReadFloat(1000, value));
        EXPECT_DOUBLE_EQ(value, 7.5);
        EXPECT_EQ(port.Health(), thStrong);
    }

    // answers that are never this request's own: a silent device, never a value
    const struct
    {
        const char *name;
        int idOffset;
        // The fourth argument of mbap; the second case keeps the request's id but sets this field
        // to 1.
        quint16 protocol;
    } foreign[] = {{"another transaction", 1, 0}, {"another protocol", 0, 1}};
    for (const auto &f : foreign) {
        SCOPED_TRACE(f.name);
        log.reset();
        server.setHandler([f](const QByteArray &request, QByteArray &reply) {
            // An idOffset of 1 answers with the id after the request's own.
            const auto id = static_cast<quint16>(ScriptedTcpServer::transactionId(request) + f.idOffset);
            reply = ScriptedTcpServer::mbap(id, kUnit, floatPdu(-1.0f), f.protocol);
            return ScriptedTcpServer::Action::Reply;
        });
        value = 0;
        EXPECT_FALSE(port.ReadFloat(1000, value));
        // The foreign -1.0 must never reach the caller's value.
        EXPECT_EQ(value, 0);
        // A foreign answer counts as no answer at all: the read fails and both log keys appear, as
        // after a silent device's retries.
        EXPECT_EQ(port.Health(), thDead);
        EXPECT_TRUE(log.hasKey(QStringLiteral("MSG07")));
        EXPECT_TRUE(log.hasKey(QStringLiteral("MSG08")));
    }
}

TEST_F(ScriptedPeer, AHostNameWorksAsAnAddressDoes)
{
    port.setLink(LinkFactory::create(LinkAddress::parse(QStringLiteral("tcp://localhost:%1").arg(server.port()))));
    port.setDeviceAddress(kUnit);
    port.setRegisterTypeSource([](quint16) -> std::optional<QString> { return QStringLiteral("RWF04"); });
    ASSERT_TRUE(port.Open()) << port.LastError().toStdString();
    // RTU framing, because a tcp link carries RTU frames.
    answerWith(6.5f, false);
    ASSERT_TRUE(port.ReadFloat(1000, value)) << port.LastError().toStdString();
    EXPECT_DOUBLE_EQ(value, 6.5);
}

TEST_F(ScriptedPeer, AStreamOutOfStepIsDroppedAndTheLinkConnectsAgain)
{
    open(QStringLiteral("modbus-tcp"));
    server.setHandler([](const QByteArray &request, QByteArray &reply) {
        // A 300-byte PDU is longer than the 253 bytes the Modbus standard allows. The port must
        // drop the connection instead of waiting for the rest.
        reply = ScriptedTcpServer::mbap(ScriptedTcpServer::transactionId(request), kUnit, QByteArray(300, '\x03'));
        return ScriptedTcpServer::Action::Reply;
    });
    EXPECT_FALSE(port.ReadFloat(1000, value));
    EXPECT_EQ(port.Health(), thDead);
    EXPECT_TRUE(port.LastError().contains(QStringLiteral("out of step"))) << port.LastError().toStdString();
    // After the drop the link is down, but the port stays usable, and the next read connects
    // again.
    EXPECT_FALSE(port.LinkUp());
    answerWith(2.5f, true);
    ASSERT_TRUE(port.ReadFloat(1000, value)) << port.LastError().toStdString();
    EXPECT_DOUBLE_EQ(value, 2.5);
    // The first connection plus the one made after the drop.
    EXPECT_EQ(server.connections(), 2);
}

/// Both TCP kinds: the same verdicts as a serial device that is silent or gone.
class PeerVerdicts : public ScriptedPeer, public ::testing::WithParamInterface<const char *>
{
protected:
    // Chooses the framing that answerWith must use for this instance's link kind.
    bool modbusTcp() const { return QByteArray(GetParam()) == "modbus-tcp"; }
};

TEST_P(PeerVerdicts, ASilentPeerTimesOutAfterItsRetries)
{
    open(QString::fromLatin1(GetParam()));
    // Silent: the handler gives no reply, but the connection stays open.
    server.setHandler([](const QByteArray &, QByteArray &) { return ScriptedTcpServer::Action::Silent; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(port.ReadFloat(1000, value));
    const qint64 elapsed = clock.elapsed();
    // Three attempts of kTimeOutMs each give at least 750 ms. The upper bound allows one extra
    // second of slack.
    EXPECT_GE(elapsed, 3 * kTimeOutMs);
    EXPECT_LT(elapsed, 3 * kTimeOutMs + 1000) << "bounded by the time-out and retries";
    EXPECT_EQ(port.Health(), thDead);
    // One request per attempt: the first plus two retries.
    EXPECT_EQ(server.requests(), 3);
    EXPECT_TRUE(log.hasKey(QStringLiteral("MSG07")));
    EXPECT_TRUE(port.LinkUp()) << "a silent peer is still there";
    answerWith(1.25f, modbusTcp());
    ASSERT_TRUE(port.ReadFloat(1000, value));
    EXPECT_DOUBLE_EQ(value, 1.25);
    EXPECT_EQ(port.Health(), thStrong);
}

TEST_P(PeerVerdicts, APeerThatClosesMidTransactionIsAGoneLine)
{
    open(QString::fromLatin1(GetParam()));
    // Close: the server drops the connection instead of answering.
    server.setHandler([](const QByteArray &, QByteArray &) { return ScriptedTcpServer::Action::Close; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(port.ReadFloat(1000, value));
    EXPECT_LT(clock.elapsed(), kTimeOutMs) << "noticed at once";
    EXPECT_EQ(port.Health(), thDead);
    EXPECT_FALSE(log.hasKey(QStringLiteral("MSG08"))) << "not retried";
    EXPECT_TRUE(port.LastError().contains(QStringLiteral("closed the connection"))) << port.LastError().toStdString();
    // The port stays open while its link is down, so the next read can connect again without Open.
    EXPECT_TRUE(port.IsOpen());
    EXPECT_FALSE(port.LinkUp());

    answerWith(9.0f, modbusTcp());
    ASSERT_TRUE(port.ReadFloat(1000, value)) << port.LastError().toStdString();
    EXPECT_DOUBLE_EQ(value, 9.0);
    // The closed connection plus the one made for the next read.
    EXPECT_EQ(server.connections(), 2);
}

TEST_P(PeerVerdicts, ARefusingPeerIsAGoneLineUntilItIsBack)
{
    open(QString::fromLatin1(GetParam()));
    answerWith(3.0f, modbusTcp());
    ASSERT_TRUE(port.ReadFloat(1000, value));
    // Kept so the server can listen again on the number the port's link still points at.
    const quint16 number = server.port();
    server.stop();
    QElapsedTimer clock;
    // Each read tries to reconnect, is refused at once and fails well before a time-out. Two
    // rounds show that a refusal does not wear the port out.
    for (int i = 0; i < 2; ++i) {
        clock.restart();
        EXPECT_FALSE(port.ReadFloat(1000, value));
        EXPECT_LT(clock.elapsed(), kTimeOutMs);
        EXPECT_EQ(port.Health(), thDead);
    }
    // The message names the link address with the scheme of this instance and the remembered port
    // number.
    EXPECT_TRUE(port.LastError().startsWith(QStringLiteral("Cannot reopen %1://127.0.0.1:%2 (COM1:): no connection")
                                                .arg(QString::fromLatin1(GetParam())).arg(number)))
        << port.LastError().toStdString();
    // Once the server listens again, the next read reconnects by itself, without a new Open.
    ASSERT_TRUE(server.listen(number));
    answerWith(4.0f, modbusTcp());
    ASSERT_TRUE(port.ReadFloat(1000, value)) << port.LastError().toStdString();
    EXPECT_DOUBLE_EQ(value, 4.0);
    EXPECT_EQ(port.Health(), thStrong);
}

// Runs each PeerVerdicts test once per link kind. The name generator turns "tcp" into RtuOverTcp
// and "modbus-tcp" into ModbusTcp.
INSTANTIATE_TEST_SUITE_P(Kinds, PeerVerdicts, ::testing::Values("tcp", "modbus-tcp"),
                         [](const auto &info) { return QByteArray(info.param) == "tcp" ? "RtuOverTcp" : "ModbusTcp"; });

TEST(TcpLink, AConnectThatIsNeverAcceptedEndsWithinTheBudget)
{
    // A listening socket whose queue is full drops further connection requests unanswered, as
    // a host that is switched off or behind a firewall does.
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    // A backlog of 0 keeps the accept queue as short as the kernel allows.
    ASSERT_EQ(::listen(server, 0), 0);
    // The address was zeroed, so bind took port 0. getsockname reads back the port the kernel
    // chose.
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr *>(&a), &size), 0);
    std::vector<int> fillers;
    // Four non-blocking connects fill the queue; their results are ignored because the filling is
    // all that matters.
    for (int i = 0; i < 4; ++i) {
        const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a);
        fillers.push_back(c);
    }

    TqnModbusPort port;
    // ntohs turns the port from network byte order into the number linkTo writes into the address.
    port.setLink(linkTo(QStringLiteral("tcp"), ntohs(a.sin_port)));
    port.setRetryCount(1);
    // With one retry and a 200 ms wait, the connect budget is 2 × 200 = 400 ms, the figure the
    // error text must name.
    port.setWaitForResponseTime(200);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(port.Open());
    // The 400 ms budget plus one second of slack.
    EXPECT_LT(clock.elapsed(), 2 * 200 + 1000);
    EXPECT_TRUE(port.LastError().contains(QStringLiteral("within 400 ms"))) << port.LastError().toStdString();
    // Closes the fillers before the listening socket.
    for (const int c : fillers)
        ::close(c);
    ::close(server);
}

} // namespace
