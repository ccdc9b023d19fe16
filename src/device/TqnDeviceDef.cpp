// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/TqnDeviceDef.h"

#include "foundation/Globals.h"
#include "foundation/TextFile.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"
#include "foundation/UnitCommon.h"
#include "foundation/ValueText.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kNoRegister = QStringLiteral("No Register");
const QString kLocFailAction = QStringLiteral("LOC_FAIL_ACTION");
const QString kLocFailRate = QStringLiteral("LOC_FAIL_RATE");

// Numbers in definition and table files use "." as decimal point (older files: ","). Only
// finite numbers count: "nan" or "inf" in a file is no number.
bool parseNumber(const QString &text, double &value)
{
    value = 0.0;
    if (ValueText::toDouble(text, value) && std::isfinite(value))
        return true;
    value = 0.0;
    return false;
}

double lenientNumber(const QString &text)
{
    double v = 0.0;
    return parseNumber(text, v) ? v : 0.0;
}

// Low and high ends of a range text as CheckRange reads them.
void rangeEnds(const QString &range, double &low, double &high)
{
    const qsizetype blank = range.indexOf(u' ');
    low = lenientNumber(blank < 0 ? range : range.left(blank));
    const qsizetype to = range.indexOf(QStringLiteral("to"));
    QString highText = to < 0 ? QString() : range.mid(to + 3).trimmed();
    double v = 0.0;
    if (!parseNumber(highText, v)) {
        const qsizetype b = highText.indexOf(u' ');
        if (b > 0)
            parseNumber(highText.left(b), v);
    }
    high = v;
}

bool inRange(double value, const QString &range, double &low)
{
    double high = 0.0;
    rangeEnds(range, low, high);
    return value >= low && value <= high;
}

const QString kDeg = QString(QChar(0xB0));
const QString kSq = QString(QChar(0xB2));
const QString kCube = QString(QChar(0xB3));

QString lookupCode(const QList<QPair<int, QString>> &table, int code, const QString &def)
{
    for (const auto &e : table) {
        if (e.first == code)
            return e.second;
    }
    return def;
}

const QList<QPair<int, QString>> &pressureTable()
{
    static const QList<QPair<int, QString>> t = {
        {40, QStringLiteral("psig")},          {41, QStringLiteral("psia")},
        {42, QStringLiteral("kPa g")},         {43, QStringLiteral("kPa a")},
        {44, QStringLiteral("kg/cm") + kSq + QStringLiteral(" g")},
        {45, QStringLiteral("kg/cm") + kSq + QStringLiteral(" a")},
        {46, QStringLiteral("bar g")},         {47, QStringLiteral("bar a")}};
    return t;
}

