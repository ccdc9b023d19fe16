// SPDX-License-Identifier: GPL-2.0-or-later
// The process behind the simulated valve: Manual, Automatic and Test modes, and the agreement
// between raw counts and engineering values that the calibration screens rely on.
#include "diagnostics/core/StepResponseMetrics.h"
#include "foundation/TqnSignature.h"
#include "simulator/RegisterMemory.h"
#include "simulator/ValveModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
struct Init
{
    const char *name;
    char type;
    const char *value;
};

// Calibration constants as a calibrated valve holds them (position 2000 ... 62000 counts,
// ports and process pressures about 0.01 psi per count, temperature 0.22 deg F per count).
const Init kMap[] = {
    {"MODE_BASE", 'W', "1"}, {"MODE_CMD_SRC", 'W', "1"}, {"MODE_PV_SRC", 'W', "3"}, {"MODE_ACTION", 'W', "0"},
    {"MODE_AIR", 'W', "0"}, {"NORM_DIG_CMD", 'W', "1000"}, {"NORM_DIG_SP", 'W', "1000"},
    {"PROP_GAIN", 'F', "50"}, {"INT_TIME", 'F', "10"}, {"DER_TIME", 'F', "0"}, {"FS_PV_P2", 'F', "100"},
    {"ZERO_posn", 'W', "2000"}, {"SPAN_posn", 'F', "0.0016666667"}, {"adc_posn", 'W', "0"}, {"eng_posn", 'F', "0"},
    {"eng_posner", 'F', "0"},
    {"SUPPLY_PRESS", 'F', "60"}, {"P_ATMOS", 'F', "14.7"}, {"UNIT_Pact", 'W', "40"}, {"UNIT_Ppro", 'W', "40"},
    {"UNIT_Tpro", 'W', "61"},
    {"ZERO_Ptop", 'I', "400"}, {"SPAN_Ptop", 'F', "0.0125"}, {"adc_Ptop", 'I', "0"}, {"Ptop_user", 'F', "0"},
    {"ZERO_Pbot", 'I', "420"}, {"SPAN_Pbot", 'F', "0.0126"}, {"adc_Pbot", 'I', "0"}, {"Pbot_user", 'F', "0"},
    {"ZERO_P1", 'I', "50"}, {"SPAN_P1", 'F', "0.00716846"}, {"adc_P1", 'I', "0"}, {"P1_isa", 'F', "0"},
    {"ZERO_P2", 'I', "500"}, {"SPAN_P2", 'F', "0.00740741"}, {"adc_P2", 'I', "0"}, {"P2_isa", 'F', "0"},
    {"dP_isa", 'F', "0"},
    {"MIN_Tpro", 'W', "1135"}, {"SPAN_Tpro", 'F', "0.223714"}, {"OFFSET_Tpro", 'F', "32"}, {"adc_Tpro", 'W', "0"},
    {"eng_Tpro", 'F', "0"},
    {"ZERO_dac1", 'W', "10922"}, {"MAX_dac1", 'W', "54612"}, {"dac_chan1", 'W', "0"},
    {"CYCLE_COUNT", 'F', "0"}, {"TRAVEL_ACC", 'F', "0"},
    {"flow_q", 'F', "0"}, {"eng_PV", 'F', "0"}, {"eng_SP", 'F', "0"}, {"units_PV", 'F', "0"}, {"units_SP", 'F', "0"},
    {"ZERO_cmd", 'I', "1470"}, {"SPAN_cmd", 'F', "0.0169205"}, {"adc_cmd", 'I', "0"},
};

class ValveModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quint16 n = 0;
        for (const Init &i : kMap) {
            SimRegister r;
            r.name = QString::fromLatin1(i.name);
            r.type = QChar::fromLatin1(i.type);
            r.number = n;
            r.words = i.type == 'F' ? 2 : 1;
            n = static_cast<quint16>(n + r.words);
            ASSERT_TRUE(memory.addRegister(r, QString::fromLatin1(i.value)));
        }
        model.setNoise(0);
        model.reset();
    }
    double v(const char *name) const { return memory.number(QString::fromLatin1(name)); }
    void set(const char *name, double value) { memory.setNumber(QString::fromLatin1(name), value); }

    RegisterMemory memory;
    ValveModel model{memory};
};
} // namespace

