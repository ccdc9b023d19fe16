// SPDX-License-Identifier: GPL-2.0-or-later
// tools/simulated-fleet.sh, the short way: bad usage is refused before anything is made, and a
// run stopped by SIGTERM in the middle of a signature leaves no simulator, no program of its own
// and no temporary file behind. (A whole run takes minutes; the fleet it makes is checked by
// HistoryFleetSimTest and the import-pair tests.)
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// The script is run where it lies in the source tree; PELLORIN_SOURCE_DIR is a string literal from
// the build, joined to the rest of the path at compile time.
const QString kScript = QStringLiteral(PELLORIN_SOURCE_DIR "/tools/simulated-fleet.sh");

// Each test gets its own temporary tree holding a tmp and a site folder, and the script runs with
// both pointed there, so anything it leaves behind shows up in leftIn and in processesWith.
class SimulatedFleetScriptTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The folder paths below are built from m_tmp.path(), so a failed temporary folder must
        // stop the test before any of them is used.
        ASSERT_TRUE(m_tmp.isValid());
        ASSERT_TRUE(QDir().mkpath(tmpFolder()));
        ASSERT_TRUE(QDir().mkpath(siteFolder()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Temporary files made by tools that honour TMPDIR land in tmpFolder, where the tests can
        // list them and find command lines that name them.
        env.insert(QStringLiteral("TMPDIR"), tmpFolder());
        // a site data folder in the environment must not receive anything either
        env.insert(QStringLiteral("PELLORIN_DATA_DIR"), siteFolder());
        // Set once here, this environment applies to every start() on m_script, including each
        // case of the bad-usage loop.
        m_script.setProcessEnvironment(env);
    }

    void start(const QStringList &args)
    {
        // Caller arguments come after this --bin, so a case that passes its own --bin gives two;
        // the expected message for "/nonexistent" shows that the later value is the one checked.
        m_script.start(kScript, QStringList{QStringLiteral("--bin"), QStringLiteral(PELLORIN_BIN_DIR)} + args);
        // This fails when the script cannot be executed at all; errorString says why.
        ASSERT_TRUE(m_script.waitForStarted(10000)) << m_script.errorString().toStdString();
    }

    QString tmpFolder() const { return m_tmp.path() + QStringLiteral("/tmp"); }
    QString siteFolder() const { return m_tmp.path() + QStringLiteral("/site"); }
    QStringList leftIn(const QString &folder) const
    {
        // Hidden makes dot-files count as leftovers, and NoDotAndDotDot keeps "." and ".." out, so
        // an untouched folder gives an empty list.
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    /// The command lines of the running processes that contain `text`.
    static QStringList processesWith(const QString &text)
    {
        QStringList out;
        // Only the numeric entries of /proc are process ids; the pattern takes names that start
        // with a digit.
        const QStringList pids = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
        for (const QString &pid : pids) {
            QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
            // A process may end between the listing and the open, so a file that cannot be read is
            // skipped.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            // cmdline separates arguments with NUL bytes and ends with one, so every argument, the
            // last included, is followed by a space. For example, "sh\0x\0signature\0" becomes "sh
            // x signature ", which " signature " matches.
            const QString line = QString::fromLocal8Bit(f.readAll()).replace(QChar(0), u' ');
            // Lines naming gtest are dropped, so the command line of the test runner itself is
            // never counted.
            if (line.contains(text) && !line.contains(QStringLiteral("gtest")))
                out << pid + u' ' + line;
        }
        return out;
    }

    QTemporaryDir m_tmp;
    QProcess m_script;
};

TEST_F(SimulatedFleetScriptTest, RefusesBadUsageBeforeMakingAnything)
{
    // Usage errors end with exit code 2 and the missing program with 1; each message only has to
    // appear somewhere in the error stream.
    const struct
    {
        QStringList args;
        int exitCode;
        const char *message;
    } cases[] = {
        {{QStringLiteral("--valves"), QStringLiteral("0")}, 2, "--valves takes 1 to 99, not \"0\""},
        {{QStringLiteral("--valves"), QStringLiteral("100")}, 2, "--valves takes 1 to 99"},
        {{QStringLiteral("--months"), QStringLiteral("2.5")}, 2, "--months takes 1 to 24, not \"2.5\""},
        {{QStringLiteral("--valves"), QStringLiteral("3"), QStringLiteral("--shares"), QStringLiteral("10,20")}, 2,
         "--shares gives 2 values for 3 valves"},
        {{QStringLiteral("--valves"), QStringLiteral("2"), QStringLiteral("--shares"), QStringLiteral("10,2O")}, 2,
         "--shares takes percentages from 0 to 1000, not \"2O\""},
        {{QStringLiteral("--first"), QStringLiteral("15.01.2026")}, 2, "--first takes a date"},
        {{QStringLiteral("--postgresql"), QStringLiteral("--database"), QStringLiteral("x.sqlite")}, 2,
         "--database and --postgresql exclude each other"},
        {{QStringLiteral("--months")}, 2, "--months needs a value"},
        {{QStringLiteral("--fast")}, 2, "unknown argument \"--fast\""},
        {{QStringLiteral("--bin"), QStringLiteral("/nonexistent")}, 1, "/nonexistent/pellorin-cli is missing"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        // The same QProcess is reused for each case; the previous run has finished, as asserted
        // below, before the next start.
        start(c.args);
        ASSERT_TRUE(m_script.waitForFinished(30000));
        EXPECT_EQ(m_script.exitCode(), c.exitCode);
        const QString err = QString::fromLocal8Bit(m_script.readAllStandardError());
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
        EXPECT_TRUE(m_script.readAllStandardOutput().isEmpty());
        // Checked after every case, so anything left in the temporary folder is blamed on the case
        // that made it.
        EXPECT_TRUE(leftIn(tmpFolder()).isEmpty()) << leftIn(tmpFolder()).join(u' ').toStdString();
    }
}

TEST_F(SimulatedFleetScriptTest, SigtermInTheMiddleOfASignatureLeavesNothingBehind)
{
    // The run is far longer than the test waits; it is stopped as soon as a signature is seen
    // running.
    start({QStringLiteral("--valves"), QStringLiteral("2"), QStringLiteral("--months"), QStringLiteral("1")});
    // wait until a signature runs on the simulator: the simulator's process id is on the error
    // stream, the signature's command line names the script's temporary folder
    QString err;
    qint64 simPid = 0;
    QStringList running;
    const QDeadlineTimer deadline(60000);
    // The captured group is the digits after "(process ", which become the simulator's process id.
    static const QRegularExpression simLine(QStringLiteral("nemorak-sim \\(process (\\d+)\\)"));
    while (!deadline.hasExpired() && m_script.state() == QProcess::Running) {
        // The short wait keeps /proc polled often even while the script writes nothing; the error
        // text is accumulated because a line can arrive split across two reads.
        m_script.waitForReadyRead(100);
        err += QString::fromLocal8Bit(m_script.readAllStandardError());
        if (const QRegularExpressionMatch m = simLine.match(err); m.hasMatch())
            simPid = m.captured(1).toLongLong();
        // Only processes whose command line names the script's own temporary folder prefix count
        // as the run's programs.
        running = processesWith(tmpFolder() + QStringLiteral("/pellorin-fleet."));
        if (simPid > 0 && !running.filter(QStringLiteral(" signature ")).isEmpty())
            break;
    }
    ASSERT_GT(simPid, 0) << err.toStdString();
    ASSERT_FALSE(running.filter(QStringLiteral(" signature ")).isEmpty()) << err.toStdString();
    // The script's temporary files exist while it runs, so the later empty folder shows cleanup
    // rather than that nothing was ever made.
    EXPECT_FALSE(leftIn(tmpFolder()).isEmpty());

    // On Unix this sends SIGTERM.
    m_script.terminate();
    ASSERT_TRUE(m_script.waitForFinished(30000));
    EXPECT_EQ(m_script.exitStatus(), QProcess::NormalExit);
    // 143 is 128 + 15, the shell's code for SIGTERM; with NormalExit it shows that the script
    // exited by itself after cleaning up, rather than being ended by the signal.
    EXPECT_EQ(m_script.exitCode(), 143);
    EXPECT_TRUE(m_script.readAllStandardOutput().isEmpty());

    EXPECT_TRUE(leftIn(tmpFolder()).isEmpty()) << leftIn(tmpFolder()).join(u' ').toStdString();
    EXPECT_TRUE(leftIn(siteFolder()).isEmpty()) << leftIn(siteFolder()).join(u' ').toStdString();
    // This is broader than the prefix searched above: no process may still name anything in the
    // temporary tree.
    EXPECT_EQ(processesWith(tmpFolder()), QStringList());
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(simPid));
    // The id may already belong to a new process, so it counts as the simulator only if its
    // command line still names the simulator; a file that cannot be opened means the process is
    // gone.
    const bool simAlive = cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains("nemorak-sim");
    EXPECT_FALSE(simAlive) << "nemorak-sim " << simPid << " still runs";
}
} // namespace
