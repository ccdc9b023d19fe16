// SPDX-License-Identifier: GPL-2.0-or-later
// Both serial layers (PosixSerialLink and QSerialLink) under the port on a real terminal
// device: a pseudo-terminal whose other end is a scripted device in a thread. An answer that
// comes in many small pieces is put together; an answer that comes after the time-out is a
// time-out, and is not taken for the next request's; a line that goes away in the middle of an
// answer ends the transaction at once as a serial-layer failure, and the port opens the line
// again by itself once a device is back under the same path.
#include "LogCapture.h"
#include "PseudoTerminal.h"
#include "PtyResponder.h"

#include "comms/LinkFactory.h"
#include "comms/SerialLineLock.h"
#include "comms/TqnModbusPort.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

constexpr int kRegister = 1000;
constexpr quint32 kTimeOutMs = 300;

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

class SerialLinks : public ::testing::TestWithParam<LinkFactory::SerialKind>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty->isValid()) << pty->error().toStdString();
        ASSERT_TRUE(folder.isValid());
        responder = std::make_unique<PtyResponder>(*pty);
        port.setBaud(115200);
        port.setDeviceAddress(1);
        port.setRetryCount(0);
        port.setWaitForResponseTime(kTimeOutMs);
        port.setRegisterTypeSource([](quint16) -> std::optional<QString> { return QStringLiteral("RWF04"); });
    }
    /// Opens the port on `path` with the link kind under test.
    void open(const QString &path)
    {
        port.setLink(LinkFactory::createSerial(path, GetParam()));
        ASSERT_TRUE(port.Open()) << port.LastError().toStdString();
    }
    /// A stable name for the line, as a udev rule gives an adapter: a symbolic link.
    QString linkTo(const QString &target)
    {
        const QString path = folder.filePath(QStringLiteral("ttyNEMO"));
        QFile::remove(path);
        EXPECT_TRUE(QFile::link(target, path));
        return path;
    }

    LogCapture log;
    QTemporaryDir folder;
    std::unique_ptr<PseudoTerminal> pty = std::make_unique<PseudoTerminal>();
    std::unique_ptr<PtyResponder> responder;
    TqnModbusPort port;
};

TEST_P(SerialLinks, AnAnswerInManySmallPiecesIsPutTogether)
{
    open(pty->slavePath());
    const QByteArray answer = PtyResponder::floatAnswer(-12.5f);
    for (const int chunk : {1, 2, 4}) {
        SCOPED_TRACE(chunk);
        responder->script({{answer, 0, chunk, 3}});
        double value = 0;
        ASSERT_TRUE(port.ReadFloat(kRegister, value)) << port.LastError().toStdString();
        EXPECT_DOUBLE_EQ(value, -12.5);
        EXPECT_EQ(port.Health(), thStrong);
    }
    EXPECT_FALSE(log.hasKey(QStringLiteral("MSG07")));
}

TEST_P(SerialLinks, AnAnswerAfterTheTimeOutIsNotTakenForTheNextOne)
{
    open(pty->slavePath());
    responder->script({{PtyResponder::floatAnswer(1.0f), static_cast<int>(kTimeOutMs) + 100}});
    double value = 0;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(port.ReadFloat(kRegister, value));
    EXPECT_GE(clock.elapsed(), kTimeOutMs);
    EXPECT_EQ(port.Health(), thDead);
    EXPECT_TRUE(log.hasKey(QStringLiteral("MSG07")));
    // the late answer has reached the line before the next request
    ASSERT_TRUE(waitUntil([&] { return responder->replied() == 1; }));
    responder->script({{PtyResponder::floatAnswer(2.0f)}});
    ASSERT_TRUE(port.ReadFloat(kRegister, value)) << port.LastError().toStdString();
    EXPECT_DOUBLE_EQ(value, 2.0);
    EXPECT_EQ(responder->requests(), 2);
}

