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

// The small model "Mini 01.00": one register of each type, the identity texts at 600/616/704.
const QByteArray kMiniDefinition = "0\tSTATUS\tROW02\tBits\tStatus\r\n"
                                   "7\tMODE_BASE\tRWW02\t0 to 2\tOperating mode\r\n"
                                   "45\tLOC_HOLD_TIME\tRWI02\t0 to 9999\tHold time\r\n"
                                   "200\tSPAN_posn\tRWF04\t-1 to 1\tPosition span\r\n"
                                   "300\tCURVE\tRWF16\t-100 to 100\tA curve of four points\r\n"
                                   "600\tVER_NUM\tROS16\tText\tFirmware version\r\n"
                                   "616\tTAG_NO\tRWS16\tText\tTag\r\n"
                                   "704\tDEVICE_TYPE\tROS16\tText\tModel\r\n";
const QByteArray kMiniTemplate = "0\t0\r\n7\t2\r\n45\t10\r\n200\t0.5\r\n300\t0\r\n600\t01.00\r\n616\tFV-1\r\n"
                                 "704\tMini\r\n";

void createScratchInstallation()
{
    g_scratch = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/pellorin-fuzz-XXXXXX"));
    if (!g_scratch->isValid()) {
        qFatal("cannot create the scratch installation");
        return;
    }
    const QString data = QStringLiteral(PELLORIN_SOURCE_DIR "/data/");
    const QString root = g_scratch->path() + u'/';
    for (const char *folder : {"Bin/Network/Modems", "User", "Definitions", "Templates/Standard"})
        QDir().mkpath(root + QLatin1String(folder));
    // Shipped definitions and templates are read in place, beside a small model of our own
    // whose tables load quickly.
    for (const char *folder : {"Definitions/", "Templates/Standard/"}) {
        const QDir shipped(data + QLatin1String(folder));
        for (const QString &name : shipped.entryList(QDir::Files))
            QFile::link(shipped.filePath(name), root + QLatin1String(folder) + name);
    }
    Fuzz::writeFile(QStringLiteral("Definitions/Mini 01.00r"), kMiniDefinition);
    Fuzz::writeFile(QStringLiteral("Templates/Standard/Mini 01.00.stf"), kMiniTemplate);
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
