// SPDX-License-Identifier: GPL-2.0-or-later
// Checks of the shipped register map: every installed model and version, loaded through the
// same loader the configurator and the simulator use.
#include "device/TqnDeviceCfg.h"

#include "InstallTree.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

struct ModelVersion
{
    const char *model;
    const char *version;
    const char *key; // II, 3, NT, NTJ
};

const ModelVersion kInstalled[] = {
    {"Nemorak II", "02.14", "II"},   {"Nemorak 3", "03.20", "3"},     {"Nemorak NT", "01.08", "NT"},
    {"Nemorak NTJ", "01.02", "NTJ"}, {"Nemorak NTJ", "00.21", "NTJ"},
};

// Registers the screens, calibrations, uploads and reports use: name, models, type letter and
// access ("W" writable, "O" read-only).
struct Expected
{
    const char *names;  // blank-separated
    const char *models; // "all" or keys
    char type;
    char access;
};

const Expected kExpected[] = {
    {"ABS_HI_Tamb ABS_HI_Tpro ABS_LO_Tamb ABS_LO_Tpro operation_time cv dP_isa eng_posn eng_SP eng_PV "
     "eng_aux eng_Tpro fl flow_q flow_w FLW_TOT_TIME FLW_TOTAL_Q FLW_TOTAL_W FLW_TOTALIZER P1_isa "
     "P2_isa Pbot_user Ptop_user units_aux units_PV units_SP xt z HI_TAMB_TIME LO_TAMB_TIME "
     "HI_TPRO_TIME LO_TPRO_TIME", "all", 'F', 'O'},
    {"alarm_source hrdwre_status sensor_status alert_status adc_Tpro my_addr sign_blk_cnt "
     "logger_blk_cnt sign_load_flg sign_start_flg dac_chan1 dac_chan2 NORM_DIG_CMD NORM_DIG_SP "
     "rtc_read_flg rtc_write_flg rst_total_flg scaler_set_flg packet_number", "all", 'W', 'O'},
    {"adc_P1 adc_P2 adc_cmd adc_aux logger_load_flg packet_ttl_in", "all", 'I', 'O'},
    {"ALARM_MASK MODE_ACMD MODE_ACTION MODE_AIR MODE_BASE MODE_CMD_SRC MODE_FB_SRC MODE_PV_SRC "
     "MODE_SOURCE MODE_TOTAL PORT_ACCESS RMT_RFS_RATE LOGGER_RATE TIME_BASE UNIT_flow_q UNIT_flow_w "
     "UNIT_Pact UNIT_Patmos UNIT_Ppro UNIT_Tpro MIN_Tpro MAX_Tpro ZERO_dac1 MAX_dac1 ZERO_dac2 "
     "MAX_dac2 PROP_GAIN INT_TIME DER_TIME", "all", 'W', 'W'},
    {"LOC_HOLD_TIME LOP_HOLD_TIME MAX_aux MAX_cmd MAX_P1 MAX_P2 ZERO_aux ZERO_cmd ZERO_P1 ZERO_P2 "
     "FLW_ptr_dPvlv FLW_ptr_FFq FLW_ptr_FFw FLW_ptr_gf FLW_ptr_M FLW_ptr_P1vlv FLW_ptr_P2vlv "
     "FLW_ptr_Tpro FB17_ptr_in1 FB17_ptr_in10", "all", 'I', 'W'},
    {"ATON_A ATON_B ATON_C FK G_FB M P_CRIT T_CRIT T_REF VISC_A VISC_B FUDGE_FACT_Q FUDGE_FACT_W "
     "FS_AUX OFF_AUX FS_FB_AUX FS_FB_DP FS_FB_FLOW_Q FS_FB_FLOW_W FS_FB_P1 FS_FB_P2 FS_FB_POS "
     "FS_FB_TEMP OFF_FB_AUX OFF_FB_DP OFF_FB_FLOW_Q OFF_FB_FLOW_W OFF_FB_P1 OFF_FB_P2 OFF_FB_POS "
     "OFF_FB_TEMP FS_PV_AUX FS_PV_DP FS_PV_FLOW_Q FS_PV_FLOW_W FS_PV_P1 FS_PV_P2 FS_PV_TEMP "
     "OFF_PV_TEMP OFFSET_Tpro LOC_FAIL_RATE LOP_FAIL_RATE MECH_STROKE P_ATMOS POS_CMD_CHG "
     "POS_ERR_MAX SP_CMD_CHG SP_ERR_MAX RAMP_RATE remote_cmd REMOTE_MODE SCL_MAX_aux SCL_MAX_dP_isa "
     "SCL_MAX_flow_q SCL_MAX_flow_w SCL_MAX_P1_isa SCL_MAX_P2_isa SCL_MAX_Tpro SCL_MIN_aux "
     "SCL_MIN_dP_isa SCL_MIN_flow_q SCL_MIN_flow_w SCL_MIN_P1_isa SCL_MIN_P2_isa SCL_MIN_Tpro "
     "SIGN_START SIGN_STOP SLMT_MAX SLMT_MIN SPAN_aux SPAN_cmd SPAN_dac1 SPAN_dac2 SPAN_P1 SPAN_P2 "
     "SPAN_Pbot SPAN_posn SPAN_Ptop SPAN_Tpro STEP_TIME SUPPLY_PRESS TRIP_PRESS USER_FLW_FACT "
     "CV_A1 CV_BREAK DP_E2 FL_C1 XT_BREAK GAS_A1 GAS_A2", "all", 'F', 'W'},
    {"ACT_SIZE AIR_ACTION BODY_MAT BODY_SIZE ELEC_SER_NUM EPROM_VER FLOW_DIR FLUID_NAME GASKET_MAT "
     "MISC_DATA1 MISC_DATA2 P1_CAL_DATE P1_SER_NUM P2_CAL_DATE P2_SER_NUM PACK_STYLE PACKING "
     "PRESS_CLASS SENSOR_DRWN SENSOR_RAT SERIAL_NO SPRING SPRING_TYPE TAG_NO TRIM_CHAR TRIM_NUMBER "
     "TRIM_TYPE USER_TEXT1 USER_TEXT4 USER_TEXT5 USER_TEXT11 USR_FLW_STR USR_TOT_STR VALVE_MODEL",
     "all", 'S', 'W'},
    {"DEVICE_TYPE VER_NUM MISC_DATA3 real_time packet_rltime", "all", 'S', 'O'},
    {"packet_time packet_Ptop", "all", 'F', 'O'},
    {"adc_posn adc_Ptop adc_Pbot", "3 NTJ", 'W', 'O'},
    {"adc_posn adc_Ptop adc_Pbot", "II NT", 'I', 'O'},
    {"ZERO_posn MAX_posn ZERO_Ptop MAX_Ptop ZERO_Pbot MAX_Pbot", "3 NTJ", 'W', 'W'},
    {"ZERO_posn MAX_posn ZERO_Ptop MAX_Ptop ZERO_Pbot MAX_Pbot", "II NT", 'I', 'W'},
    {"AO1_PTR PULSE_PTR LCD_ptr_row1 LCD_ptr_row2 IARRAY_ptr_1 IARRAY_ptr_64 FARRAY_ptr_1 "
     "FARRAY_ptr_64", "II 3", 'I', 'W'},
    {"GAIN_BASIC GAIN_STATIC GAIN_ERROR LCD_MODE PSWORD_ENABLE", "II 3", 'W', 'W'},
    {"FS_AO1 OFF_AO1 FS_PULSE OFF_PULSE PULSE_RATE", "II 3", 'F', 'W'},
    {"PASSWORD", "II 3", 'S', 'W'},
    {"calibration_reg", "II 3", 'W', 'O'},
    {"NULL_OFFSET", "II 3", 'I', 'O'},
    {"eng_posner", "II 3", 'F', 'O'},
    {"eng_dac1", "NT NTJ", 'F', 'O'},
    {"XDUCER_TYPE", "II NT NTJ", 'W', 'W'},
    {"POSNER_SAT", "II", 'F', 'W'},
    {"AGA8_Methane AGA8_CO AGA8_Ar CURVEx0 CURVEx20 CURVEy0 CURVEy20 CYCLE_DB CYCLE_LIMIT "
     "MIN_CUTOFF_HI MIN_CUTOFF_LO PALERT_MAX PALERT_MIN STRK_RATE_CLOSE STRK_RATE_OPEN TRAVEL_DB "
     "TRAVEL_LIMIT VRLockPct VRUnLockPct", "3", 'F', 'W'},
    {"AGA8_ENABLE ALERT_MASK AUTO_TUNE_ENABLE SOFTCAM_ENB TLOG_PCNT TLOG_RATE TUNE_SW_POSITION",
     "3", 'W', 'W'},
    {"vireolaEnabled", "3", 'I', 'W'},
    {"AGA8_TBLINDEX UNIT_stroke rst_cycle_flg rst_travel_flg rst_tlog_buf_flg tlog_blk_cnt", "3", 'W', 'O'},
    {"tlog_load_flg", "3", 'I', 'O'},
    {"AGA8ARRAY_1 CYCLE_COUNT TRAVEL_ACC", "3", 'F', 'O'},
    {"ACT_CAL_DATE POSN_CAL_DATE", "3", 'S', 'O'},
    {"Tpro_CAL_DATE", "3", 'S', 'W'},
};