const QList<QPair<int, QString>> *codeTable(const QString &kind)
{
    static const QList<QPair<int, QString>> flowQ = {
        {1, QStringLiteral("US gpm")}, {2, QStringLiteral("l/m")},    {3, QStringLiteral("lbs/hr")},
        {4, QStringLiteral("kg/hr")},  {5, QStringLiteral("m") + kCube + QStringLiteral("/hr")},
        {6, QStringLiteral("bbl/d")},  {7, QStringLiteral("UK gpm")}};
    static const QList<QPair<int, QString>> flowTQ = {
        {1, QStringLiteral("US gal.")}, {2, QStringLiteral("liters")}, {3, QStringLiteral("lbs")},
        {4, QStringLiteral("kgs")},     {5, QStringLiteral("m") + kCube},
        {6, QStringLiteral("bbls")},    {7, QStringLiteral("UK gal.")}};
    static const QList<QPair<int, QString>> flowW = {
        {20, QStringLiteral("lbs/hr")}, {21, QStringLiteral("kg/hr")}, {22, QStringLiteral("scfh")},
        {23, QStringLiteral("mscfd")},  {24, QStringLiteral("scfm")},  {25, QStringLiteral("scmh")}};
    static const QList<QPair<int, QString>> flowTW = {
        {20, QStringLiteral("lbs")}, {21, QStringLiteral("kgs")}, {22, QStringLiteral("scf")},
        {23, QStringLiteral("mscf")}, {24, QStringLiteral("scf")}, {25, QStringLiteral("scm")}};
    static const QList<QPair<int, QString>> patmos = {
        {40, QStringLiteral("psi a")}, {41, QStringLiteral("mm Hg")}, {42, QStringLiteral("bar a")},
        {43, QStringLiteral("kPa a")}, {44, QStringLiteral("kg/cm") + kSq + QStringLiteral(" a")}};
    static const QList<QPair<int, QString>> tpro = {{60, kDeg + QStringLiteral("C")},
                                                    {61, kDeg + QStringLiteral("F")},
                                                    {62, kDeg + QStringLiteral("R")},
                                                    {63, QStringLiteral("K")}};
    static const QList<QPair<int, QString>> stroke = {
        {70, QStringLiteral("%")}, {71, QStringLiteral("in.")}, {72, QStringLiteral("mm")},
        {73, QStringLiteral("cm")}, {74, kDeg + QStringLiteral(" Angle")}};
    if (kind == u"FLOWQ")
        return &flowQ;
    if (kind == u"FLOWTQ")
        return &flowTQ;
    if (kind == u"FLOWW")
        return &flowW;
    if (kind == u"FLOWTW")
        return &flowTW;
    if (kind == u"PACT" || kind == u"PPRO")
        return &pressureTable();
    if (kind == u"PATMOS")
        return &patmos;
    if (kind == u"TPRO")
        return &tpro;
    if (kind == u"STROKE")
        return &stroke;
    return nullptr;
}

QString fixedUnit(const QString &kind, bool &found)
{
    found = true;
    if (kind == u"DEGF")
        return kDeg + QStringLiteral("F");
    if (kind == u"INCHES")
        return QStringLiteral("inches");
    if (kind == u"PERCMINUTE")
        return QStringLiteral("%/min");
    if (kind == u"SECONDS")
        return QStringLiteral("sec.");
    if (kind == u"HOUR")
        return QStringLiteral("hrs.");
    if (kind == u"MINUTES")
        return QStringLiteral("min.");
    if (kind == u"REPMINUTE")
        return QStringLiteral("rep./min.");
    if (kind == u"PERCENT")
        return QStringLiteral("%");
    found = false;
    return {};
}

const QList<QPair<int, QString>> *valueTable(const QString &name)
{
    static const QList<QPair<int, QString>> base = {
        {0, QStringLiteral("Test")}, {1, QStringLiteral("Manual")}, {2, QStringLiteral("Automatic")}};
    static const QList<QPair<int, QString>> pv = {{0, QStringLiteral("none")},
                                                  {1, QStringLiteral("Liquid flow")},
                                                  {2, QStringLiteral("Upstream pressure")},
                                                  {3, QStringLiteral("Downstream pressure")},
                                                  {4, QStringLiteral("delta Pressure")},
                                                  {5, QStringLiteral("Temperature")},
                                                  {6, QStringLiteral("Gas flow")},
                                                  {7, QStringLiteral("Auxiliary 4-20 mA")}};
    static const QList<QPair<int, QString>> fb = [] {
        QList<QPair<int, QString>> t = pv;
        t[0].second = QStringLiteral("Position");
        return t;
    }();
    static const QList<QPair<int, QString>> cmd = {
        {0, QStringLiteral("Analog")}, {1, QStringLiteral("Digital")}, {2, QStringLiteral("Remote")}};
    static const QList<QPair<int, QString>> source = {
        {0, QStringLiteral("Modbus")}, {1, QStringLiteral("Discrete")}, {2, QStringLiteral("Remote")}};
    static const QList<QPair<int, QString>> action = {{0, QStringLiteral("Reverse acting")},
                                                      {1, QStringLiteral("Direct acting")}};
    static const QList<QPair<int, QString>> total = {{0, QStringLiteral("Liquid flow")},
                                                     {1, QStringLiteral("Gas flow")}};
    if (name == u"MODE_BASE")
        return &base;
    if (name == u"MODE_PV_SRC")
        return &pv;
    if (name == u"MODE_FB_SRC")
        return &fb;
    if (name == u"MODE_CMD_SRC")
        return &cmd;
    if (name == u"MODE_SOURCE")
        return &source;
    if (name == u"MODE_ACTION")
        return &action;
    if (name == u"MODE_TOTAL")
        return &total;
    return nullptr;
}

} // namespace