TEST_P(SerialLinks, ALineThatGoesAwayMidAnswerEndsTheTransactionAndComesBack)
{
    const QString path = linkTo(pty->slavePath());
    open(path);
    double value = 0;
    responder->script({{PtyResponder::floatAnswer(3.0f)}});
    ASSERT_TRUE(port.ReadFloat(kRegister, value));

    // three bytes of the answer, then the adapter is pulled
    responder->script({{PtyResponder::floatAnswer(4.0f), 0, 0, 0, 3}});
    port.setRetryCount(2);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(port.ReadFloat(kRegister, value));
    EXPECT_LT(clock.elapsed(), kTimeOutMs) << "noticed at once, not by the time-out";
    EXPECT_EQ(port.Health(), thDead);
    EXPECT_EQ(port.State(), tsDone);
    EXPECT_FALSE(log.hasKey(QStringLiteral("MSG08"))) << "a serial-layer failure is not retried";
    EXPECT_FALSE(port.LinkUp());
    EXPECT_TRUE(port.IsOpen()) << "still open for its callers";
    const QString gone = port.LastError();
    EXPECT_FALSE(gone.isEmpty());
    EXPECT_TRUE(log.hasKey(gone)) << gone.toStdString();

    // while it is away, every transaction ends at once; the reason is logged once
    const int additionsBefore = log.additions();
    for (int i = 0; i < 3; ++i) {
        clock.restart();
        EXPECT_FALSE(port.ReadFloat(kRegister, value));
        EXPECT_LT(clock.elapsed(), kTimeOutMs);
        EXPECT_TRUE(port.LastError().startsWith(QStringLiteral("Cannot reopen ") + path)) << port.LastError().toStdString();
    }
    EXPECT_TRUE(log.hasKey(port.LastError()));
    EXPECT_EQ(log.additions() - additionsBefore, 1 + 3) << "the reopen failure once, and each read's own entry";

    // plugged back in: another terminal under the same name
    responder.reset();
    pty = std::make_unique<PseudoTerminal>();
    ASSERT_TRUE(pty->isValid());
    responder = std::make_unique<PtyResponder>(*pty);
    linkTo(pty->slavePath());
    responder->script({{PtyResponder::floatAnswer(5.0f)}});
    ASSERT_TRUE(port.ReadFloat(kRegister, value)) << port.LastError().toStdString();
    EXPECT_DOUBLE_EQ(value, 5.0);
    EXPECT_EQ(port.Health(), thStrong);
    EXPECT_TRUE(port.LinkUp());
    EXPECT_TRUE(log.hasKey(QStringLiteral("Reopened ") + path + QStringLiteral(" (COM1:)")));
}

TEST_P(SerialLinks, ALineWithParityOpensAgainAndAgain)
{
    // a pseudo-terminal carries no parity: the setting is dropped, the rest must still take
    port.setParity(LinkParity::Odd);
    port.setStopBits(2);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        open(pty->slavePath());
        responder->script({{PtyResponder::floatAnswer(8.0f + i)}});
        double value = 0;
        ASSERT_TRUE(port.ReadFloat(kRegister, value)) << port.LastError().toStdString();
        EXPECT_DOUBLE_EQ(value, 8.0 + i);
        port.Close();
    }
}

TEST_P(SerialLinks, ALineClosedByTheCallerIsNotReopened)
{
    open(pty->slavePath());
    port.Close();
    double value = 0;
    EXPECT_FALSE(port.ReadFloat(kRegister, value));
    EXPECT_FALSE(port.LinkUp());
    EXPECT_EQ(responder->requests(), 0);
}

TEST(SerialLineClaim, ALineHeldByEitherLayerIsRefusedToTheOtherWithItsHolderNamed)
{
    // Every pair of layers, also when the program runs as root (whom TIOCEXCL does not stop):
    // the second link must not open the line, or both would read each other's answers.
    using Kind = LinkFactory::SerialKind;
    const std::pair<Kind, Kind> pairs[] = {{Kind::Posix, Kind::Qt}, {Kind::Qt, Kind::Posix}, {Kind::Posix, Kind::Posix}, {Kind::Qt, Kind::Qt}};
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isValid()) << pty.error().toStdString();
    for (const auto &[first, second] : pairs) {
        SCOPED_TRACE(QStringLiteral("%1 holds, %2 tries").arg(first == Kind::Posix ? "posix" : "qt", second == Kind::Posix ? "posix" : "qt").toStdString());
        std::unique_ptr<SerialLink> holder = LinkFactory::createSerial(pty.slavePath(), first);
        ASSERT_TRUE(holder->open(9600, LinkParity::None, 1)) << holder->errorString().toStdString();
        std::unique_ptr<SerialLink> other = LinkFactory::createSerial(pty.slavePath(), second);
        EXPECT_FALSE(other->open(9600, LinkParity::None, 1)) << "both links hold the line";
        EXPECT_TRUE(other->errorString().contains(QStringLiteral("in use by process %1").arg(QCoreApplication::applicationPid())))
            << other->errorString().toStdString();
        other->close();
        holder->close();
        // once given up, the line opens for the other layer
        EXPECT_TRUE(other->open(9600, LinkParity::None, 1)) << other->errorString().toStdString();
        other->close();
    }
    // the lock file of the convention other serial programs read
    std::unique_ptr<SerialLink> posix = LinkFactory::createSerial(pty.slavePath(), Kind::Posix);
    ASSERT_TRUE(posix->open(9600, LinkParity::None, 1));
    const QString lockFile = SerialLineLock::lockFilePath(pty.slavePath());
    ASSERT_FALSE(lockFile.isEmpty());
    // the name the Qt serial layer (and other serial programs) use: the path below /dev, "/" as "_"
    EXPECT_TRUE(lockFile.endsWith(QStringLiteral("/LCK..") + pty.slavePath().mid(5).replace(u'/', u'_'))) << lockFile.toStdString();
    QFile file(lockFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readLine().trimmed().toLongLong(), QCoreApplication::applicationPid());
    file.close();
    posix->close();
    EXPECT_FALSE(QFile::exists(lockFile));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SerialLinks,
                         ::testing::Values(LinkFactory::SerialKind::Posix, LinkFactory::SerialKind::Qt),
                         [](const auto &info) { return info.param == LinkFactory::SerialKind::Posix ? "Posix" : "Qt"; });

} // namespace
