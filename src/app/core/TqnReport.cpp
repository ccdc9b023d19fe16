// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/TqnReport.h"

#include "device/ConfigValueText.h"
#include "device/VirtualRegisterMap.h"
#include "device/TqnDeviceDef.h"

#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

namespace {
using Align = ReportCell::Align;

// Compared with m_model to pick the tag register in TagText and to include the model-only sections
// of the configuration report.
const QString kNemorak3 = QStringLiteral("Nemorak 3");

// Positions of the configuration report, inches from the paper's left edge.
constexpr double kHeadingX = 1.25;
constexpr double kLabelX = 1.5;
constexpr double kValueX = 5.5;
// Labels start at kLabelX and are cut after this width, so they end by 4.5 in, clear of values
// anchored at kValueX.
constexpr double kLabelWidth = 3.0;

// Works like ReportCell::at, but also sets the units suffix that is drawn after the text.
ReportCell cell(const QString &text, double x, Align align = Align::Left, const QString &suffix = {}, double maxWidth = 0.0)
{
    ReportCell c;
    c.text = text;
    c.x = x;
    c.align = align;
    c.suffix = suffix;
    c.maxWidth = maxWidth;
    return c;
}

// keep becomes keepLines: the number of lines that must remain on a page for this line to start
// there.
ReportLine line(ReportLine::Kind kind, QList<ReportCell> cells = {}, int keep = 1)
{
    ReportLine l;
    l.kind = kind;
    l.cells = std::move(cells);
    l.keepLines = keep;
    return l;
}

// A format ending in f or e prints a fraction; registerLine uses this to choose decimal alignment.
bool isFloatFormat(const QString &format) { return format.endsWith(u'f') || format.endsWith(u'e'); }

/// The lines of one headed section; the heading is printed only when a register line follows.
class Section
{
public:
    explicit Section(QString heading) : m_heading(std::move(heading)) {}
    /// The heading starts a new page unless this many lines (itself included) fit below it.
    void keepWithHeading(int lines) { m_keep = lines; }
    void add(ReportLine l) { m_lines.append(std::move(l)); }
    // Emits nothing for a section without lines, so a model that lacks every register of a section
    // shows neither its heading nor its blanks. Otherwise it emits a blank, the heading, a blank,
    // then the lines.
    void addTo(QList<ReportLine> &out) const
    {
        if (m_lines.isEmpty())
            return;
        out.append(line(ReportLine::Kind::Blank));
        // a heading never stands alone at the foot of a page
        out.append(line(ReportLine::Kind::Bold, {cell(m_heading, kHeadingX)}, m_keep));
        out.append(line(ReportLine::Kind::Blank));
        out.append(m_lines);
    }

private:
    QString m_heading;
    QList<ReportLine> m_lines;
    // By default the heading needs room for itself, the blank under it and the first register
    // line.
    int m_keep = 3;
};
} // namespace

TqnReport::TqnReport(TqnDeviceDef &table, const QString &model) : m_table(table), m_model(model) {}

// Starts a pass over the table's rows in order; RegisterContents drives it together with Next and
// Eof. The unit-row cache is emptied, so unit rows are looked up afresh for this pass.
void TqnReport::First()
{
    m_unitRows.clear();
    m_row = 0;
    m_eof = m_table.Lines.isEmpty();
    if (!m_eof)
        loadRow(m_row);
}

// Past the last row Eof holds, and the fields keep the values of the last row loaded.
void TqnReport::Next()
{
    if (m_eof)
        return;
    ++m_row;
    m_eof = m_row >= m_table.Lines.size();
    if (!m_eof)
        loadRow(m_row);
}

// Loads the named row into the public fields. It answers false, leaving the fields as they were,
// when the table finds no row for the name.
bool TqnReport::FetchByName(const QString &name)
{
    const int row = m_table.IndexOfName(name);
    if (row < 0)
        return false;
    m_row = row;
    loadRow(row);
    // the alias "LOC_FAIL_ACTION" reads the row of "LOC_FAIL_RATE" under its own label and words
    if (name != m_table.GetNameByIndex(row)) {
        const QString raw = m_table.GetValue(row);
        Label = m_table.LabelOf(name);
        if (Label.isEmpty())
            Label = name;
        Value = TqnDeviceDef::HasValueLabels(name) ? TqnDeviceDef::ValueLabel(name, raw) : raw;
        Units.clear();
    }
    return true;
}

