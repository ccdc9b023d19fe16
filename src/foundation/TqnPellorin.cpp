// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/TqnPellorin.h"

#include "foundation/SafeSave.h"
#include "foundation/TextFile.h"
#include "foundation/UnitCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {
const QString kSettingsFile = QStringLiteral("Pellorin XP.spf");
const QString kVersionsFile = QStringLiteral("versions.txt");
/// Milliseconds a hint stays visible.
constexpr quint16 kHintPauseMs = 3000;
const char kSiteDataVariable[] = "PELLORIN_DATA_DIR";

bool parseBoolean(const QString &text, bool &value)
{
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok)
        return false;
    value = n != 0.0;
    return true;
}
} // namespace

TqnPellorin::TqnPellorin() { create(QDir::currentPath()); }

TqnPellorin::TqnPellorin(const QString &workingFolder) { create(workingFolder); }

void TqnPellorin::create(const QString &workingFolder)
{
    // 1. empty lists (members start empty)
    // 2. folders derived from the working folder
    m_sep = (workingFolder.contains(u'\\') && !workingFolder.contains(u'/')) ? u'\\' : u'/';
    ProgramFolder = workingFolder;
    BaseFolder = ProgramFolder.left(std::max<qsizetype>(0, ProgramFolder.size() - 3));
    ProgramFolder += m_sep;
    DataFolder = ProgramFolder;
    // 3. supported versions
    QString error;
    if (!TextFile::readLines(ProgramFolder + kVersionsFile, SupportedVersions, &error)) {
        m_creationError = error;
        return;
    }
    // 4. the other folders
    DocumentsFolder = ProgramFolder + QStringLiteral("Documents") + m_sep;
    HelpFolder = ProgramFolder + QStringLiteral("Help") + m_sep;
    NetworkFolder = ProgramFolder + QStringLiteral("Network") + m_sep;
    ModemsFolder = NetworkFolder + QStringLiteral("Modems");
    UserFolder = BaseFolder + QStringLiteral("User") + m_sep;
    DefinitionsFolder = BaseFolder + QStringLiteral("Definitions") + m_sep;
    TemplatesFolder = BaseFolder + QStringLiteral("Templates") + m_sep;
    StandardTemplatesFolder = TemplatesFolder + QStringLiteral("Standard") + m_sep;
    // The package's program folder carries the marker "site-installation": there root, who could
    // write the program folder, uses the site data folder as everybody else does.
    const bool forced = !qEnvironmentVariableIsEmpty(kSiteDataVariable)
                        || QFileInfo(ProgramFolder + QStringLiteral("site-installation")).isFile();
    if (forced || (!QFileInfo(ProgramFolder).isWritable() && QFileInfo(siteDataFolder()).isDir()))
        useSiteDataFolder();
    // 5. hint pause
    HintPause = kHintPauseMs;
    // 6. settings
    if (!TextFile::readLines(settingsPath(), Settings, &error)) {
        m_creationError = error;
        return;
    }
    m_settingsLoaded = true;
    // 7. the three settings kept in memory
    ActiveFluidTableName = ValueOfKey(Settings, QStringLiteral("ActiveFluidTableName"));
    RefreshRate = static_cast<qint16>(SafeStrToInt(ValueOfKey(Settings, QStringLiteral("RefreshRate"))));
    const int euro = FindKeyLine(Settings, QStringLiteral("EuroDate"));
    if (euro >= 0 && !parseBoolean(ValueOfKey(Settings, QStringLiteral("EuroDate")), EuroDate)) {
        m_creationError = QStringLiteral("EuroDate is neither a number nor a boolean word");
        EuroDate = false;
    }
}

QString TqnPellorin::siteDataFolder()
{
    const QString forced = qEnvironmentVariable(kSiteDataVariable);
    return forced.isEmpty() ? QStringLiteral("/var/lib/pellorin-xp") : QDir::cleanPath(forced);
}

void TqnPellorin::useSiteDataFolder()
{
    m_siteData = true;
    const QString site = QDir::toNativeSeparators(siteDataFolder());
    DataFolder = site + m_sep;
    UserFolder = DataFolder + QStringLiteral("User") + m_sep;
    NetworkFolder = DataFolder + QStringLiteral("Network") + m_sep;
    // The modem library is shipped data and stays in the program folder.
#ifdef Q_OS_UNIX
    // Files and folders made here are shared by the program's group: keep them group-writable.
    const mode_t mask = ::umask(0);
    ::umask(mask & ~S_IWGRP & ~S_IRGRP & ~S_IXGRP);
#endif
    QDir().mkpath(UserFolder);
    QDir().mkpath(NetworkFolder);
    // A new site starts from the settings and the network files shipped with the program.
    QList<std::pair<QString, QString>> seeds{{ProgramFolder + kSettingsFile, DataFolder + kSettingsFile}};
    const QDir programNetwork(ProgramFolder + QStringLiteral("Network"));
    for (const QString &name : programNetwork.entryList(QDir::Files))
        seeds.append({programNetwork.filePath(name), NetworkFolder + name});
    // Copied by the save rule (never through a link planted in the shared folder), with the
    // shipped file's permissions made writable by its owner and readable and writable by the group.
    for (const auto &[from, to] : seeds) {
        if (QFileInfo(to).isSymLink() || QFileInfo::exists(to))
            continue;
        QFile source(from);
        if (!source.open(QIODevice::ReadOnly))
            continue;
        const auto shared = source.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser
                            | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
        QString error;
        if (!SafeSave::writeBytes(to, source.readAll(), &error, shared))
            qWarning("%s", qPrintable(error));
    }
}

QString TqnPellorin::settingsPath() const { return DataFolder + kSettingsFile; }

QString TqnPellorin::setting(const QString &key) const { return ValueOfKey(Settings, key); }

void TqnPellorin::setSetting(const QString &key, const QString &value, bool removeWhenEmpty)
{
    const int i = FindKeyLine(Settings, key);
    if (value.isEmpty() && removeWhenEmpty) {
        if (i >= 0)
            Settings.removeAt(i);
        return;
    }
    const QString line = key + u'=' + TextFile::oneLine(value);
    if (i >= 0)
        Settings[i] = line;
    else
        Settings.append(line);
}

bool TqnPellorin::SaveSettings(QString *error)
{
    setSetting(QStringLiteral("ActiveFluidTableName"), ActiveFluidTableName, true);
    setSetting(QStringLiteral("RefreshRate"), QString::number(RefreshRate));
    setSetting(QStringLiteral("EuroDate"), EuroDate ? QStringLiteral("-1") : QStringLiteral("0"));
    return TextFile::writeLines(settingsPath(), Settings, error);
}

bool TqnPellorin::IsSupportedVersion(QString &version) const
{
    if (version.contains(u'c'))
        return true;
    QString copy = version;
    const QString sep = QLocale().decimalPoint();
    if (sep != QStringLiteral(".")) {
        const qsizetype dot = copy.indexOf(u'.');
        if (dot >= 0)
            copy.replace(dot, 1, sep);
    }
    if (SafeStrToFloat(copy) <= 0.21)
        version = QStringLiteral("00.21");
    for (const QString &v : SupportedVersions) {
        if (v.compare(version, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
