// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/TqnDeviceCfg.h"

#include "foundation/Globals.h"
#include "foundation/TextFile.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"
#include "foundation/UnitCommon.h"

#include <QFileInfo>
#include <QHash>

namespace {

const QString kNoRegister = QStringLiteral("No Register");

// Versions at or below this number are the oldest firmware, whose definition is "00.21".
constexpr double kOldestVersion = 0.21;

double versionNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : SafeStrToFloat(text);
}

int registerOf(const QString &line)
{
    const qsizetype tab = line.indexOf(u'\t');
    return SafeStrToInt(tab < 0 ? line : line.left(tab));
}

} // namespace

TqnDeviceCfg::TqnDeviceCfg() = default;

TqnDeviceCfg::TqnDeviceCfg(const QString &labelFilePath)
    : TqnDeviceDef(labelFilePath)
{
}

TqnDeviceCfg::~TqnDeviceCfg() = default;

void TqnDeviceCfg::SetFolders(const QString &definitionsFolder,
                              const QString &standardTemplatesFolder)
{
    m_definitionsFolder = definitionsFolder;
    m_templatesFolder = standardTemplatesFolder;
}

QString TqnDeviceCfg::definitionsFolder() const
{
    if (!m_definitionsFolder.isEmpty() || !Pellorin)
        return m_definitionsFolder;
    return Pellorin->DefinitionsFolder;
}

QString TqnDeviceCfg::standardTemplatesFolder() const
{
    if (!m_templatesFolder.isEmpty() || !Pellorin)
        return m_templatesFolder;
    return Pellorin->StandardTemplatesFolder;
}

int TqnDeviceCfg::LoadTable()
{
    // Everything is done on a copy of the state, so a failed merge leaves this object as it was.
    const TqnDeviceCfg before = *this;
    m_lastError.clear();
    ValueColumn = 1;
    NameColumn = 2;
    TypeColumn = 3;
    RangeColumn = 4;
    DescriptionColumn = 5;
    DefinitionLoaded = false;
    int versionRegister = 600;
    int modelRegister = 704;

    QStringList fileLines;
    if (!QFileInfo(TableFile).isFile() || !TextFile::readLines(TableFile, fileLines)) {
        Lines.clear();
        LineCount = 0;
        Model.clear();
        m_lastError = QStringLiteral("Configuration table file (") + TableFile
                      + QStringLiteral(") not found!");
        return 0;
    }
    Lines.clear();
    for (const QString &line : std::as_const(fileLines)) {
        if (!line.trimmed().isEmpty())
            Lines.append(line);
    }
    // The older form separates register and value by a comma.
    if (!Lines.isEmpty() && Lines.first().indexOf(u',') == 1) {
        for (QString &line : Lines) {
            const qsizetype comma = line.indexOf(u',');
            if (comma >= 0)
                line[comma] = u'\t';
        }
    }

    // A value the look-ups would read cut short is refused, never shortened silently.
    if (!refuseCutValues(before, 1))
        return 0;

    if (GetValueOf(1250) != kNoRegister)
        versionRegister = 1250;
    if (GetValueOf(1354) != kNoRegister)
        modelRegister = 1354;
    Version = GetValueOf(versionRegister);
    if (Version != u"c1.51" && versionNumber(Version) <= kOldestVersion)
        Version = QStringLiteral("00.21");
    const QString modelText = GetValueOf(modelRegister);
    Model = modelText;
    // Model and version come from the file: only plain names may pick the definition.
    QString nameError;
    const QString identityName = IdentityFileName(modelText, Version, &nameError);
    if (identityName.isEmpty()) {
        DefinitionFile.clear();
        LineCount = static_cast<quint16>(std::min<qsizetype>(Lines.size(), 65535));
        m_lastError = QStringLiteral("Configuration table file (") + TableFile + QStringLiteral("): ") + nameError;
        if (NotificationLog)
            NotificationLog->AddEntry(m_lastError + QStringLiteral("\r\nin TqnDeviceCfg\r\nin LoadTable"));
        return 0;
    }
    DefinitionFile = definitionsFolder() + identityName + u'r';

    QStringList definition;
    if (!QFileInfo(DefinitionFile).isFile() || !TextFile::readLines(DefinitionFile, definition)) {
        LineCount = static_cast<quint16>(std::min<qsizetype>(Lines.size(), 65535));
        m_lastError = QStringLiteral("Device definition file (") + DefinitionFile
                      + QStringLiteral(") not found!");
        return 0;
    }

    QHash<int, int> indexOf;
    indexOf.reserve(Lines.size());
    // Filled backwards so that the first line of a register wins.
    for (int i = static_cast<int>(Lines.size()) - 1; i >= 0; --i)
        indexOf[registerOf(Lines.at(i))] = i;

    for (const QString &defLine : std::as_const(definition)) {
        if (defLine.trimmed().isEmpty())
            continue;
        const qsizetype tab = defLine.indexOf(u'\t');
        const int reg = registerOf(defLine);
        const auto found = indexOf.constFind(reg);
        if (found == indexOf.constEnd()) {
            const QString error = QStringLiteral("Register %1 of the device definition (%2) is "
                                                 "missing from the configuration table (%3)")
                                      .arg(reg)
                                      .arg(DefinitionFile, TableFile);
            *this = before;
            m_lastError = error;
            if (NotificationLog)
                NotificationLog->AddEntry(error + QStringLiteral("\r\nin TqnDeviceCfg\r\nin LoadTable"));
            return 0;
        }
        QString &line = Lines[found.value()];
        // A table line carries register and value only; anything after the value is replaced.
        const qsizetype first = line.indexOf(u'\t');
        const qsizetype second = first < 0 ? -1 : line.indexOf(u'\t', first + 1);
        if (first < 0)
            line += u'\t';
        else if (second >= 0)
            line.truncate(second);
        line += tab < 0 ? QString() : defLine.mid(tab);
    }
    // The merged line must still hold value, name, type and range within what is read.
    if (!refuseCutValues(before, 4))
        return 0;
    DefinitionLoaded = true;
    LineCount = static_cast<quint16>(std::min<qsizetype>(Lines.size(), 65535));
    return LineCount;
}