TEST_F(ValveModelTest, ManualPositionFollowsTheDigitalCommandWithALag)
{
    set("NORM_DIG_CMD", std::round((75 + 12.5) * 80)); // 75 %
    model.step(0.5);
    EXPECT_GT(v("eng_posn"), 10.0);
    EXPECT_LT(v("eng_posn"), 60.0) << "the valve does not jump";
    model.step(10);
    EXPECT_NEAR(v("eng_posn"), 75.0, 0.2);
    EXPECT_NEAR(v("eng_posner"), 75.0, 1e-3);
    // The code 0 shuts the valve, 9999 opens it fully.
    set("NORM_DIG_CMD", 0);
    model.step(15);
    EXPECT_NEAR(v("eng_posn"), 0.0, 0.2);
    set("NORM_DIG_CMD", 9999);
    model.step(15);
    EXPECT_NEAR(v("eng_posn"), 100.0, 0.2);
}

// A step test sampled from the model as the acquisition samples it (every 0.1 s, command and
// position): the response figures are finite and ordered, the lag settles within the step.
TEST_F(ValveModelTest, StepSignatureGivesPlausibleResponseFigures)
{
    for (const double noise : {0.0, 1.0}) {
        SCOPED_TRACE(noise);
        model.setNoise(noise);
        TqnSignature signature;
        signature.SetTestFlags(1);
        const double commands[] = {20, 40, 70, 50};
        double t = 0;
        for (const double command : commands) {
            set("NORM_DIG_CMD", std::round((command + 12.5) * 80));
            for (int i = 0; i < 120; ++i, t += 0.1) {
                model.step(0.1);
                TSignaturePoint &p = signature.AddPoint();
                p.Values[TSignaturePoint::Time] = float(t);
                p.Values[TSignaturePoint::Cmd] = float(command);
                p.Values[TSignaturePoint::Pos] = float(v("eng_posn"));
            }
        }
        const QList<StepMetrics> steps = StepResponseMetrics::steps(signature);
        ASSERT_EQ(steps.size(), 3);
        for (const StepMetrics &m : steps) {
            EXPECT_GE(m.deadTime, 0.0);
            EXPECT_LT(m.deadTime, m.t63);
            EXPECT_LT(m.t63, m.t86);
            EXPECT_LT(m.t86, 12.0);
            EXPECT_LT(m.overshoot, 5.0);
            EXPECT_GE(m.settlingTime, m.t86);
            EXPECT_LT(m.settlingTime, 12.0);
        }
        EXPECT_NEAR(steps[1].size, 30.0, 0.01);
        EXPECT_NEAR(steps[2].size, -20.0, 0.01);
    }
}

TEST_F(ValveModelTest, EngineeringValuesAgreeWithCountsThroughTheCalibration)
{
    model.setNoise(1);
    set("NORM_DIG_CMD", std::round((40 + 12.5) * 80));
    const struct { int pressureUnit; int temperatureUnit; } units[] = {{40, 61}, {41, 60}, {46, 63}, {43, 62}};
    for (const auto &u : units) {
        SCOPED_TRACE(testing::Message() << "units " << u.pressureUnit << "/" << u.temperatureUnit);
        set("UNIT_Ppro", u.pressureUnit);
        set("UNIT_Pact", u.pressureUnit);
        set("UNIT_Tpro", u.temperatureUnit);
        model.step(3);
        const double atm = v("P_ATMOS");
        EXPECT_NEAR(v("eng_posn"), (v("adc_posn") - v("ZERO_posn")) * v("SPAN_posn"), 1e-4);
        EXPECT_NEAR(v("Ptop_user"), ValveModel::pressureFromPsig((v("adc_Ptop") - v("ZERO_Ptop")) * v("SPAN_Ptop"), u.pressureUnit, atm), 1e-3);
        EXPECT_NEAR(v("Pbot_user"), ValveModel::pressureFromPsig((v("adc_Pbot") - v("ZERO_Pbot")) * v("SPAN_Pbot"), u.pressureUnit, atm), 1e-3);
        EXPECT_NEAR(v("P1_isa"), ValveModel::pressureFromPsig((v("adc_P1") - v("ZERO_P1")) * v("SPAN_P1"), u.pressureUnit, atm), 1e-3);
        EXPECT_NEAR(v("P2_isa"), ValveModel::pressureFromPsig((v("adc_P2") - v("ZERO_P2")) * v("SPAN_P2"), u.pressureUnit, atm), 1e-3);
        EXPECT_NEAR(v("dP_isa"), v("P1_isa") - v("P2_isa"), 1e-3);
        const double f = (v("adc_Tpro") - v("MIN_Tpro")) * v("SPAN_Tpro") + v("OFFSET_Tpro");
        EXPECT_NEAR(v("eng_Tpro"), ValveModel::temperatureFromF(f, u.temperatureUnit), 1e-3);
        EXPECT_NEAR(f, 70.0, 0.5) << "process temperature";
    }
    // Port pressures stay within the supply and move with the position (air to open).
    const double topAt40 = (v("adc_Ptop") - v("ZERO_Ptop")) * v("SPAN_Ptop");
    set("NORM_DIG_CMD", std::round((90 + 12.5) * 80));
    model.step(10);
    const double topAt90 = (v("adc_Ptop") - v("ZERO_Ptop")) * v("SPAN_Ptop");
    EXPECT_GT(topAt90, topAt40 + 10);
    EXPECT_LE(topAt90, v("SUPPLY_PRESS") + 1);
}