// Registers the configuration report prints with a label (all models, then Nemorak 3 only).
const char *const kReportNames =
    "TAG_NO SERIAL_NO TRIM_NUMBER TRIM_CHAR TRIM_TYPE PRESS_CLASS VALVE_MODEL FLOW_DIR BODY_SIZE "
    "BODY_MAT PACK_STYLE PACKING GASKET_MAT ACT_SIZE SPRING SPRING_TYPE AIR_ACTION ELEC_SER_NUM "
    "EPROM_VER VER_NUM SENSOR_RAT SENSOR_DRWN P1_SER_NUM P2_SER_NUM P1_CAL_DATE P2_CAL_DATE "
    "MISC_DATA1 MISC_DATA2 MODE_BASE MODE_PV_SRC MODE_CMD_SRC MODE_SOURCE MODE_FB_SRC MODE_ACTION "
    "MODE_TOTAL FLUID_NAME P_CRIT T_CRIT FK M ATON_A ATON_B ATON_C VISC_A VISC_B FUDGE_FACT_Q "
    "FUDGE_FACT_W ZERO_dac1 MAX_dac1 SPAN_dac1 ZERO_posn MAX_posn SPAN_posn ZERO_Ptop MAX_Ptop "
    "SPAN_Ptop ZERO_Pbot MAX_Pbot SPAN_Pbot MIN_Tpro MAX_Tpro SPAN_Tpro ZERO_P1 MAX_P1 SPAN_P1 "
    "ZERO_P2 MAX_P2 SPAN_P2 ZERO_dac2 MAX_dac2 SPAN_dac2 ZERO_cmd MAX_cmd SPAN_cmd ZERO_aux "
    "MAX_aux SPAN_aux SUPPLY_PRESS P_ATMOS PROP_GAIN INT_TIME DER_TIME FS_PV_FLOW_Q FS_PV_FLOW_W "
    "FS_PV_P1 FS_PV_P2 FS_PV_DP FS_PV_TEMP OFF_PV_TEMP FS_PV_AUX TRIP_PRESS LOP_HOLD_TIME "
    "LOP_FAIL_RATE LOC_HOLD_TIME LOC_FAIL_ACTION LOC_FAIL_RATE POS_ERR_MAX POS_CMD_CHG SP_ERR_MAX "
    "SP_CMD_CHG SLMT_MAX SLMT_MIN real_time LOGGER_RATE RAMP_RATE STEP_TIME SIGN_START SIGN_STOP "
    "MECH_STROKE SCL_MIN_flow_q SCL_MAX_flow_q SCL_MIN_flow_w SCL_MAX_flow_w SCL_MAX_P1_isa "
    "SCL_MAX_P2_isa SCL_MAX_dP_isa SCL_MIN_Tpro SCL_MAX_Tpro SCL_MAX_aux CV_A1 CV_A2 CV_B1 CV_B2 "
    "CV_C1 CV_C2 CV_D1 CV_D2 CV_E1 CV_E2 CV_BREAK DP_A1 DP_BREAK FL_A1 FL_BREAK XT_A1 XT_BREAK "
    "GAS_A1 GAS_A2 operation_time ABS_LO_Tamb ABS_HI_Tamb ABS_LO_Tpro ABS_HI_Tpro";