TqnRegisterError::TqnRegisterError(int reg)
    : std::runtime_error("Register " + std::to_string(reg) + " is not in the device definition")
    , Register(reg)
{
}

TqnDeviceDef::TqnDeviceDef()
{
    if (Pellorin)
        loadLabels(Pellorin->ProgramFolder + QStringLiteral("LabelFile.TXT"));
    else
        m_labelLoadError = QStringLiteral("No application context: LabelFile.TXT not loaded");
}

TqnDeviceDef::TqnDeviceDef(const QString &labelFilePath)
{
    if (!labelFilePath.isEmpty())
        loadLabels(labelFilePath);
}

TqnDeviceDef::~TqnDeviceDef() = default;

void TqnDeviceDef::loadLabels(const QString &path)
{
    QString error;
    if (!TextFile::readLines(path, Labels, &error)) {
        Labels.clear();
        m_labelLoadError = error.isEmpty() ? QStringLiteral("Cannot open ") + path : error;
    }
}

QString TqnDeviceDef::field(const QString &line, int column)
{
    return ExtractField(line.left(kFieldReadLimit), u'\t', column);
}

int TqnDeviceDef::firstCutColumn(const QString &line, int lastColumn)
{
    if (line.size() <= kFieldReadLimit)
        return -1;
    for (int column = 1; column <= lastColumn; ++column) {
        if (field(line, column) != ExtractField(line, u'\t', column))
            return column;
    }
    return -1;
}

void TqnDeviceDef::logError(const QString &message, const char *operation) const
{
    if (NotificationLog) {
        NotificationLog->AddEntry(message + QStringLiteral("\r\nin TqnDeviceDef\r\nin ")
                                  + QString::fromLatin1(operation));
    }
}

// --- look-ups by index ----------------------------------------------------------------------

#define TQN_INDEX_GUARD(op)                                                                    \
    if (index < 0 || index >= Lines.size()) {                                                  \
        logError(QStringLiteral("List index out of bounds (%1)").arg(index), op);              \
        return {};                                                                             \
    }

QString TqnDeviceDef::GetValue(int index) const
{
    TQN_INDEX_GUARD("GetValue")
    return field(Lines.at(index), ValueColumn);
}

int TqnDeviceDef::GetOffSet(int index) const
{
    if (index < 0 || index >= Lines.size())
        return -1;
    return SafeStrToInt(field(Lines.at(index), 0));
}

QString TqnDeviceDef::GetDataType(int index)
{
    IsNumeric = false;
    TQN_INDEX_GUARD("GetDataType")
    const QString code = field(Lines.at(index), TypeColumn);
    const QChar t = TypeLetter(code);
    IsNumeric = t == u'I' || t == u'W' || t == u'P' || t == u'F';
    return code;
}

QString TqnDeviceDef::GetDescription(int index) const
{
    TQN_INDEX_GUARD("GetDescription")
    return field(Lines.at(index), DescriptionColumn);
}

QString TqnDeviceDef::GetRange(int index) const
{
    TQN_INDEX_GUARD("GetRange")
    return field(Lines.at(index), RangeColumn);
}

QString TqnDeviceDef::GetNameByIndex(int index) const
{
    TQN_INDEX_GUARD("GetNameByIndex")
    return field(Lines.at(index), NameColumn);
}

#undef TQN_INDEX_GUARD

// --- look-ups by register or name -----------------------------------------------------------

int TqnDeviceDef::IndexOfRegister(int reg) const
{
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const QString &line = Lines.at(i);
        const qsizetype tab = line.indexOf(u'\t');
        bool ok = false;
        const int n = QStringView(line).left(tab < 0 ? line.size() : tab).trimmed().toInt(&ok);
        if (ok && n == reg)
            return static_cast<int>(i);
    }
    return -1;
}