TEST_F(ValveModelTest, AutomaticBringsTheProcessVariableToTheSetpoint)
{
    set("MODE_BASE", 2);
    set("NORM_DIG_SP", std::round((40 + 12.5) * 80)); // 40 % of the downstream pressure range
    model.step(180);
    EXPECT_NEAR(v("eng_PV"), 40.0, 1.0);
    EXPECT_NEAR(v("units_PV"), 40.0, 1.0) << "0 ... 100 psig range";
    EXPECT_NEAR(v("eng_SP"), 40.0, 0.05);
    EXPECT_GT(v("eng_posn"), 1.0);
    EXPECT_LT(v("eng_posn"), 99.0);
    // A higher setpoint opens the valve further.
    const double before = v("eng_posn");
    set("NORM_DIG_SP", std::round((60 + 12.5) * 80));
    model.step(180);
    EXPECT_NEAR(v("eng_PV"), 60.0, 1.0);
    EXPECT_GT(v("eng_posn"), before);
}

TEST_F(ValveModelTest, ProcessAnswersAfterADeadTime)
{
    model.step(5);
    const double p2Shut = v("P2_isa");
    set("NORM_DIG_CMD", std::round((60 + 12.5) * 80));
    model.step(0.1);
    EXPECT_GT(v("eng_posn"), 1.0) << "the valve starts to move at once";
    EXPECT_NEAR(v("P2_isa"), p2Shut, 0.2) << "the process has not seen it yet";
    model.step(10);
    EXPECT_GT(v("P2_isa"), p2Shut + 20);
}

TEST_F(ValveModelTest, DerivativeActsOnTheMovingProcessAndStillSettles)
{
    // Two valves from the same state; one with a derivative time of 0.01 min.
    RegisterMemory other;
    for (const SimRegister &r : memory.registers())
        ASSERT_TRUE(other.addRegister(r, memory.valueText(r)));
    ValveModel withD{other};
    withD.setNoise(0);
    other.setNumber(QStringLiteral("DER_TIME"), 0.01);
    for (RegisterMemory *m : {&memory, &other}) {
        m->setNumber(QStringLiteral("MODE_BASE"), 2);
        m->setNumber(QStringLiteral("NORM_DIG_SP"), std::round((20 + 12.5) * 80));
    }
    withD.reset();
    model.step(120);
    withD.step(120);
    for (RegisterMemory *m : {&memory, &other})
        m->setNumber(QStringLiteral("NORM_DIG_SP"), std::round((50 + 12.5) * 80));
    model.step(0.6);
    withD.step(0.6);
    // The process is rising: the derivative holds the command back.
    EXPECT_LT(other.number(QStringLiteral("eng_posner")), v("eng_posner") - 0.5);
    withD.step(180);
    EXPECT_NEAR(other.number(QStringLiteral("eng_PV")), 50.0, 1.0);
}

TEST_F(ValveModelTest, TestModeFollowsTheRawDrive)
{
    set("MODE_BASE", 0);
    set("dac_chan1", 10922 + 0.25 * (54612 - 10922));
    model.step(10);
    EXPECT_NEAR(v("eng_posn"), 25.0, 0.2);
    set("MODE_AIR", 1); // air to close: a high drive closes the valve
    model.step(10);
    EXPECT_NEAR(v("eng_posn"), 75.0, 0.2);
}

TEST_F(ValveModelTest, TheIpConverterKeepsItsOwnCharacteristicWhenTheConstantsChange)
{
    // an I/P calibration that writes other constants does not change where a drive puts the
    // valve; only the drive computed through them changes
    set("MODE_BASE", 0);
    set("ZERO_dac1", 12000);
    set("MAX_dac1", 50000);
    set("dac_chan1", 10922 + 0.25 * (54612 - 10922));
    model.step(10);
    EXPECT_NEAR(v("eng_posn"), 25.0, 0.2);
    set("dac_chan1", 54612);
    model.step(10);
    EXPECT_NEAR(v("eng_posn"), 100.0, 0.2);
}