const char *const kReportNames3 =
    "PALERT_MAX PALERT_MIN MIN_CUTOFF_LO MIN_CUTOFF_HI TRAVEL_ACC TRAVEL_DB TRAVEL_LIMIT CYCLE_COUNT "
    "CYCLE_DB CYCLE_LIMIT SOFTCAM_ENB";

QStringList words(const char *text) { return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts); }

class RegisterMap : public ::testing::TestWithParam<ModelVersion>
{
protected:
    void SetUp() override
    {
        cfg.SetFolders(tree.path(QStringLiteral("Definitions/")), tree.path(QStringLiteral("Templates/Standard/")));
        loaded = cfg.LoadStandardTemplate(QString::fromLatin1(GetParam().model), QString::fromLatin1(GetParam().version));
    }
    bool is3() const { return QByteArray(GetParam().key) == "3"; }
    InstallTree tree;
    TqnDeviceCfg cfg{tree.path(QStringLiteral("Bin/LabelFile.TXT"))};
    int loaded = 0;
};

} // namespace

TEST_P(RegisterMap, TemplateAndDefinitionMergeCompletely)
{
    ASSERT_GT(loaded, 0) << cfg.lastError().toStdString();
    EXPECT_TRUE(cfg.DefinitionLoaded);
    EXPECT_EQ(cfg.Model, QString::fromLatin1(GetParam().model));
    EXPECT_EQ(cfg.Version, QString::fromLatin1(GetParam().version));
    // Every template row has a definition line (six fields), and the definition has no extra line.
    TqnDeviceDef def(QString{});
    def.DefinitionFile = cfg.DefinitionFile;
    EXPECT_EQ(def.LoadDefinition(), cfg.Lines.size());
    for (const QString &line : std::as_const(cfg.Lines)) {
        EXPECT_EQ(line.count(u'\t'), 5) << line.toStdString();
    }
    // Identity registers and their texts.
    const int tagReg = is3() ? 1266 : 616;
    EXPECT_EQ(cfg.FindRegister(QStringLiteral("TAG_NO")), tagReg);
    EXPECT_EQ(cfg.FindRegister(QStringLiteral("VER_NUM")), is3() ? 1250 : 600);
    EXPECT_EQ(cfg.FindRegister(QStringLiteral("DEVICE_TYPE")), is3() ? 1354 : 704);
    for (int reg : {600, 616, 704})
        EXPECT_EQ(cfg.GetDataTypeOf(reg), QString::fromLatin1(is3() ? "ROS16" : (reg == 616 ? "RWS16" : "ROS16")));
    EXPECT_EQ(cfg.GetValueOf(704), QString::fromLatin1(GetParam().model));
    if (is3()) {
        EXPECT_TRUE(cfg.GetValueOf(1354).contains(QStringLiteral("Nemo")));
        EXPECT_EQ(cfg.GetValueOf(600), cfg.GetValueOf(1250));
        EXPECT_EQ(cfg.GetValueOf(616), cfg.GetValueOf(1266));
    } else {
        for (int reg : {1250, 1266, 1354}) {
            EXPECT_EQ(cfg.IndexOfRegister(reg), -1) << reg;
        }
    }
    // Numbers other files and screens rely on.
    EXPECT_EQ(cfg.FindRegister(QStringLiteral("UNIT_Ppro")), 30);
    EXPECT_EQ(cfg.FindRegister(QStringLiteral("UNIT_flow_q")), 31);
    EXPECT_EQ(cfg.FindRegister(QStringLiteral("UNIT_flow_w")), 32);
    EXPECT_EQ(cfg.FindRegister(QStringLiteral("UNIT_Tpro")), 34);
    EXPECT_EQ(cfg.FindRegister(QStringLiteral("REMOTE_MODE")), 548);
    EXPECT_EQ(cfg.ReferenceNumber(0), 30001);
    EXPECT_EQ(TqnDeviceDef::TypeLetter(cfg.GetDataTypeOf(is3() ? 350 : 200)), u'F');
    EXPECT_EQ(cfg.FindRegister(QStringLiteral("LOC_FAIL_ACTION")), cfg.FindRegister(QStringLiteral("LOC_FAIL_RATE")));
    EXPECT_FALSE(cfg.HasName(QStringLiteral("LOC_FAIL_ACTION")));
}