// Fills the public fields from one row: Number is the row's offset, and Address is the reference
// number derived from it.
void TqnReport::loadRow(int row)
{
    Number = m_table.GetOffSet(row);
    const QString type = m_table.GetDataType(row);
    IsNumeric = m_table.IsNumeric;
    // The first two characters of the data type are printed as the access column.
    Access = type.left(2);
    Address = m_table.ReferenceNumber(Number);
    Description = m_table.GetDescription(row);
    const QString name = m_table.GetNameByIndex(row);
    const QString raw = m_table.GetValue(row);
    Value = TqnDeviceDef::HasValueLabels(name) ? TqnDeviceDef::ValueLabel(name, raw) : raw;
    Label = m_table.LabelOf(name);
    const QString kind = m_table.LabelUnitKind;
    // A register without a label is shown under its own name.
    if (Label.isEmpty())
        Label = name;
    Units.clear();
    if (kind.isEmpty())
        return;
    const QString unitRegister = TqnDeviceDef::UnitCodeRegister(kind);
    // A unit kind with no code register has one fixed unit label, which is asked for with code 0.
    if (unitRegister.isEmpty()) {
        Units = TqnDeviceDef::UnitLabel(kind, 0, QString());
        return;
    }
    auto cached = m_unitRows.constFind(unitRegister);
    // Each unit code register's row is looked up once per pass, and a missing one is cached as a
    // negative row. Later rows of the same kind therefore never search the table again.
    if (cached == m_unitRows.cend())
        cached = m_unitRows.insert(unitRegister, m_table.IndexOfName(unitRegister));
    const int unitRow = *cached;
    if (unitRow < 0)
        return;
    bool ok = false;
    const int code = ConfigValueText::toInt(m_table.GetValue(unitRow), &ok);
    // A missing code register, or a code that does not parse as an integer, leaves Units empty.
    if (ok)
        Units = TqnDeviceDef::UnitLabel(kind, code, QString());
}

QString TqnReport::TagText() const
{
    // The tag comes from a register whose number depends on the model.
    const QString tag = m_table.GetValueOf(m_model == kNemorak3 ? 1266 : 616);
    // The table's text for an absent register prints as an empty tag.
    return tag == QStringLiteral("No Register") ? QString() : tag;
}

// Turns a map pointer's stored value into the register it addresses: the mapped number plus base.
// A mapped 5 with base 40001 gives "40006", and a negative mapped number prints as "-1".
QString TqnReport::PointerTarget(const QString &stored, int base) const
{
    const int number = VirtualRegisterMap::mapTarget(ConfigValueText::toInt(stored), m_model);
    return number < 0 ? QStringLiteral("-1") : QString::number(base + number);
}

// An empty format, or text that does not parse as a number, returns the text unchanged.
QString TqnReport::FormatValue(const QString &text, const QString &format)
{
    if (format.isEmpty())
        return text;
    bool ok = false;
    const double v = ConfigValueText::toFloat(text, &ok);
    if (!ok)
        return text;
    // %d is handled on its own because printf's %d cannot take a double. The value is rounded half
    // away from zero, so 2.5 prints 3 and -2.5 prints -3.
    if (format == u"%d")
        return QString::number(std::llround(v));
    // Any other format receives the double: "%1.2f" turns 3.14159 into "3.14".
    return QString::asprintf(format.toLatin1().constData(), v);
}

// Numeric text is reparsed and rewritten through fromFloat; text that is not a number comes back
// as it was.
QString TqnReport::SingleText(const QString &text)
{
    bool ok = false;
    const double v = ConfigValueText::toFloat(text, &ok);
    return ok ? ConfigValueText::fromFloat(v) : text;
}

// Adds one warning when the table reports a label-file error; the report is still built, with
// names standing in for labels.
void TqnReport::warnAboutLabels(ReportDocument &doc) const
{
    if (!m_table.labelLoadError().isEmpty())
        doc.warnings << QStringLiteral("The label file LabelFile.TXT could not be read (%1); the report shows register names in place of labels.")
                            .arg(m_table.labelLoadError());
}