int TqnDeviceDef::RequireIndexOfRegister(int reg) const
{
    const int i = IndexOfRegister(reg);
    if (i < 0)
        throw TqnRegisterError(reg);
    return i;
}

int TqnDeviceDef::IndexOfName(const QString &name) const
{
    const QString &key = name == kLocFailAction ? kLocFailRate : name;
    if (key.isEmpty())
        return -1;
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        if (field(Lines.at(i), NameColumn) == key)
            return static_cast<int>(i);
    }
    return -1;
}

QString TqnDeviceDef::GetValueOf(int reg) const
{
    const int i = IndexOfRegister(reg);
    return i < 0 ? kNoRegister : GetValue(i);
}

QString TqnDeviceDef::GetDataTypeOf(int reg) const
{
    const int i = IndexOfRegister(reg);
    return i < 0 ? QString() : field(Lines.at(i), TypeColumn);
}

QString TqnDeviceDef::GetRangeOf(int reg) const
{
    const int i = IndexOfRegister(reg);
    return i < 0 ? QString() : field(Lines.at(i), RangeColumn);
}

QString TqnDeviceDef::GetDescriptionOf(int reg) const
{
    const int i = IndexOfRegister(reg);
    return i < 0 ? QString() : field(Lines.at(i), DescriptionColumn);
}

QString TqnDeviceDef::GetNameOf(int reg) const
{
    const int i = IndexOfRegister(reg);
    return i < 0 ? QString() : field(Lines.at(i), NameColumn);
}

int TqnDeviceDef::FindRegister(const QString &name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? -1 : GetOffSet(i);
}

bool TqnDeviceDef::HasName(const QString &name) const
{
    if (name.isEmpty())
        return false;
    for (const QString &line : Lines) {
        if (field(line, NameColumn) == name)
            return true;
    }
    return false;
}

int TqnDeviceDef::ReferenceNumber(int reg) const
{
    const int i = IndexOfRegister(reg);
    if (i < 0)
        return 0;
    const QString code = field(Lines.at(i), TypeColumn);
    const QChar t = TypeLetter(code);
    if (t == u'I' || t == u'W' || t == u'P') {
        const QChar access = code.size() > 1 ? code.at(1) : QChar();
        if (access == u'O')
            return reg + 30001;
        if (access == u'W')
            return reg + 40001;
        return 0;
    }
    if (t == u'F')
        return reg + 70001;
    return reg + 50001;
}

QString TqnDeviceDef::ReferenceNumberOf(const QString &name) const
{
    const int reg = FindRegister(name);
    return QString::number(reg < 0 ? 0 : ReferenceNumber(reg));
}

void TqnDeviceDef::RangeEnds(const QString &range, double &low, double &high)
{
    rangeEnds(range, low, high);
}

int TqnDeviceDef::RegisterOfReference(int reference)
{
    if (reference <= 0)
        return reference;
    return reference % 10000 - 1;
}

// --- changes ----------------------------------------------------------------------------------

void TqnDeviceDef::SetValueAt(int index, const QString &text)
{
    if (index < 0 || index >= Lines.size()) {
        logError(QStringLiteral("List index out of bounds (%1)").arg(index), "SetValueAt");
        return;
    }
    // A value never carries the table's separators.
    QString value = text;
    value.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    QString &line = Lines[index];
    const qsizetype first = line.indexOf(u'\t');
    if (first < 0) {
        line += u'\t' + value;
        return;
    }
    const qsizetype second = line.indexOf(u'\t', first + 1);
    if (second < 0)
        line = line.left(first + 1) + value;
    else
        line = line.left(first + 1) + value + line.mid(second);
}

void TqnDeviceDef::SetValueOf(int reg, const QString &text)
{
    const int i = IndexOfRegister(reg);
    if (i >= 0)
        SetValueAt(i, text);
}

// --- loading ----------------------------------------------------------------------------------