TEST_P(RegisterMap, NamedRegistersHaveTheirTypeAndAccess)
{
    ASSERT_GT(loaded, 0);
    const QString key = QString::fromLatin1(GetParam().key);
    for (const Expected &e : kExpected) {
        const QStringList models = words(e.models);
        const bool applies = models.contains(QStringLiteral("all")) || models.contains(key);
        for (const QString &name : words(e.names)) {
            SCOPED_TRACE(name.toStdString());
            const int reg = cfg.FindRegister(name);
            if (!applies) {
                // Models the text leaves out of a feature lack its registers, unless another
                // row lists them for this model.
                bool elsewhere = false;
                for (const Expected &o : kExpected) {
                    const QStringList om = words(o.models);
                    if ((om.contains(QStringLiteral("all")) || om.contains(key)) && words(o.names).contains(name))
                        elsewhere = true;
                }
                if (!elsewhere) {
                    EXPECT_EQ(reg, -1) << "not a register of " << GetParam().model;
                }
                continue;
            }
            ASSERT_GE(reg, 0) << "missing from " << GetParam().model;
            const QString code = cfg.GetDataTypeOf(reg);
            EXPECT_EQ(TqnDeviceDef::TypeLetter(code), QChar::fromLatin1(e.type)) << code.toStdString();
            EXPECT_EQ(code.at(1), QChar::fromLatin1(e.access)) << code.toStdString();
        }
    }
}

