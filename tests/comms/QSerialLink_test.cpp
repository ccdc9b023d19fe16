// SPDX-License-Identifier: GPL-2.0-or-later
// The serial layer on real device paths: a line that cannot be opened answers the operating
// system's reason (the errno text), never a generic "No error".
#include "comms/QSerialLink.h"

#ifdef Q_OS_UNIX
#include "PseudoTerminal.h"
#endif

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

struct OpenFailureCase
{
    const char *name;
    int expectedErrno;
    /// Makes the path to open inside the scratch folder.
    QString (*make)(const QString &folder);
};

QString missingPath(const QString &folder) { return folder + QStringLiteral("/no-such-line"); }

QString directoryPath(const QString &folder)
{
    const QString path = folder + QStringLiteral("/a-folder");
    QDir().mkpath(path);
    return path;
}

QString plainFilePath(const QString &folder)
{
    const QString path = folder + QStringLiteral("/not-a-tty");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("x");
    return path;
}

class QSerialLinkOpenFailure : public ::testing::TestWithParam<OpenFailureCase>
{
};

TEST_P(QSerialLinkOpenFailure, AnswersTheSystemsReason)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const OpenFailureCase &c = GetParam();
    QSerialLink link(c.make(scratch.path()));
    ASSERT_FALSE(link.open(9600, LinkParity::None, 1));
    EXPECT_FALSE(link.isOpen());
    // The system's text for the error number (Qt's own wording for the common ones, else the C
    // library's, in the workstation's language).
    const QString expected = qt_error_string(c.expectedErrno);
    EXPECT_EQ(link.errorString(), expected);
    EXPECT_FALSE(link.errorString().contains(QStringLiteral("No error")));
    // A second attempt gives the same reason (nothing left over from the first).
    ASSERT_FALSE(link.open(9600, LinkParity::None, 1));
    EXPECT_EQ(link.errorString(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, QSerialLinkOpenFailure,
    ::testing::Values(OpenFailureCase{"Missing", ENOENT, &missingPath},
                      OpenFailureCase{"Directory", EISDIR, &directoryPath},
                      OpenFailureCase{"PlainFile", ENOTTY, &plainFilePath}),
    [](const ::testing::TestParamInfo<OpenFailureCase> &info) { return std::string(info.param.name); });

TEST(QSerialLink, OpenFailureReasonsForTheUser)
{
    const QString denied = qt_error_string(EACCES);
#ifdef Q_OS_LINUX
    const QString dialout = QStringLiteral(" \u2014 is the user in the dialout group?");
#else
    const QString dialout;
#endif
    const struct
    {
        const char *name;
        bool accessRefused;
        QString systemText;
        QString expected;
    } cases[] = {
        {"access refused", true, denied, denied + dialout},
        {"refused without a text", true, QString(), denied + dialout},
        {"held by another program", true, QStringLiteral("The device is already in use"),
         QStringLiteral("The device is already in use")},
        {"missing", false, qt_error_string(ENOENT), qt_error_string(ENOENT)},
        {"no reason", false, QStringLiteral("No error"),
         QStringLiteral("The device could not be opened (no reason given by the system)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QSerialLink::openFailureReason(c.accessRefused, c.systemText), c.expected);
    }
}

#ifdef Q_OS_UNIX
TEST(QSerialLink, ALineAnotherLinkHoldsIsRefusedWithItsOwnReason)
{
    // a pseudo-terminal stands in for a serial device
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isValid()) << pty.error().toStdString();
    const QString path = pty.slavePath();
    QSerialLink first(path);
    ASSERT_TRUE(first.open(9600, LinkParity::None, 1)) << first.errorString().toStdString();
    QSerialLink second(path);
    EXPECT_FALSE(second.open(9600, LinkParity::None, 1));
    EXPECT_FALSE(second.errorString().isEmpty());
    EXPECT_FALSE(second.errorString().contains(QStringLiteral("No error")));
    EXPECT_FALSE(second.errorString().contains(QStringLiteral("dialout"))) << second.errorString().toStdString();
    EXPECT_TRUE(first.isOpen());
    first.close();
}
#endif

} // namespace
