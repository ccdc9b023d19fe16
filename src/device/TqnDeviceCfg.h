// SPDX-License-Identifier: GPL-2.0-or-later
// A device configuration: a register table with the device's identity and its table file.
//
// A table file (".kct" configuration, ".stf" standard template) holds one line per register:
// the register number, a tab, the value text. LoadTable reads it, finds the model and firmware
// version in it, and merges every line of the matching definition file
// (DefinitionsFolder + model + " " + version + "r") into it, so each line then reads
// register, value, name, type code, range, description.
//
// Identity registers: "Nemorak 3" keeps its version, tag and model at 1250, 1266 and 1354 (1354
// reads a text containing "Nemo") and a second set at 600, 616 and 704; every other model has
// only 600, 616 and 704.
#pragma once

#include "device/TqnDeviceDef.h"

#include <QString>

class TqnDeviceCfg : public TqnDeviceDef
{
public:
    /// Empty table, DeviceAddress -1; labels as TqnDeviceDef().
    TqnDeviceCfg();
    /// As above with an explicit label file (empty: no labels).
    explicit TqnDeviceCfg(const QString &labelFilePath);
    ~TqnDeviceCfg() override;

    TqnDeviceCfg(const TqnDeviceCfg &) = default;
    TqnDeviceCfg &operator=(const TqnDeviceCfg &) = default;

    QString TagName;
    QString SerialNumber;
    qint16 DeviceAddress = -1;
    QString Model;
    QString Version;
    QString TableFile;
    bool Identified = false;
    quint16 TagRegister = 616;
    quint16 VersionRegister = 600;
    quint16 ModelRegister = 704;
    QString TagFileName;

    /// Loads TableFile and merges its definition; returns the line count, 0 on failure.
    ///  - A comma form (the first line's first comma is its second character) has the first
    ///    comma of every line turned into a tab; further commas stay in the value.
    ///  - Version register 1250 when the table lists it, else 600; model register 1354 when
    ///    listed, else 704. A version other than exactly "c1.51" that reads as a number of at
    ///    most 0.21 (unparsable text counts as 0) becomes "00.21".
    ///  - DefinitionFile := definitions folder + model + " " + Version + "r". Model and version
    ///    must be plain names (IdentityFileName); otherwise DefinitionFile stays empty, the
    ///    table unmerged, the reason in lastError() and the operations log, answer 0.
    ///  - Missing table file: Lines stay empty, Model empty, answer 0.
    ///  - Missing definition file: the table stays unmerged (value columns), answer 0.
    ///  - A definition register that the table lacks: the load fails with an error naming the
    ///    register (lastError(), operations log) and the whole object is left exactly as it was
    ///    before the call; answer 0.
    ///  - A value longer than the field look-ups read (kFieldReadLimit, with the definition's
    ///    fields merged after it) fails the load the same way: it is never shortened.
    /// Model and Version are set from the table in every case where the table was read.
    int LoadTable();

    /// Writes one line per register ("<register>\t<value>") to TableFile, appending ".kct"
    /// (to the field too) when the name has no extension. The write is atomic: on failure the
    /// old file is intact, the reason is in lastError() and in the operations log, and the
    /// answer is false. An empty table writes an empty file. A value longer than the field
    /// look-ups read is refused (nothing written), never saved cut short.
    bool SaveTable();

    /// TagName := text; TagFileName := text with its first "/" and first "\" replaced by "_".
    void SetTag(const QString &text);

    /// Sets TableFile to the standard template of a model and version
    /// (StandardTemplatesFolder + model + " " + version + ".stf") and loads it. The simulator
    /// and the connect sequence build their register tables this way. A model or version that
    /// is not a plain name (IdentityFileName) loads nothing: empty table, reason in lastError().
    int LoadStandardTemplate(const QString &model, const QString &version);

    /// Folders used instead of the global context's DefinitionsFolder and
    /// StandardTemplatesFolder (each with its trailing separator). Empty: use the context.
    void SetFolders(const QString &definitionsFolder, const QString &standardTemplatesFolder);
    QString definitionsFolder() const;
    QString standardTemplatesFolder() const;

    /// Clears the table and the identity (disconnect): Lines, LineCount, TagName, TagFileName,
    /// SerialNumber, Identified, DefinitionLoaded.
    void Clear();

private:
    /// False, with this object as `before` and the reason in lastError(), when a line's
    /// columns 1 ... lastColumn would be read cut short.
    bool refuseCutValues(const TqnDeviceCfg &before, int lastColumn);

    QString m_definitionsFolder;
    QString m_templatesFolder;
};
