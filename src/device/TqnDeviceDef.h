// SPDX-License-Identifier: GPL-2.0-or-later
// A register table: one tab-separated text line per device register.
//
// A definition file "<model> <version>r" holds lines of five fields: register number, name,
// data type code, range text, description. After TqnDeviceCfg::LoadTable the table holds merged
// lines of six fields: register number, value, name, type code, range, description. The column
// fields below say which layout the table has; field 0 is always the register number.
//
// Data type code: five characters, the access pair ("RW" writable, "RO" read-only), the type
// letter ("I" 16-bit signed, "W" 16-bit unsigned, "P" 16-bit unsigned not offered by the
// register editor, "F" IEEE single, "S" text) and the value's size in bytes as two digits
// ("RWF04", "ROS16", "RWI02"; arrays state their whole size, "RWF84" = 21 floats).
//
// Range text of a writable numeric register: "<low> to <high>" ("-1 to 1023", "0 to 100.5").
//
// This is the one parser of the definition, template and table files: the configurator, the
// simulator and the tests all load through it.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <stdexcept>

/// Raised by TqnDeviceDef::RequireIndexOfRegister for a register the table does not list.
class TqnRegisterError : public std::runtime_error
{
public:
    explicit TqnRegisterError(int reg);
    int Register = 0;
};

class TqnDeviceDef
{
public:
    /// An empty definition table (columns 0 to 4). Labels come from the global context's
    /// ProgramFolder + "LabelFile.TXT" when the context exists; see labelLoadError().
    TqnDeviceDef();
    /// As above with an explicit label file (tests, tools). An empty path loads no labels.
    explicit TqnDeviceDef(const QString &labelFilePath);
    virtual ~TqnDeviceDef();

    TqnDeviceDef(const TqnDeviceDef &) = default;
    TqnDeviceDef &operator=(const TqnDeviceDef &) = default;

    QStringList Lines;
    quint16 LineCount = 0;
    bool IsNumeric = false;
    QString DefinitionFile;
    QStringList Labels;
    QString LabelUnitKind;
    quint16 ValueColumn = 0;
    quint16 NameColumn = 1;
    quint16 TypeColumn = 2;
    quint16 RangeColumn = 3;
    quint16 DescriptionColumn = 4;
    bool DefinitionLoaded = false;

    // --- look-ups by line index -----------------------------------------------------------
    // An index outside the table adds an operations-log entry ("List index out of bounds (n)",
    // then CR "in TqnDeviceDef" CR "in <operation>") and answers empty text.

    QString GetValue(int index) const;
    /// The register number (field 0); -1 for an index past the last line (nothing logged).
    int GetOffSet(int index) const;
    /// The type code; sets IsNumeric (type letter "I", "W", "P" or "F").
    QString GetDataType(int index);
    QString GetDescription(int index) const;
    QString GetRange(int index) const;
    QString GetNameByIndex(int index) const;

    // --- look-ups by register number or name (the first matching line wins) ---------------

    /// Line index of the register; -1 when the table does not list it.
    int IndexOfRegister(int reg) const;
    /// As IndexOfRegister, but an unlisted register throws TqnRegisterError naming it (the frame
    /// codec builds no request for a register the definition does not know).
    int RequireIndexOfRegister(int reg) const;
    /// Line index of the first line whose name field equals `name` (letter case significant,
    /// "LOC_FAIL_ACTION" looked up as "LOC_FAIL_RATE"); -1 when none.
    int IndexOfName(const QString &name) const;
    /// The value field of the register's line, or "No Register" when unlisted.
    QString GetValueOf(int reg) const;
    /// Fields of the register's line; empty text when unlisted.
    QString GetDataTypeOf(int reg) const;
    QString GetRangeOf(int reg) const;
    QString GetDescriptionOf(int reg) const;
    QString GetNameOf(int reg) const;
    /// Register number of the name (alias as IndexOfName); -1 when none.
    int FindRegister(const QString &name) const;
    /// Whether any line carries exactly this name (no alias).
    bool HasName(const QString &name) const;
    /// Display reference number: + 30001 read-only "I"/"W"/"P", + 40001 writable "I"/"W"/"P",
    /// + 70001 "F", + 50001 any other type; 0 for an I/W/P code that is neither "RO" nor "RW"
    /// nor any register the table does not list.
    int ReferenceNumber(int reg) const;
    /// ReferenceNumber(FindRegister(name)) as decimal text ("0" for an unknown name).
    QString ReferenceNumberOf(const QString &name) const;
    /// Low and high ends of a range text "<low> to <high>", as CheckRange reads them: "." as
    /// decimal point (the older "," accepted), 0 for an end that is not a number.
    static void RangeEnds(const QString &range, double &low, double &high);
    /// Register number of a display reference: a reference <= 0 is returned unchanged, else
    /// reference modulo 10000, minus 1.
    static int RegisterOfReference(int reference);

    // --- changes ---------------------------------------------------------------------------

