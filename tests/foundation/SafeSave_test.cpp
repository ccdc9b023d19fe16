// SPDX-License-Identifier: GPL-2.0-or-later
// The save rule's own answers (the writers are tested with it in tests/saves): a name that is a
// folder, a missing folder, a link refused in the site folder and written to the operations log,
// and a save that leaves no temporary file behind.
#include "foundation/Globals.h"
#include "foundation/SafeSave.h"
#include "foundation/TqnNotificationLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
/// PELLORIN_DATA_DIR set while it lives.
class SiteFolder
{
public:
    explicit SiteFolder(const QString &path) { qputenv("PELLORIN_DATA_DIR", QFile::encodeName(path)); }
    ~SiteFolder() { qunsetenv("PELLORIN_DATA_DIR"); }
    SiteFolder(const SiteFolder &) = delete;
    SiteFolder &operator=(const SiteFolder &) = delete;
};
} // namespace

TEST(SafeSave, NamesThatAreNoFileAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder")));
    struct Case
    {
        QString path;
        const char *message;
    };
    const Case cases[] = {
        {dir.filePath("folder/"), "names a folder"},
        {dir.filePath("new/"), "names a folder"},
        {dir.filePath("folder"), "it is a folder"},
        {dir.filePath("missing/file.txt"), "Cannot create file"},
        {QString(), "No file name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString error;
        EXPECT_FALSE(SafeSave::writeBytes(c.path, "x", &error));
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.message))) << qPrintable(error);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(".kct")));
    EXPECT_TRUE(QDir(dir.filePath("folder")).isEmpty());
}

TEST(SafeSave, ASavedFileLeavesNoTemporaryFileAndACancelledOneNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("table.kct");
    ASSERT_TRUE(SafeSave::writeBytes(path, "new\r\n"));
    {
        SafeSave abandoned(path);
        ASSERT_TRUE(abandoned.begin());
        ASSERT_TRUE(abandoned.write("half"));
    } // never committed
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"table.kct"});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("new\r\n"));
}

TEST(SafeSave, ALinkInTheSiteFolderIsRefusedAndLogged)
{
    QTemporaryDir dir;
    const QString site = dir.filePath("site");
    ASSERT_TRUE(QDir().mkpath(site + "/User"));
    const SiteFolder using_(site);
    TqnNotificationLog log;
    NotificationLog = &log;
    const QString link = site + "/User/FV-101.kct";
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere.kct"), link));
    EXPECT_TRUE(SafeSave::inSiteFolder(link));
    EXPECT_FALSE(SafeSave::inSiteFolder(dir.filePath("own.kct")));
    QString error;
    EXPECT_FALSE(SafeSave::writeBytes(link, "x", &error));
    NotificationLog = nullptr;
    EXPECT_TRUE(error.contains("symbolic link in the shared site folder")) << qPrintable(error);
    ASSERT_EQ(log.Entries.size(), 1);
    EXPECT_TRUE(log.Entries.first().contains("FV-101.kct")) << qPrintable(log.Entries.first());
    EXPECT_FALSE(QFile::exists(dir.filePath("elsewhere.kct")));
}