TEST_P(RegisterMap, SpansNeverOverlapAndStayInTheImage)
{
    ASSERT_GT(loaded, 0);
    int end = -1;
    QString previous;
    QSet<QString> names;
    int voids = 0;
    for (int i = 0; i < cfg.Lines.size(); ++i) {
        const int reg = cfg.GetOffSet(i);
        const QString name = cfg.GetNameByIndex(i);
        const QString code = cfg.GetDataType(i);
        SCOPED_TRACE(name.toStdString());
        EXPECT_GT(reg, end) << "overlaps " << previous.toStdString();
        EXPECT_FALSE(names.contains(name));
        names.insert(name);
        const QChar t = TqnDeviceDef::TypeLetter(code);
        const int count = TqnDeviceDef::RegisterCount(code);
        EXPECT_EQ(code.size(), 5);
        EXPECT_TRUE(code.startsWith(QStringLiteral("RW")) || code.startsWith(QStringLiteral("RO")));
        if (t == u'I' || t == u'W' || t == u'P') {
            EXPECT_EQ(count, 1);
        } else if (t == u'F') {
            EXPECT_EQ(count % 2, 0);
        } else {
            EXPECT_TRUE(count == 8 || count == 16);
        }
        end = reg + count - 1;
        previous = name;
        EXPECT_LE(end, 9998);
        if (!is3() && name != u"packet_time" && name != u"packet_Ptop") {
            EXPECT_LT(end, 1024) << "beyond the older file image";
        }
        if (cfg.GetDescription(i).contains(QStringLiteral("Void")))
            ++voids;
    }
    EXPECT_GE(voids, 10) << "spare rows for the register report to skip";
    // The AGA8 composition is one block of 21 singles.
    if (is3()) {
        const int methane = cfg.FindRegister(QStringLiteral("AGA8_Methane"));
        EXPECT_EQ(cfg.FindRegister(QStringLiteral("AGA8_Ar")), methane + 36);
        EXPECT_EQ(cfg.FindRegister(QStringLiteral("AGA8_CO")), methane + 40);
    }
}