ReportDocument TqnReport::ConfigurationReport()
{
    ReportDocument doc;
    doc.title = QStringLiteral("Configuration Report");
    doc.titlePointSize = 14;
    warnAboutLabels(doc);
    QList<ReportLine> &out = doc.lines;

    // One register line: the label, and the value with its units. A floating-point format puts
    // the value's decimal point at the value position, anything else its right end.
    auto registerLine = [&](const QString &name, const QString &format) -> std::optional<ReportLine> {
        // FetchByName fills Label, Value and Units. An unknown name drops the line, so a section
        // may end up empty and print nothing.
        if (!FetchByName(name))
            return std::nullopt;
        // A register with value words prints its word, never reformatted.
        const bool word = TqnDeviceDef::HasValueLabels(name);
        // a float register's value in scientific notation is its stored text ("0.05", not
        // "5.0000001e-02", the single-precision value's noise at eight digits)
        const bool single = TqnDeviceDef::TypeLetter(m_table.GetDataType(Row())) == u'F';
        const QString value = word ? Value : (single && format.endsWith(u'e') ? SingleText(Value) : FormatValue(Value, format));
        bool numeric = false;
        ConfigValueText::toFloat(value, &numeric);
        // "%1.2f" on "12" gives "12.00", which is numeric with a point, so it is decimal-aligned.
        // "%d" gives "12", which is right-aligned. A word that is not numeric ends at kValueX.
        const Align align = (numeric && value.contains(u'.') && (word || isFloatFormat(format))) ? Align::Decimal : Align::Right;
        return line(ReportLine::Kind::Plain, {cell(Label, kLabelX, Align::Left, {}, kLabelWidth), cell(value, kValueX, align, Units)});
    };
    // Every register of the section shares one format, and names with no row in the table are
    // skipped.
    auto section = [&](const QString &heading, const QStringList &names, const QString &format) {
        Section s(heading);
        for (const QString &name : names)
            if (auto l = registerLine(name, format))
                s.add(*l);
        s.addTo(out);
    };
    // Registers of one section in groups, each with its own format.
    auto sectionOf = [&](const QString &heading, const QList<std::pair<QStringList, QString>> &groups) {
        Section s(heading);
        for (const auto &[names, format] : groups)
            for (const QString &name : names)
                if (auto l = registerLine(name, format))
                    s.add(*l);
        s.addTo(out);
    };
    const QString f2 = QStringLiteral("%1.2f");

    // An empty format prints each stored text as it is.
    section(QStringLiteral("System Information"),
            {"TAG_NO", "SERIAL_NO", "TRIM_NUMBER", "TRIM_CHAR", "TRIM_TYPE", "PRESS_CLASS", "VALVE_MODEL", "FLOW_DIR",
             "BODY_SIZE", "BODY_MAT", "PACK_STYLE", "PACKING", "GASKET_MAT", "ACT_SIZE", "SPRING", "SPRING_TYPE",
             "AIR_ACTION", "ELEC_SER_NUM", "EPROM_VER", "VER_NUM", "SENSOR_RAT", "SENSOR_DRWN", "P1_SER_NUM",
             "P2_SER_NUM", "P1_CAL_DATE", "P2_CAL_DATE", "MISC_DATA1", "MISC_DATA2"},
            QString());
    section(QStringLiteral("Operating Mode"),
            {"MODE_BASE", "MODE_PV_SRC", "MODE_CMD_SRC", "MODE_SOURCE", "MODE_FB_SRC", "MODE_ACTION", "MODE_TOTAL", "SOFTCAM_ENB"},
            QString());
    sectionOf(QStringLiteral("Fluid Parameters"),
              {{{"FLUID_NAME"}, QString()},
               {{"P_CRIT", "T_CRIT", "FK", "M", "ATON_A", "ATON_B", "ATON_C", "VISC_A", "VISC_B", "FUDGE_FACT_Q", "FUDGE_FACT_W"}, f2}});

    const QList<std::pair<QString, QString>> calibrations = {
        {QStringLiteral("Positioner I/P calibration"), QStringLiteral("dac1")},
        {QStringLiteral("Position sensor calibration"), QStringLiteral("posn")},
        {QStringLiteral("Actuator top pressure calibration"), QStringLiteral("Ptop")},
        {QStringLiteral("Actuator bottom pressure calibration"), QStringLiteral("Pbot")},
        {QStringLiteral("Thermocouple calibration"), QStringLiteral("Tpro")},
        {QStringLiteral("P1 pressure calibration"), QStringLiteral("P1")},
        {QStringLiteral("P2 pressure calibration"), QStringLiteral("P2")},
        {QStringLiteral("4-20 mA process output calibration"), QStringLiteral("dac2")},
        {QStringLiteral("4-20 mA command input calibration"), QStringLiteral("cmd")},
        {QStringLiteral("4-20 mA auxiliary input calibration"), QStringLiteral("aux")},
    };
    // Each calibration becomes its own section, with the low and high values rounded to integers
    // and the span given four decimals. The thermocouple's low register uses MIN_ where the others
    // use ZERO_: "MIN_Tpro" but "ZERO_dac1".
    for (const auto &[heading, suffix] : calibrations) {
        const QString low = (suffix == u"Tpro" ? QStringLiteral("MIN_") : QStringLiteral("ZERO_")) + suffix;
        sectionOf(heading, {{{low, QStringLiteral("MAX_") + suffix}, QStringLiteral("%d")},
                            {{QStringLiteral("SPAN_") + suffix}, QStringLiteral("%1.4f")}});
    }
    section(QStringLiteral("Miscellaneous pressure data"), {"SUPPLY_PRESS", "P_ATMOS"}, f2);

    section(QStringLiteral("PID gain parameters"), {"PROP_GAIN", "INT_TIME", "DER_TIME"}, f2);
    section(QStringLiteral("Process maximums"),
            {"FS_PV_FLOW_Q", "FS_PV_FLOW_W", "FS_PV_P1", "FS_PV_P2", "FS_PV_DP", "FS_PV_TEMP", "OFF_PV_TEMP", "FS_PV_AUX"}, f2);
    section(QStringLiteral("Air loss parameters"), {"TRIP_PRESS", "LOP_HOLD_TIME", "LOP_FAIL_RATE"}, f2);
    section(QStringLiteral("Command loss parameters"), {"LOC_HOLD_TIME", "LOC_FAIL_ACTION", "LOC_FAIL_RATE"}, f2);
    section(QStringLiteral("Positioner alarm data"), {"POS_ERR_MAX", "POS_CMD_CHG"}, f2);
    section(QStringLiteral("Setpoint alarm data"), {"SP_ERR_MAX", "SP_CMD_CHG"}, f2);
    section(QStringLiteral("Stroke soft limits"), {"SLMT_MAX", "SLMT_MIN"}, f2);

    // These four sections appear only for the model in kNemorak3.
    const bool nemorak3 = m_model == kNemorak3;
    if (nemorak3) {
        section(QStringLiteral("Travel limits"), {"PALERT_MAX", "PALERT_MIN"}, f2);
        section(QStringLiteral("Position cutoff"), {"MIN_CUTOFF_LO", "MIN_CUTOFF_HI"}, f2);
        section(QStringLiteral("Travel accumulator alert data"), {"TRAVEL_ACC", "TRAVEL_DB", "TRAVEL_LIMIT"}, f2);
        section(QStringLiteral("Cycle counter alert data"), {"CYCLE_COUNT", "CYCLE_DB", "CYCLE_LIMIT"}, f2);
    }
    // The configuration part ends here, and the logger settings start a new page.
    out.append(line(ReportLine::Kind::PageBreak));

    sectionOf(QStringLiteral("Data logger settings"), {{{"real_time"}, QString()}, {{"LOGGER_RATE"}, QStringLiteral("%d")}});
    section(QStringLiteral("Signature acquisition settings"), {"RAMP_RATE", "STEP_TIME", "SIGN_START", "SIGN_STOP"}, f2);
    section(QStringLiteral("Valve stroke length"), {"MECH_STROKE"}, f2);

    {
        // the integer scalers: one row per scaled quantity, minimum and maximum side by side
        constexpr double kMinX = 3.75;
        constexpr double kMaxX = 5.5;
        const QList<std::tuple<QString, QString, QString>> scalers = {
            {QStringLiteral("Liquid flow"), QStringLiteral("SCL_MIN_flow_q"), QStringLiteral("SCL_MAX_flow_q")},
            {QStringLiteral("Gas flow"), QStringLiteral("SCL_MIN_flow_w"), QStringLiteral("SCL_MAX_flow_w")},
            {QStringLiteral("Upstream pressure"), QString(), QStringLiteral("SCL_MAX_P1_isa")},
            {QStringLiteral("Downstream pressure"), QString(), QStringLiteral("SCL_MAX_P2_isa")},
            {QStringLiteral("Differential pressure"), QString(), QStringLiteral("SCL_MAX_dP_isa")},
            {QStringLiteral("Temperature"), QStringLiteral("SCL_MIN_Tpro"), QStringLiteral("SCL_MAX_Tpro")},
            {QStringLiteral("Auxiliary input"), QString(), QStringLiteral("SCL_MAX_aux")},
        };
        // Each row shows the caption at the label position, then the values decimal-aligned at
        // kMinX and kMaxX. A quantity with only a maximum leaves the minimum column empty.
        Section s(QStringLiteral("Integer scalers"));
        bool titles = false;
        for (const auto &[caption, minName, maxName] : scalers) {
            QList<ReportCell> cells{cell(caption, kLabelX)};
            if (!minName.isEmpty() && FetchByName(minName))
                cells << cell(FormatValue(Value, f2), kMinX, Align::Decimal);
            if (FetchByName(maxName))
                cells << cell(FormatValue(Value, f2), kMaxX, Align::Decimal);
            // Only the caption is left when neither register exists, so the row is dropped.
            if (cells.size() == 1)
                continue;
            if (!titles) {
                // The column titles go in once, before the first row that has values. Each title
                // ends 0.2 in past its column's decimal point, and keepLines 2 keeps the titles
                // with that row.
                s.add(line(ReportLine::Kind::Bold, {cell(QStringLiteral("Minimum"), kMinX + 0.2, Align::Right),
                                                    cell(QStringLiteral("Maximum"), kMaxX + 0.2, Align::Right)}, 2));
                titles = true;
            }
            s.add(line(ReportLine::Kind::Plain, cells));
        }
        s.addTo(out);
    }

    const QString e7 = QStringLiteral("%1.7e");
    const QStringList geometry = {"A1", "A2", "B1", "B2", "C1", "C2", "D1", "D2", "E1", "E2", "BREAK"};
    const QList<std::pair<QString, QString>> coefficientPages = {
        {QStringLiteral("Cv Coefficients"), QStringLiteral("CV_")},
        {QStringLiteral("Liquid dP Coefficients"), QStringLiteral("DP_")},
        {QStringLiteral("Fl Coefficients"), QStringLiteral("FL_")},
        {QStringLiteral("Xt Coefficients"), QStringLiteral("XT_")},
    };
    // Each coefficient family prefixes the same eleven geometry names, from "CV_A1" to "CV_BREAK".
    // A float register formatted with e prints its stored text through SingleText.
    for (const auto &[heading, prefix] : coefficientPages) {
        QStringList names;
        for (const QString &g : geometry)
            names << prefix + g;
        section(heading, names, e7);
    }
    section(QStringLiteral("Gas dP Coefficients"), {"GAS_A1", "GAS_A2"}, e7);

    // The virtual register maps: pointer k, k + 16, k + 32 and k + 48 on line k.
    auto map = [&](const QString &heading, const QString &prefix, int base) {
        Section s(heading);
        const double columns[4] = {1.5, 3.0, 4.5, 6.0};
        // For k = 3 the line holds pointers 3, 19, 35 and 51, one per column. An absent pointer
        // leaves its column empty, and a line with no pointers is dropped.
        for (int k = 1; k <= 16; ++k) {
            QList<ReportCell> cells;
            for (int c = 0; c < 4; ++c) {
                if (!FetchByName(prefix + QString::number(k + 16 * c)))
                    continue;
                // Each entry reads as the pointer's own address, then the register it points to.
                cells << cell(QStringLiteral("%1 > %2").arg(Address).arg(PointerTarget(Value, base)), columns[c]);
            }
            if (!cells.isEmpty())
                s.add(line(ReportLine::Kind::Plain, cells));
        }
        s.addTo(out);
    };
    map(QStringLiteral("Map register pointing to holding register"), QStringLiteral("IARRAY_ptr_"), 40001);
    // For every model but the one in kNemorak3, the floating point map starts its own page.
    if (!nemorak3)
        out.append(line(ReportLine::Kind::PageBreak));
    map(QStringLiteral("Map register pointing to floating point register"), QStringLiteral("FARRAY_ptr_"), 70001);

    {
        Section s(QStringLiteral("Environmental"));
        if (auto l = registerLine(QStringLiteral("operation_time"), f2))
            s.add(*l);
        const QList<std::pair<QString, QString>> extremes = {
            {QStringLiteral("LO_TAMB_TIME"), QStringLiteral("ABS_LO_Tamb")},
            {QStringLiteral("HI_TAMB_TIME"), QStringLiteral("ABS_HI_Tamb")},
            {QStringLiteral("LO_TPRO_TIME"), QStringLiteral("ABS_LO_Tpro")},
            {QStringLiteral("HI_TPRO_TIME"), QStringLiteral("ABS_HI_Tpro")},
        };
        for (const auto &[timeName, valueName] : extremes) {
            // An extreme whose value register is missing is skipped, and its time with it.
            auto l = registerLine(valueName, f2);
            if (!l)
                continue;
            // the operating time at which the extreme occurred
            if (FetchByName(timeName))
                l->cells << cell(FormatValue(Value, f2), 7.0, Align::Decimal, TqnDeviceDef::UnitLabel(QStringLiteral("HOUR"), 0, QString()));
            s.add(*l);
        }
        s.addTo(out);
    }

    {
        constexpr double kInputX = 3.5;
        constexpr double kOutputX = 5.2;
        constexpr double kPointOffset = 0.45; // the decimal points stand under the column titles
        Section s(QStringLiteral("Characterization"));
        bool titles = false;
        // Covers curve points 0 to 20, 21 rows at most. Each row sets its input and output values
        // decimal-aligned 0.45 in right of the column titles' starts.
        for (int i = 0; i <= 20; ++i) {
            QList<ReportCell> cells;
            if (FetchByName(QStringLiteral("CURVEx") + QString::number(i)))
                cells << cell(FormatValue(Value, f2), kInputX + kPointOffset, Align::Decimal);
            if (FetchByName(QStringLiteral("CURVEy") + QString::number(i)))
                cells << cell(FormatValue(Value, f2), kOutputX + kPointOffset, Align::Decimal);
            if (cells.isEmpty())
                continue;
            if (!titles) {
                s.add(line(ReportLine::Kind::Bold, {cell(QStringLiteral("Input (X)"), kInputX), cell(QStringLiteral("Output (Y)"), kOutputX)}, 2));
                titles = true;
            }
            s.add(line(ReportLine::Kind::Plain, cells));
        }
        // the table is short enough to stay on one page: heading, blank, titles and rows
        s.keepWithHeading(2 + 1 + 21);
        s.addTo(out);
    }
    return doc;
}

