// SPDX-License-Identifier: GPL-2.0-or-later
// save_loop KIND FOLDER: a helper of the interrupted-save test. It saves one kind of file the
// way the programs do, over and over, until it is killed.
// save_loop KIND FOLDER once: saves version 0 into FOLDER once (exit status 0 when it was saved),
// for the test of the save rule.
//
// First it writes the two versions it alternates between into FOLDER/ref-a/ and FOLDER/ref-b/,
// and version A into FOLDER/live/; then it prints "ready <microseconds of one save>" and saves
// B, A, B, ... into FOLDER/live/, printing "saved <n>" after each. Whenever it is killed, every
// file in live/ must equal the same file in ref-a/ or in ref-b/.
#include "app/core/TqnSecurity.h"
#include "device/TqnDeviceCfg.h"
#include "diagnostics/core/ExportWriter.h"
#include "diagnostics/core/TExportList.h"
#include "fluids/core/TqnFluid.h"
#include "foundation/Globals.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"
#include "foundation/TqnSignature.h"
#include "monitor/core/TqnMeterSettings.h"
#include "network/TqnNetwork.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <functional>
#include <map>

namespace {
// Sizes that make one save take a while, so kills land inside saves as well as between them.
constexpr int kLines = 3000;
constexpr int kPoints = 4000;

using Save = std::function<bool(int version, const QString &folder)>;

QString numbered(const char *text, int version, int i) { return QStringLiteral("%1 %2 %3").arg(QLatin1String(text)).arg(version).arg(i); }

bool saveSettings(int version, const QString &folder)
{
    QFile versions(folder + QStringLiteral("versions.txt"));
    if (!versions.exists() && (!versions.open(QIODevice::WriteOnly) || versions.write("03.20\r\n") != 7))
        return false;
    versions.close();
    TqnPellorin context(folder.chopped(1));
    context.Settings.clear();
    for (int i = 0; i < kLines; ++i)
        context.Settings << QStringLiteral("Key%1=%2").arg(i).arg(numbered("value", version, i));
    context.RefreshRate = static_cast<qint16>(100 + version);
    return context.SaveSettings();
}

bool saveOperationsLog(int version, const QString &folder)
{
    TqnNotificationLog log(folder + QStringLiteral("TextMap.txt"));
    for (int i = 0; i < kLines; ++i)
        log.Entries << QStringLiteral("MSG%1=[03/14/2025 10:00:00] [03/14/2025 10:0%2:00] %3").arg(i).arg(version).arg(numbered("text", version, i));
    return log.SaveToFile(folder + QStringLiteral("Operations.log"));
}

bool saveNetwork(int version, const QString &folder)
{
    TqnNetwork network;
    network.setFolder(folder);
    QStringList lines = TqnNetwork::portSubtree(QStringLiteral("COM3:"));
    for (int i = 0; i < kLines / 10; ++i) {
        QStringList device = TqnNetwork::deviceSubtree();
        device[0] = QStringLiteral("\tTag: ") + numbered("FV", version, i);
        device[6] = QStringLiteral("\t\tGroup: Group %1").arg(i % 7);
        device[7] = QStringLiteral("\t\t\tGroup %1").arg(i % 7);
        device[8] = QStringLiteral("\t\tInstalled: True"); // installed devices make the group list
        lines += device;
    }
    // the tree, then the group list derived from it
    return network.SaveLines(lines);
}

bool saveUserList(int version, const QString &folder)
{
    TqnSecurity list(folder + QStringLiteral("userlist.pwd"), {}, TqnSecurity::MissingList::Refuse);
    list.Users.clear();
    // hashes in the stored form (not computed here: the save keeps them as they are)
    for (int i = 0; i < kLines / 10; ++i)
        list.Users << QStringLiteral("User%1,%2,$argon2id$v=19$m=8,t=1,p=1$c2FsdHNhbHRzYWx0$%3")
                          .arg(i)
                          .arg(version)
                          .arg(QString(43, QChar(u'A' + version)));
    return list.Save();
}

bool saveConfigurationTable(int version, const QString &folder)
{
    static TqnDeviceCfg *templateTable = nullptr;
    if (!templateTable) {
        templateTable = new TqnDeviceCfg(QString{});
        if (templateTable->LoadStandardTemplate(QStringLiteral("Nemorak 3"), QStringLiteral("03.20")) <= 0)
            return false;
    }
    TqnDeviceCfg table = *templateTable;
    for (int i = 0; i < table.Lines.size(); ++i) {
        if (table.GetDataType(i).contains(QLatin1Char('S')))
            table.SetValueAt(i, numbered("T", version, i).left(16));
    }
    table.TableFile = folder + QStringLiteral("FV-101.kct");
    return table.SaveTable();
}

bool saveSignature(int version, const QString &folder)
{
    TqnSignature signature;
    signature.SetDescription(TqnSignature::TypeDescription(false, true, false));
    signature.SetTag(numbered("FV", version, 0));
    for (int i = 0; i < kPoints; ++i)
        signature.AddPoint().Values[TSignaturePoint::Pos] = static_cast<float>(i + version);
    return signature.SaveToFile(folder + QStringLiteral("Test.ana"));
}

bool saveLog(int version, const QString &folder)
{
    TqnLog log;
    log.SetDescription(TqnLog::LogDescription(false, false));
    log.SetTag(numbered("FV", version, 0));
    for (int i = 0; i < kPoints; ++i) {
        TLogRecord &r = log.AddRecord();
        r.setTimestampText(QStringLiteral("10:00:0%1 03/14/25").arg(version));
        r.Values[TLogRecord::Pos] = static_cast<float>(i);
    }
    return log.SaveToFile(folder + QStringLiteral("Log.lgr"), QStringLiteral(".lgr"));
}

TExportList exportTable(int version)
{
    QStringList lines{QStringLiteral("Time\tPosition\tCommand")};
    for (int i = 0; i < kLines; ++i)
        lines << QStringLiteral("%1\t%2\t%3").arg(i).arg(i * 0.5 + version).arg(version);
    TExportList table;
    table.setLines(lines);
    return table;
}

bool saveExportText(int version, const QString &folder)
{
    return ExportWriter::writeText(exportTable(version), folder + QStringLiteral("Export.txt")) == ExportWriter::Written;
}

bool saveExportWorkbook(int version, const QString &folder)
{
    return ExportWriter::writeXlsx(exportTable(version), folder + QStringLiteral("Export.xlsx"), QStringLiteral("Log"))
           == ExportWriter::Written;
}

bool saveFluidTable(int version, const QString &folder)
{
    TqnFluid table;
    for (int i = 0; i < kLines / 10; ++i) {
        TFluidRecord *record = table.AddFluid(TqnFluid::NewFluid());
        record->setName(numbered("Fluid", version, i).left(TFluidRecord::kNameSize));
        record->setValue(fvPCrit, static_cast<float>(i + version));
    }
    table.FileName = folder + QStringLiteral("Plant.fdt");
    return table.SaveToFile();
}

bool saveMeterSettings(int version, const QString &folder)
{
    TqnMeterSettings settings;
    // (each key is looked up when it is set: a few hundred keep the loop quick)
    for (int i = 0; i < kLines / 10; ++i)
        settings.setValue(QStringLiteral("Key%1").arg(i), numbered("value", version, i));
    return settings.save(folder + QStringLiteral("posnmeterprops.spf"));
}

const std::map<QString, Save> &kinds()
{
    static const std::map<QString, Save> table{
        {QStringLiteral("settings"), saveSettings},
        {QStringLiteral("operations-log"), saveOperationsLog},
        {QStringLiteral("network"), saveNetwork},
        {QStringLiteral("user-list"), saveUserList},
        {QStringLiteral("configuration-table"), saveConfigurationTable},
        {QStringLiteral("signature"), saveSignature},
        {QStringLiteral("log"), saveLog},
        {QStringLiteral("export-text"), saveExportText},
        {QStringLiteral("export-workbook"), saveExportWorkbook},
        {QStringLiteral("fluid-table"), saveFluidTable},
        {QStringLiteral("meter-settings"), saveMeterSettings},
    };
    return table;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool once = args.size() == 4 && args.at(3) == u"once";
    if ((args.size() != 3 && !once) || kinds().count(args.at(1)) == 0) {
        QStringList names;
        for (const auto &[name, save] : kinds())
            names << name;
        std::fprintf(stderr, "usage: save_loop KIND FOLDER [once] (KIND: %s)\n", qPrintable(names.join(QStringLiteral(", "))));
        return 2;
    }
    const Save &save = kinds().at(args.at(1));
    const QString folder = QDir(args.at(2)).absolutePath() + u'/';
    // The shipped definitions and templates, for the configuration table.
    Pellorin = new TqnPellorin(QStringLiteral(PELLORIN_SOURCE_DIR "/data/Bin"));
    if (once)
        return save(0, folder) ? 0 : 1;
    for (const char *sub : {"ref-a/", "ref-b/", "live/"})
        QDir().mkpath(folder + QLatin1String(sub));
    QElapsedTimer timer;
    if (!save(0, folder + QStringLiteral("ref-a/")) || !save(1, folder + QStringLiteral("ref-b/"))
        || !save(0, folder + QStringLiteral("live/"))) {
        std::fprintf(stderr, "save_loop: the %s cannot be saved in %s\n", qPrintable(args.at(1)), qPrintable(folder));
        return 1;
    }
    timer.start();
    save(1, folder + QStringLiteral("live/"));
    std::printf("ready %lld\n", static_cast<long long>(timer.nsecsElapsed() / 1000));
    std::fflush(stdout);
    for (int n = 2;; ++n) {
        if (!save(n % 2, folder + QStringLiteral("live/")))
            return 1;
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
}