    /// Replaces field 1 of the line (the value of a merged line), other fields kept. A line
    /// with a single field gets the value appended. An index outside the table is logged.
    void SetValueAt(int index, const QString &text);
    /// SetValueAt on the register's line; nothing when unlisted.
    void SetValueOf(int reg, const QString &text);

    // --- loading -----------------------------------------------------------------------------

    /// Loads DefinitionFile alone into Lines (columns 0 to 4) and returns the line count. A
    /// missing file sets DefinitionLoaded false, logs "\r\nDevice definition file (<file>) not
    /// found!" (also kept in lastError()) and answers 0; Lines are then empty.
    int LoadDefinition();
    /// DefinitionFile := folder + IdentityFileName(model, version) + "r", then LoadDefinition.
    /// A model or version that is not a plain name loads nothing: Lines and DefinitionFile
    /// empty, DefinitionLoaded false, the reason in lastError() and the operations log, 0.
    int LoadDefinitionOf(const QString &folder, const QString &model, const QString &version);

    /// "<model> <version>": the name that definition ("r"), standard template (".stf") and
    /// table (".kct") files share. Model and version come from a device or a file, so both
    /// must be plain names (TextFile::isPlainName); otherwise the answer is empty and `error`
    /// says why.
    static QString IdentityFileName(const QString &model, const QString &version, QString *error = nullptr);

    // --- labels and units --------------------------------------------------------------------

    /// The report label of a register name; sets LabelUnitKind (empty when none).
    QString LabelOf(const QString &name);
    /// Unit text of a unit kind ("TPRO", "PACT", "PERCENT" ...) and code; the default for an
    /// unknown kind or a code outside the kind's table. Texts are windows-1252 compatible
    /// (degree, superscript two and three signs).
    static QString UnitLabel(const QString &unitKind, int unitCode, const QString &defaultText);
    /// Name of the register that holds the unit code of a unit kind ("UNIT_Tpro" for "TPRO");
    /// empty for fixed kinds and unknown ones.
    static QString UnitCodeRegister(const QString &unitKind);
    /// Whether the register name has a value label table (MODE_BASE, MODE_PV_SRC, MODE_FB_SRC,
    /// MODE_CMD_SRC, MODE_SOURCE, MODE_ACTION, MODE_TOTAL, SOFTCAM_ENB, LOC_FAIL_ACTION, FK).
    static bool HasValueLabels(const QString &name);
    /// The report's text for a coded register's value: the label of the code, "Value out of
    /// range!" for a code outside the table, the value text unchanged for other names.
    static QString ValueLabel(const QString &name, const QString &valueText);

    // --- range checks ------------------------------------------------------------------------
    // A type code whose second character is not "W" answers true and leaves the value alone.
    // Otherwise low and high are parsed from the range text (low: the text before the first
    // blank; high: from three characters after the start of "to"; unparsable text counts as 0);
    // a value within [low, high] answers true, any other value is replaced by low and the
    // answer is false. The float variant compares in single precision, the register's own:
    // a value at its own limit is within the range.

    static bool CheckRange(const QString &typeCode, const QString &range, qint16 &value);
    static bool CheckRange(const QString &typeCode, const QString &range, quint16 &value);
    static bool CheckRange(const QString &typeCode, const QString &range, float &value);
    /// Parses "<low> to <high>" strictly: false unless both ends are numbers (the data tests use
    /// it; CheckRange itself is lenient as described above).
    static bool ParseRange(const QString &range, double &low, double &high);

    // --- type code helpers -------------------------------------------------------------------

    /// Third character of the code (the type letter); a null QChar for a short code.
    static QChar TypeLetter(const QString &typeCode);
    /// Second character is "W".
    static bool IsWritable(const QString &typeCode);
    /// Value size in bytes from the fourth and fifth characters; 0 when not a number.
    static int ByteSize(const QString &typeCode);
    /// Registers the value occupies: ByteSize / 2.
    static int RegisterCount(const QString &typeCode);

    /// Reason of the last failed load (empty after a successful one).
    const QString &lastError() const { return m_lastError; }
    /// Reason the label file could not be read at creation (empty when it was read).
    const QString &labelLoadError() const { return m_labelLoadError; }

protected:
    /// Characters of a line the field look-ups read.
    static constexpr qsizetype kFieldReadLimit = 255;
    /// Field `column` of a line (only its first kFieldReadLimit characters are read).
    static QString field(const QString &line, int column);
    /// The first of columns 1 ... lastColumn that the field look-ups would read cut short (it
    /// reaches past kFieldReadLimit); -1 when every one of them is read whole.
    static int firstCutColumn(const QString &line, int lastColumn);
    /// Logs "<message>" CR "in TqnDeviceDef" CR "in <operation>" to the operations log.
    void logError(const QString &message, const char *operation) const;
    void loadLabels(const QString &path);

    QString m_lastError;
    QString m_labelLoadError;
    /// LabelOf's index: the first line of each name in Labels, for the Labels it was built from
    /// (a change of Labels detaches them from this copy, and the index is built again).
    QStringList m_labelIndexSource;
    QHash<QString, qsizetype> m_labelIndex;
};