ReportDocument TqnReport::RegisterContents()
{
    ReportDocument doc;
    doc.title = QStringLiteral("Register Contents");
    doc.titlePointSize = 12;
    warnAboutLabels(doc);
    // The tag line, two blanks and the column titles repeat under the title on every page, so body
    // rows need no repeating table heading.
    doc.pageHeader << line(ReportLine::Kind::Bold, {cell(QStringLiteral("TAG: ") + TagText(), 0, Align::Center)})
                   << line(ReportLine::Kind::Blank) << line(ReportLine::Kind::Blank)
                   << line(ReportLine::Kind::Bold, {cell(QStringLiteral("Register"), 1.05), cell(QStringLiteral("Offset"), 1.8),
                                                    cell(QStringLiteral("Accesss"), 2.5), cell(QStringLiteral("Description"), 3.25),
                                                    cell(QStringLiteral("Value"), 6.75)});
    for (First(); !Eof(); Next()) {
        // Rows whose description contains "Void" are left out.
        if (Description.contains(QStringLiteral("Void")))
            continue;
        // The stored text is used rather than Value, so value words never replace the number in
        // this report.
        QString value = m_table.GetValue(Row());
        ReportCell valueCell;
        if (IsNumeric) {
            // a single-precision register carries about seven significant digits; the table's
            // longer text of the same value would run off an A4 page
            if (TqnDeviceDef::TypeLetter(m_table.GetDataType(Row())) == u'F')
                value = SingleText(value);
            // Numbers stand with their decimal point at 7.25 in, half an inch right of where the
            // Value title starts.
            valueCell = cell(value, 7.25, Align::Decimal);
        } else {
            // Text values start under the Value title and are cut at 1.4 in.
            valueCell = cell(value, 6.75, Align::Left, {}, 1.4);
        }
        // keepLines 3 on every row means a row starts a new page once fewer than three body lines
        // remain.
        doc.lines << line(ReportLine::Kind::Plain,
                          {cell(QString::number(Address), 1.05), cell(QString::number(Number), 1.8), cell(Access, 2.5),
                           cell(Description, 3.25, Align::Left, {}, 3.4), valueCell},
                          3);
    }
    return doc;
}
