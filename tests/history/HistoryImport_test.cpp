// SPDX-License-Identifier: GPL-2.0-or-later
// The import of a User folder as a site has it: configuration tables, step and ramp signatures
// and a data log of one valve, a damaged file and a file of another kind. The valve is
// recognised from the files' own headers, the figures come from the analyses, and a second
// import stores nothing again.
#include "HistoryFixtures.h"
#include "TestDatabases.h"

#include "history/HistoryDatabase.h"
#include "history/HistoryImport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
class HistoryImportTest : public HistoryOpenTest
{
protected:
    void SetUp() override
    {
        HistoryOpenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_tree.isValid());
    }

    InstallTree m_tree;
};

double figure(HistoryDatabase &db, qint64 id, const char *name)
{
    for (const auto &f : db.figures(id)) {
        if (f.name == QLatin1String(name))
            return f.value;
    }
    return std::nan("");
}

TEST_P(HistoryImportTest, ImportsAUserFolderOnceWithTheValveAndItsFigures)
{
    const QString user = m_tree.path(QStringLiteral("User/"));
    ASSERT_TRUE(HistoryFixtures::writeConfiguration(m_tree, user + QStringLiteral("FV-101/Nemorak 3 03.20.kct"), QStringLiteral("SN-4711"),
                                                    QStringLiteral("FV-101"), QStringLiteral("25.3")));
    ASSERT_TRUE(HistoryFixtures::writeStepSignature(user + QStringLiteral("FV-101/Test 20240105@101500.ana"), QStringLiteral("FV-101"), 0.2, 0.5));
    ASSERT_TRUE(HistoryFixtures::writeRampSignature(user + QStringLiteral("FV-101/Test 20240210@090000.ana"), QStringLiteral("FV-101"), 100));
    ASSERT_TRUE(HistoryFixtures::writeLog(user + QStringLiteral("FV-101/upload.lgr"), QStringLiteral("FV-101"), 12));
    HistoryFixtures::writeBytes(user + QStringLiteral("damaged.ana"), QByteArray("ANASOATO signature data file", 28));
    HistoryFixtures::writeBytes(user + QStringLiteral("notes.txt"), QByteArray("not a valve file"));

    HistoryEvent base;
    base.user = QStringLiteral("importer");
    int calls = 0;
    const HistoryImport::Result first = HistoryImport::run(m_db, user, m_tree.path(QStringLiteral("Definitions/")), base,
                                                           [&](int done, int total, const QString &) {
                                                               ++calls;
                                                               EXPECT_EQ(total, 5);
                                                               EXPECT_EQ(done, calls);
                                                           });
    EXPECT_EQ(first.found, 5);
    EXPECT_EQ(first.imported, 4);
    EXPECT_EQ(first.skipped, 0);
    ASSERT_EQ(first.failures.size(), 1);
    EXPECT_TRUE(first.failures[0].startsWith(QStringLiteral("damaged.ana"))) << first.failures[0].toStdString();

    // one valve: the configuration's serial number, and the tag-only files joined to it
    const auto valves = m_db.valves();
    ASSERT_EQ(valves.size(), 1);
    EXPECT_EQ(valves[0].serial, QStringLiteral("SN-4711"));
    EXPECT_EQ(valves[0].tag, QStringLiteral("FV-101"));
    EXPECT_EQ(valves[0].model, QStringLiteral("Nemorak 3"));

    HistoryFilter byTag;
    byTag.tag = QStringLiteral("FV-101");
    QMap<QString, qint64> ids;
    for (const HistoryEntry &e : m_db.events(byTag)) {
        ids[e.kind + u'/' + m_db.files(e.id).value(0).name] = e.id;
        EXPECT_EQ(e.user, QStringLiteral("importer"));
    }
    ASSERT_EQ(ids.size(), 4);
    const qint64 step = ids.value(QStringLiteral("signature/Test 20240105@101500.ana"));
    const qint64 ramp = ids.value(QStringLiteral("signature/Test 20240210@090000.ana"));
    const qint64 kct = ids.value(QStringLiteral("configuration/Nemorak 3 03.20.kct"));
    const qint64 log = ids.value(QStringLiteral("datalog/upload.lgr"));
    ASSERT_TRUE(step && ramp && kct && log);
    // the time in the file's name, the workstation's local time
    EXPECT_EQ(m_db.event(step)->time, QDateTime(QDate(2024, 1, 5), QTime(10, 15)).toUTC());
    // a first-order response with 0.2 s dead time and 0.5 s time constant
    EXPECT_NEAR(figure(m_db, step, "dead_time"), 0.2, 0.06);
    EXPECT_NEAR(figure(m_db, step, "t63"), 0.7, 0.06);
    EXPECT_NEAR(figure(m_db, step, "steps"), 1, 0);
    // the ramp lags 1 % each way (2 % hysteresis) and needs 100 more thrust rising than falling
    EXPECT_NEAR(figure(m_db, ramp, "hysteresis"), 2.0, 0.2);
    EXPECT_NEAR(figure(m_db, ramp, "friction_mean"), 100, 1);
    EXPECT_NEAR(figure(m_db, kct, "SUPPLY_PRESS"), 25.3, 1e-9);
    EXPECT_NEAR(figure(m_db, log, "records"), 12, 0);
    // the stored file is the file
    QFile original(user + QStringLiteral("FV-101/Test 20240105@101500.ana"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(m_db.content(m_db.files(step).value(0).sha256), original.readAll());

    const HistoryImport::Result again = HistoryImport::run(m_db, user, m_tree.path(QStringLiteral("Definitions/")), base);
    EXPECT_EQ(again.imported, 0);
    EXPECT_EQ(again.skipped, 4);
    EXPECT_EQ(m_db.eventCount(), 4);
}

HISTORY_ON_BOTH_DATABASES(HistoryImportTest);
} // namespace
