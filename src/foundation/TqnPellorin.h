// SPDX-License-Identifier: GPL-2.0-or-later
// The application context: folder layout derived from the working folder, the settings file
// "Pellorin XP.spf", the supported firmware versions and the run-time flags the screens share.
//
// Creation follows a fixed sequence and stops silently at the first step that fails (missing
// "versions.txt" or "Pellorin XP.spf", an unreadable "EuroDate"); later fields keep their empty
// values. `creationError()` tells which step stopped it, for the log and for tests.
//
// Site data folder: a program folder that cannot be written (an installation from the Debian
// package under /opt) keeps its writable parts - the settings file, the user list, the network
// tree and the User folder with the operations log - in the site data folder instead
// ("/var/lib/pellorin-xp", shared by the group of the program's users). The environment variable
// PELLORIN_DATA_DIR names another site data folder and makes it used even when the program
// folder could be written. A writable program folder without that variable keeps the usual
// layout: DataFolder is then the program folder itself.
#pragma once

#include <QString>
#include <QStringList>

class TqnPellorin
{
public:
    /// Builds the context from the process's working folder.
    TqnPellorin();
    /// Builds the context from the given working folder (tests, tools).
    explicit TqnPellorin(const QString &workingFolder);

    QString BaseFolder;
    QString ProgramFolder;
    QString HelpFolder;
    QString NetworkFolder;
    QString UserFolder;
    QString DefinitionsFolder;
    QString TemplatesFolder;
    QString StandardTemplatesFolder;
    QString ModemsFolder;
    QString DocumentsFolder;
    /// Where the settings file, the user list and the network tree are written: ProgramFolder,
    /// or the site data folder (see above).
    QString DataFolder;
    bool Online = false;
    bool NewFromTemplate = false;
    QString FileExtension;
    QStringList SupportedVersions;
    quint16 HintPause = 0;
    QString ActiveFluidTableName;
    bool EuroDate = false;
    QString FileName;
    QStringList Settings;
    qint16 RefreshRate = 0;
    QString LastLoadFromFile;
    QString LastSaveToFile;
    bool ConfigFromFile = false;

    /// Writes ActiveFluidTableName, RefreshRate and EuroDate into Settings and saves the file
    /// atomically. Returns false with the reason in `error` when it cannot be written.
    bool SaveSettings(QString *error = nullptr);

    /// The firmware check: true at once for a text with a lower-case "c"; a number at most 0.21
    /// rewrites the caller's text to "00.21"; then whether the text is listed (case ignored).
    bool IsSupportedVersion(QString &version) const;

    /// Path separator of this layout ("\" for a Windows-style working folder, else "/").
    QChar separator() const { return m_sep; }
    /// Empty when every creation step succeeded; else the reason the sequence stopped.
    const QString &creationError() const { return m_creationError; }
    /// A setting's value from the in-memory settings (foreign keys too); empty when absent.
    QString setting(const QString &key) const;
    /// Sets (or, with an empty value and `removeWhenEmpty`, removes) a setting in memory.
    void setSetting(const QString &key, const QString &value, bool removeWhenEmpty = false);
    /// Path of the settings file.
    QString settingsPath() const;
    /// True when the writable parts live in the site data folder.
    bool usesSiteDataFolder() const { return m_siteData; }
    /// The site data folder to use when the program folder cannot be written.
    static QString siteDataFolder();
    /// The settings file was read at creation (a later step may still have stopped it).
    bool settingsLoaded() const { return m_settingsLoaded; }

private:
    void create(const QString &workingFolder);
    void useSiteDataFolder();

    QChar m_sep = u'/';
    QString m_creationError;
    bool m_settingsLoaded = false;
    bool m_siteData = false;
};