bool TqnDeviceCfg::refuseCutValues(const TqnDeviceCfg &before, int lastColumn)
{
    for (const QString &line : std::as_const(Lines)) {
        if (firstCutColumn(line, lastColumn) < 0)
            continue;
        const QString error = QStringLiteral("Register %1 of the configuration table (%2) holds a value of %3 "
                                             "characters, longer than a table line can hold; the table is not loaded")
                                  .arg(registerOf(line))
                                  .arg(TableFile)
                                  .arg(ExtractField(line, u'\t', 1).size());
        *this = before;
        m_lastError = error;
        if (NotificationLog)
            NotificationLog->AddEntry(error + QStringLiteral("\r\nin TqnDeviceCfg\r\nin LoadTable"));
        return false;
    }
    return true;
}

bool TqnDeviceCfg::SaveTable()
{
    m_lastError.clear();
    // A value the look-ups read cut short would be saved cut short: refused instead.
    for (const QString &line : std::as_const(Lines)) {
        if (firstCutColumn(line, 1) < 0)
            continue;
        m_lastError = QStringLiteral("Register %1 holds a value of %2 characters, longer than a table line can "
                                     "hold; the configuration table (%3) was not saved")
                          .arg(registerOf(line))
                          .arg(ExtractField(line, u'\t', 1).size())
                          .arg(TableFile);
        if (NotificationLog)
            NotificationLog->AddEntry(m_lastError + QStringLiteral("\r\nin TqnDeviceCfg\r\nin SaveTable"));
        return false;
    }
    QStringList out;
    out.reserve(Lines.size());
    for (int i = 0; i < Lines.size(); ++i)
        out.append(QString::number(GetOffSet(i)) + u'\t' + GetValue(i));
    if (!HasFileExtension(TableFile))
        TableFile += QStringLiteral(".kct");
    QString error;
    if (!TextFile::writeLines(TableFile, out, &error)) {
        m_lastError = QStringLiteral("Cannot write the configuration table (") + TableFile
                      + QStringLiteral("): ") + error;
        if (NotificationLog)
            NotificationLog->AddEntry(m_lastError + QStringLiteral("\r\nin TqnDeviceCfg\r\nin SaveTable"));
        return false;
    }
    return true;
}

void TqnDeviceCfg::SetTag(const QString &text)
{
    TagName = text;
    QString file = text;
    const qsizetype slash = file.indexOf(u'/');
    if (slash >= 0)
        file[slash] = u'_';
    const qsizetype backslash = file.indexOf(u'\\');
    if (backslash >= 0)
        file[backslash] = u'_';
    // The name becomes a folder below the user folder: it must stay one path component.
    TagFileName = file.isEmpty() ? QString() : TextFile::safeFileComponent(file);
}

int TqnDeviceCfg::LoadStandardTemplate(const QString &model, const QString &version)
{
    QString error;
    const QString name = IdentityFileName(model, version, &error);
    if (name.isEmpty()) {
        TableFile.clear();
        Lines.clear();
        LineCount = 0;
        Model.clear();
        DefinitionLoaded = false;
        m_lastError = error;
        return 0;
    }
    TableFile = standardTemplatesFolder() + name + QStringLiteral(".stf");
    return LoadTable();
}

void TqnDeviceCfg::Clear()
{
    Lines.clear();
    LineCount = 0;
    TagName.clear();
    TagFileName.clear();
    SerialNumber.clear();
    Identified = false;
    DefinitionLoaded = false;
}