int TqnDeviceDef::LoadDefinition()
{
    ValueColumn = 0;
    NameColumn = 1;
    TypeColumn = 2;
    RangeColumn = 3;
    DescriptionColumn = 4;
    Lines.clear();
    LineCount = 0;
    m_lastError.clear();
    QStringList lines;
    if (!QFileInfo(DefinitionFile).isFile() || !TextFile::readLines(DefinitionFile, lines)) {
        DefinitionLoaded = false;
        m_lastError = QStringLiteral("\r\nDevice definition file (") + DefinitionFile
                      + QStringLiteral(") not found!");
        logError(m_lastError.mid(2), "LoadDefinition");
        return 0;
    }
    for (const QString &line : std::as_const(lines)) {
        if (!line.trimmed().isEmpty())
            Lines.append(line);
    }
    DefinitionLoaded = true;
    LineCount = static_cast<quint16>(std::min<qsizetype>(Lines.size(), 65535));
    return LineCount;
}

int TqnDeviceDef::LoadDefinitionOf(const QString &folder, const QString &model, const QString &version)
{
    QString error;
    const QString name = IdentityFileName(model, version, &error);
    if (name.isEmpty()) {
        Lines.clear();
        LineCount = 0;
        DefinitionLoaded = false;
        DefinitionFile.clear();
        m_lastError = QStringLiteral("\r\n") + error;
        logError(error, "LoadDefinition");
        return 0;
    }
    DefinitionFile = folder + name + u'r';
    return LoadDefinition();
}

QString TqnDeviceDef::IdentityFileName(const QString &model, const QString &version, QString *error)
{
    if (TextFile::isPlainName(model) && TextFile::isPlainName(version))
        return model + u' ' + version;
    if (error) {
        *error = QStringLiteral("The model \"%1\" and version \"%2\" cannot name a device file: only plain "
                                "names are accepted (no path separator, \"..\", \":\" or control character)")
                     .arg(TextFile::oneLine(model), TextFile::oneLine(version));
    }
    return {};
}

// --- labels and units -------------------------------------------------------------------------

QString TqnDeviceDef::LabelOf(const QString &name)
{
    LabelUnitKind.clear();
    if (name == kLocFailAction)
        return QStringLiteral("Ramp action");
    static const char *const kUnlabelled[] = {"IARRAY_ptr_",  "FARRAY_ptr_",  "LO_TAMB_TIME",
                                              "HI_TAMB_TIME", "LO_TPRO_TIME", "HI_TPRO_TIME"};
    for (const char *part : kUnlabelled) {
        if (name.contains(QLatin1String(part)))
            return {};
    }
    const QString key = name.toUpper();
    // a report asks for every register's label: look names up in an index, not line by line
    if (!m_labelIndexSource.isSharedWith(Labels) || m_labelIndexSource.size() != Labels.size()) {
        m_labelIndex.clear();
        for (qsizetype i = Labels.size() - 1; i >= 0; --i)
            m_labelIndex.insert(ExtractField(Labels.at(i), u',', 0), i); // the first line of a name wins
        m_labelIndexSource = Labels;
    }
    const auto found = m_labelIndex.constFind(key);
    if (found == m_labelIndex.cend())
        return {};
    const QString &line = Labels.at(*found);
    QString label = ExtractField(line, u',', 1);
    LabelUnitKind = ExtractField(line, u'\t', 2).trimmed();
    return label;
}

QString TqnDeviceDef::UnitLabel(const QString &unitKind, int unitCode, const QString &defaultText)
{
    if (const auto *table = codeTable(unitKind))
        return lookupCode(*table, unitCode, defaultText);
    bool found = false;
    const QString text = fixedUnit(unitKind, found);
    return found ? text : defaultText;
}

QString TqnDeviceDef::UnitCodeRegister(const QString &unitKind)
{
    if (unitKind == u"FLOWQ")
        return QStringLiteral("UNIT_flow_q");
    if (unitKind == u"FLOWW")
        return QStringLiteral("UNIT_flow_w");
    if (unitKind == u"PACT")
        return QStringLiteral("UNIT_Pact");
    if (unitKind == u"PPRO")
        return QStringLiteral("UNIT_Ppro");
    if (unitKind == u"PATMOS")
        return QStringLiteral("UNIT_Patmos");
    if (unitKind == u"TPRO")
        return QStringLiteral("UNIT_Tpro");
    if (unitKind == u"STROKE")
        return QStringLiteral("UNIT_stroke");
    return {};
}