TEST_F(ValveModelTest, TravelAndCyclesAccumulateWithMovement)
{
    // 0 -> 80 -> 20 -> 60 %: 180 % of travel and two reversals.
    for (double percent : {80.0, 20.0, 60.0}) {
        set("NORM_DIG_CMD", std::round((percent + 12.5) * 80));
        model.step(20);
    }
    EXPECT_NEAR(v("TRAVEL_ACC"), 180.0, 0.5);
    EXPECT_EQ(v("CYCLE_COUNT"), 2.0);
    // A reversal inside the band is not a cycle.
    set("NORM_DIG_CMD", std::round((59.5 + 12.5) * 80));
    model.step(20);
    EXPECT_EQ(v("CYCLE_COUNT"), 2.0);
}

TEST_F(ValveModelTest, AppliedReferencesDriveTheSensorsAndNewConstantsShowInTheEngineeringValues)
{
    ASSERT_TRUE(model.setInput(QStringLiteral("ref_P1"), 100));
    ASSERT_TRUE(model.setInput(QStringLiteral("ref_Tpro"), 400));
    ASSERT_TRUE(model.setInput(QStringLiteral("ma_cmd"), 20));
    model.step(0.1);
    EXPECT_EQ(v("adc_P1"), std::round(50 + 100 / 0.00716846));
    EXPECT_NEAR(v("P1_isa"), 100, 0.01);
    EXPECT_EQ(v("adc_Tpro"), std::round(1135 + (400 - 32) / 0.223714));
    EXPECT_EQ(v("adc_cmd"), std::round(1470 + 100 / 0.0169205));
    double applied = 0;
    ASSERT_TRUE(model.input(QStringLiteral("ref_P1"), applied));
    EXPECT_EQ(applied, 100);

    // a calibration writes other constants: the counts stay, the engineering values move
    const double count = v("adc_P1");
    set("ZERO_P1", 150);
    model.step(0.1);
    EXPECT_EQ(v("adc_P1"), count);
    EXPECT_NEAR(v("P1_isa"), (count - 150) * 0.00716846, 0.01);

    ASSERT_TRUE(model.setInput(QStringLiteral("ref_off"), 1));
    model.step(0.1);
    EXPECT_NEAR(v("eng_Tpro"), 70, 0.5) << "the process temperature again";
    ASSERT_TRUE(model.input(QStringLiteral("ref_P1"), applied));
    EXPECT_TRUE(std::isnan(applied));
}

// The packing wear a user sets between signature tests ("friction"): the valve stops further
// short of its command and the ports carry more thrust; out-of-range values are refused.
TEST_F(ValveModelTest, WornPackingStopsFurtherShortAndNeedsMoreThrust)
{
    double value = 0;
    ASSERT_TRUE(model.input(QStringLiteral("friction"), value));
    EXPECT_EQ(value, 1.0);
    for (const double bad : {-0.1, 20.5, std::nan("")})
        EXPECT_FALSE(model.setInput(QStringLiteral("friction"), bad)) << bad;
    EXPECT_TRUE(model.input(QStringLiteral("friction"), value));
    EXPECT_EQ(value, 1.0);

    struct Run
    {
        double wear;
        double shortBy;
    };
    // the port pressure difference at 50 % reached from below and from above: its hysteresis
    // is the thrust the friction takes (twice each way)
    double hysteresisBefore = -2; // no wear: no hysteresis at all
    for (const Run &run : {Run{0.0, 0.0}, Run{1.0, 0.6}, Run{2.5, 1.5}}) {
        SCOPED_TRACE(run.wear);
        ASSERT_TRUE(model.setInput(QStringLiteral("friction"), run.wear));
        model.setFriction(0.6, 1.5);
        auto approach = [&](double from) {
            set("NORM_DIG_CMD", std::round((from + 12.5) * 80));
            model.step(20);
            set("NORM_DIG_CMD", std::round((50 + 12.5) * 80));
            model.step(20);
            return v("Ptop_user") - v("Pbot_user");
        };
        const double up = approach(10);
        EXPECT_NEAR(50.0 - v("eng_posn"), run.shortBy, 0.02);
        const double down = approach(90);
        EXPECT_NEAR(v("eng_posn") - 50.0, run.shortBy, 0.02);
        const double hysteresis = std::abs(up - down);
        EXPECT_GT(hysteresis, hysteresisBefore + 1.0);
        hysteresisBefore = hysteresis;
        model.setFriction(0, 0);
    }
}
