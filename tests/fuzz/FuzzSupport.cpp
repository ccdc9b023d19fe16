// SPDX-License-Identifier: GPL-2.0-or-later
#include "FuzzSupport.h"

#include "FuzzTarget.h"

#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"
#include "foundation/TqnStringStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

std::map<std::string, FuzzFunction> &fuzzTargets()
{
    static std::map<std::string, FuzzFunction> targets;
    return targets;
}

namespace {
QTemporaryDir *g_scratch = nullptr;

void createScratchInstallation()
{
    g_scratch = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/pellorin-fuzz-XXXXXX"));
    if (!g_scratch->isValid()) {
        qFatal("cannot create the scratch installation");
        return;
    }
    const QString data = QStringLiteral(PELLORIN_SOURCE_DIR "/data/");
    const QString root = g_scratch->path() + u'/';
    for (const char *folder : {"Bin/Network/Modems", "User"})
        QDir().mkpath(root + QLatin1String(folder));
    // Shipped data that nothing writes is read in place.
    for (const char *folder : {"Definitions", "Templates"})
        QFile::link(data + QLatin1String(folder), root + QLatin1String(folder));
    const QDir bin(data + QStringLiteral("Bin"));
    for (const QString &name : bin.entryList(QDir::Files)) {
        QFile::copy(bin.filePath(name), root + QStringLiteral("Bin/") + name);
        QFile::setPermissions(root + QStringLiteral("Bin/") + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}
} // namespace

namespace Fuzz {

void setUp()
{
    if (!g_scratch) {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "pellorin-fuzz";
            static char *argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
        createScratchInstallation();
        Pellorin = new TqnPellorin(root() + QStringLiteral("Bin"));
        StringStorage = new TqnStringStorage;
        NotificationLog = new TqnNotificationLog;
        // the scratch folder goes with the process, whichever way it ends
        std::atexit([] { delete g_scratch; });
    }
    NotificationLog->Clear();
}

QString root() { return g_scratch->path() + u'/'; }

QString writeFile(const QString &relative, const QByteArray &bytes)
{
    const QString path = root() + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

QByteArray bytes(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

const TqnDeviceCfg &nemorak3()
{
    static const TqnDeviceCfg *table = [] {
        auto *t = new TqnDeviceCfg(QString());
        if (t->LoadStandardTemplate(QStringLiteral("Nemorak 3"), QStringLiteral("03.20")) <= 0)
            qFatal("cannot load the Nemorak 3 template: %s", qPrintable(t->lastError()));
        return t;
    }();
    return *table;
}

RegisterTypeSource typesOf(const TqnDeviceDef &table)
{
    return [&table](quint16 reg) -> std::optional<QString> {
        const QString code = table.GetDataTypeOf(reg);
        if (code.isEmpty())
            return std::nullopt;
        return code;
    };
}

} // namespace Fuzz