bool TqnDeviceDef::HasValueLabels(const QString &name)
{
    return valueTable(name) || name == u"SOFTCAM_ENB" || name == kLocFailAction || name == u"FK";
}

QString TqnDeviceDef::ValueLabel(const QString &name, const QString &valueText)
{
    const QString outOfRange = QStringLiteral("Value out of range!");
    double v = 0.0;
    const bool ok = parseNumber(valueText, v) || valueText.trimmed() == u"0";
    if (name == u"FK")
        return QString::asprintf("%1.2f", (ok ? v : 0.0) * 1.4);
    if (name == kLocFailAction)
        return (ok ? v : 0.0) >= 0 ? QStringLiteral("Open") : QStringLiteral("Close");
    if (name == u"SOFTCAM_ENB")
        return ok && v != 0.0 ? QStringLiteral("ON") : QStringLiteral("OFF");
    const auto *table = valueTable(name);
    if (!table)
        return valueText;
    // Only a whole number an int holds can be a code (8.1e10 is none, and no int either).
    if (!ok || v != std::floor(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return outOfRange;
    return lookupCode(*table, static_cast<int>(v), outOfRange);
}

// --- range checks -----------------------------------------------------------------------------

bool TqnDeviceDef::CheckRange(const QString &typeCode, const QString &range, qint16 &value)
{
    if (!IsWritable(typeCode))
        return true;
    double low = 0.0;
    if (inRange(value, range, low))
        return true;
    value = static_cast<qint16>(std::clamp(std::trunc(low), -32768.0, 32767.0));
    return false;
}

bool TqnDeviceDef::CheckRange(const QString &typeCode, const QString &range, quint16 &value)
{
    if (!IsWritable(typeCode))
        return true;
    double low = 0.0;
    if (inRange(value, range, low))
        return true;
    value = static_cast<quint16>(std::clamp(std::trunc(low), 0.0, 65535.0));
    return false;
}

bool TqnDeviceDef::CheckRange(const QString &typeCode, const QString &range, float &value)
{
    if (!IsWritable(typeCode))
        return true;
    double low = 0.0;
    double high = 0.0;
    rangeEnds(range, low, high);
    // Compared in the register's own precision: the limits as the device stores them, so a
    // value at its own limit ("0.00001", "0.1") is within the range. A limit beyond the largest
    // single is that largest single (no conversion out of range).
    constexpr double kLargest = std::numeric_limits<float>::max();
    const float lowSingle = static_cast<float>(std::clamp(low, -kLargest, kLargest));
    const float highSingle = static_cast<float>(std::clamp(high, -kLargest, kLargest));
    if (!std::isnan(value) && value >= lowSingle && value <= highSingle)
        return true;
    value = lowSingle;
    return false;
}

bool TqnDeviceDef::ParseRange(const QString &range, double &low, double &high)
{
    const QStringList parts = range.split(u' ');
    if (parts.size() != 3 || parts.at(1) != u"to")
        return false;
    bool okLow = false;
    bool okHigh = false;
    okLow = parseNumber(parts.at(0), low);
    okHigh = parseNumber(parts.at(2), high);
    return okLow && okHigh && low <= high;
}

// --- type code helpers ------------------------------------------------------------------------

QChar TqnDeviceDef::TypeLetter(const QString &typeCode)
{
    return typeCode.size() > 2 ? typeCode.at(2) : QChar();
}

bool TqnDeviceDef::IsWritable(const QString &typeCode)
{
    return typeCode.size() > 1 && typeCode.at(1) == u'W';
}

int TqnDeviceDef::ByteSize(const QString &typeCode)
{
    bool ok = false;
    const int n = typeCode.mid(3, 2).toInt(&ok);
    return ok ? n : 0;
}

int TqnDeviceDef::RegisterCount(const QString &typeCode) { return ByteSize(typeCode) / 2; }
