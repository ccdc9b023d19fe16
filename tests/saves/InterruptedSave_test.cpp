// SPDX-License-Identifier: GPL-2.0-or-later
// Saves interrupted at random moments: for every kind of file the programs save, a helper
// process (save_loop) saves two versions in turn and is killed (SIGKILL) many times, at a random
// moment within a few saves. Each time every file it writes must be the complete old or the
// complete new version: never cut short, never missing. A workbook is compared by its sheet
// (the archive carries its time of writing).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {
constexpr int kKillsPerKind = 15;

QByteArray contentOf(const QString &path)
{
    if (path.endsWith(QStringLiteral(".xlsx"))) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
        if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
            return QByteArrayLiteral("<not a complete workbook>");
        return unzip.readAllStandardOutput();
    }
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArrayLiteral("<missing>");
}

class InterruptedSave : public ::testing::TestWithParam<const char *>
{
};
} // namespace

TEST_P(InterruptedSave, LeavesTheOldOrTheNewFileWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u'/';
    QRandomGenerator random(QRandomGenerator::global()->generate());
    int completedSaves = 0;
    for (int run = 0; run < kKillsPerKind; ++run) {
        QProcess helper;
        helper.start(QStringLiteral(SAVE_LOOP), {QString::fromLatin1(GetParam()), folder});
        ASSERT_TRUE(helper.waitForStarted(30000));
        QByteArray ready;
        while (!ready.contains('\n') && helper.waitForReadyRead(60000))
            ready += helper.readLine();
        ASSERT_TRUE(ready.startsWith("ready ")) << ready.constData() << helper.readAllStandardError().constData();
        // anywhere within the next three saves
        const qint64 saveUs = std::max<qint64>(1, ready.mid(6).trimmed().toLongLong());
        QThread::usleep(static_cast<unsigned long>(random.bounded(3 * saveUs)));
        helper.kill();
        ASSERT_TRUE(helper.waitForFinished(30000));
        completedSaves += static_cast<int>(helper.readAllStandardOutput().count("saved"));

        // every file the save writes (and those it only reads, which stay as they are)
        const QStringList files = QDir(folder + QStringLiteral("ref-a")).entryList(QDir::Files);
        bool versionsDiffer = false;
        for (const QString &name : files) {
            SCOPED_TRACE(QStringLiteral("run %1, %2").arg(run).arg(name).toStdString());
            const QByteArray live = contentOf(folder + QStringLiteral("live/") + name);
            const QByteArray a = contentOf(folder + QStringLiteral("ref-a/") + name);
            const QByteArray b = contentOf(folder + QStringLiteral("ref-b/") + name);
            versionsDiffer = versionsDiffer || a != b;
            EXPECT_TRUE(live == a || live == b) << live.size() << " bytes, versions of " << a.size() << " and "
                                                << b.size() << " bytes";
        }
        ASSERT_TRUE(versionsDiffer) << "the two versions must differ";
    }
    // the helper did save in between the kills
    EXPECT_GT(completedSaves, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, InterruptedSave,
                         ::testing::Values("settings", "operations-log", "network", "user-list", "configuration-table",
                                           "signature", "log", "export-text", "export-workbook", "fluid-table",
                                           "meter-settings"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