TEST_P(RegisterMap, WritableNumbersHaveRangesAndTemplateValuesInThem)
{
    ASSERT_GT(loaded, 0);
    for (int i = 0; i < cfg.Lines.size(); ++i) {
        const QString code = cfg.GetDataType(i);
        const QString name = cfg.GetNameByIndex(i);
        if (!cfg.IsNumeric || !TqnDeviceDef::IsWritable(code))
            continue;
        SCOPED_TRACE(name.toStdString());
        const QString range = cfg.GetRange(i);
        double low = 0, high = 0;
        ASSERT_TRUE(TqnDeviceDef::ParseRange(range, low, high)) << range.toStdString();
        const QString value = cfg.GetValue(i);
        bool ok = false;
        const QChar t = TqnDeviceDef::TypeLetter(code);
        if (t == u'F') {
            float f = value.toFloat(&ok);
            ASSERT_TRUE(ok) << value.toStdString();
            EXPECT_TRUE(TqnDeviceDef::CheckRange(code, range, f)) << value.toStdString();
        } else if (t == u'I') {
            qint16 v = static_cast<qint16>(value.toShort(&ok));
            ASSERT_TRUE(ok) << value.toStdString();
            EXPECT_TRUE(TqnDeviceDef::CheckRange(code, range, v)) << value.toStdString();
        } else {
            quint16 v = value.toUShort(&ok);
            ASSERT_TRUE(ok) << value.toStdString();
            EXPECT_TRUE(TqnDeviceDef::CheckRange(code, range, v)) << value.toStdString();
        }
    }
}

TEST_P(RegisterMap, UnitCodesAndReportLabels)
{
    ASSERT_GT(loaded, 0);
    struct Unit { const char *name; const char *kind; };
    for (const Unit u : {Unit{"UNIT_flow_q", "FLOWQ"}, Unit{"UNIT_flow_w", "FLOWW"}, Unit{"UNIT_Ppro", "PPRO"},
                         Unit{"UNIT_Pact", "PACT"}, Unit{"UNIT_Patmos", "PATMOS"}, Unit{"UNIT_Tpro", "TPRO"},
                         Unit{"UNIT_stroke", "STROKE"}}) {
        const int reg = cfg.FindRegister(QString::fromLatin1(u.name));
        if (reg < 0 && QByteArray(u.name) == "UNIT_stroke" && !is3())
            continue;
        ASSERT_GE(reg, 0) << u.name;
        EXPECT_FALSE(TqnDeviceDef::UnitLabel(QString::fromLatin1(u.kind), cfg.GetValueOf(reg).toInt(), {}).isEmpty())
            << u.name << " = " << cfg.GetValueOf(reg).toStdString();
    }
    QStringList report = words(kReportNames);
    if (is3())
        report += words(kReportNames3);
    for (const QString &name : std::as_const(report)) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_GE(cfg.FindRegister(name), 0) << "the report prints it";
        EXPECT_FALSE(cfg.LabelOf(name).isEmpty()) << "needs a LabelFile.TXT line";
    }
    // Every unit kind named by a label line is one the report can turn into text.
    for (const QString &line : std::as_const(cfg.Labels)) {
        const QString kind = line.section(u'\t', 2, 2).trimmed();
        if (kind.isEmpty())
            continue;
        const bool fixedKind = TqnDeviceDef::UnitLabel(kind, -99, QStringLiteral("?")) != u"?";
        EXPECT_TRUE(fixedKind || !TqnDeviceDef::UnitCodeRegister(kind).isEmpty()) << line.toStdString();
    }
    // Coded registers hold a code their value table knows.
    for (const char *name : {"MODE_BASE", "MODE_PV_SRC", "MODE_FB_SRC", "MODE_CMD_SRC", "MODE_SOURCE", "MODE_ACTION", "MODE_TOTAL"}) {
        const QString value = cfg.GetValueOf(cfg.FindRegister(QString::fromLatin1(name)));
        EXPECT_NE(TqnDeviceDef::ValueLabel(QString::fromLatin1(name), value), QStringLiteral("Value out of range!")) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Installed, RegisterMap, ::testing::ValuesIn(kInstalled),
                         [](const ::testing::TestParamInfo<ModelVersion> &info) {
                             std::string n = std::string(info.param.model) + "_" + info.param.version;
                             for (char &c : n)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });
