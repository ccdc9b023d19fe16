// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/ValveModel.h"

#include "monitor/core/MonitorRules.h"
#include "simulator/RegisterMemory.h"

#include <algorithm>
#include <cmath>

namespace {
// Time constant of the actuator's response to a new command, in seconds: a mid-size actuator
// covers most of its stroke in about three seconds.
constexpr double kPositionLagS = 1.0;
// A reversal of travel counts as a cycle once the valve has moved back this far (% of stroke).
constexpr double kCycleBand = 1.0;
// Largest integration step, in seconds; longer advances are cut into steps of this size.
constexpr double kMaxStepS = 0.05;
// The process around the valve answers a change of opening after a dead time and then with a
// first-order lag (seconds), as a pipe run does.
constexpr double kProcessDeadTimeS = 0.2;
constexpr double kProcessLagS = 0.8;
// The controller's derivative part is filtered with a lag of a tenth of the derivative time.
constexpr double kDerivativeFilter = 0.1;
// Standard atmosphere in psia, used when P_ATMOS is missing or zero.
constexpr double kStandardAtmosphere = 14.696;
// Supply pressure in psig, used when SUPPLY_PRESS is missing or zero.
constexpr double kDefaultSupply = 60.0;

double ratio(double x, double y) { return y == 0 ? 0 : x / y; }
} // namespace

ValveModel::ValveModel(RegisterMemory &memory, quint32 seed)
    : m_mem(memory)
    , m_random(seed)
{
}

QStringList ValveModel::inputNames()
{
    return {QStringLiteral("upstream"), QStringLiteral("temperature"), QStringLiteral("cvmax"),
            QStringLiteral("noise"), QStringLiteral("ref_P1"), QStringLiteral("ref_P2"), QStringLiteral("ref_Tpro"),
            QStringLiteral("ma_cmd"), QStringLiteral("ma_aux"), QStringLiteral("ref_off"), QStringLiteral("discrete"),
            QStringLiteral("friction")};
}

namespace {
std::optional<double> *referenceInput(const QString &name, std::optional<double> *p1, std::optional<double> *p2,
                                      std::optional<double> *t, std::optional<double> *cmd, std::optional<double> *aux)
{
    if (name == u"ref_P1")
        return p1;
    if (name == u"ref_P2")
        return p2;
    if (name == u"ref_Tpro")
        return t;
    if (name == u"ma_cmd")
        return cmd;
    if (name == u"ma_aux")
        return aux;
    return nullptr;
}
} // namespace

bool ValveModel::input(const QString &name, double &value) const
{
    if (name == u"upstream")
        value = m_upstream;
    else if (name == u"temperature")
        value = m_temperature;
    else if (name == u"cvmax")
        value = m_cvMax;
    else if (name == u"noise")
        value = m_noise;
    else if (name == u"discrete")
        value = m_discrete;
    else if (name == u"friction")
        value = m_frictionScale;
    else if (auto *self = const_cast<ValveModel *>(this);
             auto *ref = referenceInput(name, &self->m_refP1, &self->m_refP2, &self->m_refT, &self->m_maCmd, &self->m_maAux))
        value = ref->value_or(std::nan(""));
    else
        return false;
    return true;
}

bool ValveModel::setInput(const QString &name, double value)
{
    if (!std::isfinite(value))
        return false;
    if (name == u"upstream")
        m_upstream = std::max(0.0, value);
    else if (name == u"temperature")
        m_temperature = value;
    else if (name == u"cvmax")
        m_cvMax = std::max(0.0, value);
    else if (name == u"noise")
        m_noise = std::max(0.0, value);
    else if (name == u"discrete")
        m_discrete = value != 0 ? 1.0 : 0.0;
    else if (name == u"friction") {
        // a worn packing grips harder; nothing sticks without a test, and below 0 is no valve
        if (value < 0 || value > kMaxFrictionScale)
            return false;
        m_frictionScale = value;
    } else if (name == u"ref_off")
        m_refP1 = m_refP2 = m_refT = m_maCmd = m_maAux = std::nullopt;
    else if (auto *ref = referenceInput(name, &m_refP1, &m_refP2, &m_refT, &m_maCmd, &m_maAux))
        *ref = value;
    else
        return false;
    return true;
}

void ValveModel::captureSensors()
{
    auto sensor = [this](const char *zero, const char *span) {
        return Sensor{m_mem.number(QString::fromLatin1(zero)), m_mem.number(QString::fromLatin1(span))};
    };
    m_posSensor = sensor("ZERO_posn", "SPAN_posn");
    m_topSensor = sensor("ZERO_Ptop", "SPAN_Ptop");
    m_bottomSensor = sensor("ZERO_Pbot", "SPAN_Pbot");
    m_p1Sensor = sensor("ZERO_P1", "SPAN_P1");
    m_p2Sensor = sensor("ZERO_P2", "SPAN_P2");
    m_cmdSensor = sensor("ZERO_cmd", "SPAN_cmd");
    m_auxSensor = sensor("ZERO_aux", "SPAN_aux");
    m_tempSensor = sensor("MIN_Tpro", "SPAN_Tpro");
    m_tempOffset = m_mem.number(QStringLiteral("OFFSET_Tpro"));
    m_ipShutDrive = m_mem.number(QStringLiteral("ZERO_dac1"));
    m_ipOpenDrive = m_mem.number(QStringLiteral("MAX_dac1"));
    m_sensorsCaptured = true;
}

double ValveModel::positionCount(double percent) const
{
    return m_posSensor.span != 0 ? m_posSensor.zero + percent / m_posSensor.span : m_posSensor.zero;
}

double ValveModel::portCount(bool top, double psig) const
{
    const Sensor &s = top ? m_topSensor : m_bottomSensor;
    return s.span != 0 ? s.zero + psig / s.span : s.zero;
}

void ValveModel::setFriction(double band, double psi)
{
    m_frictionBand = std::max(0.0, band);
    m_frictionPsi = m_frictionBand > 0 ? std::max(0.0, psi) : 0.0;
}

void ValveModel::reset()
{
    captureSensors();
    m_position = std::clamp(m_mem.number(QStringLiteral("eng_posn")), 0.0, 100.0);
    m_command = m_position;
    m_integral = m_position;
    m_lastMode = -1;
    m_processX = m_position / 100.0;
    m_delay.clear();
    m_derivative = 0;
    m_havePv = false;
    publish();
}

double ValveModel::noise(double amplitude)
{
    return m_noise * amplitude * (m_random.generateDouble() * 2.0 - 1.0);
}

double ValveModel::pressureFromPsig(double psig, int unitCode, double a)
{
    const double psia = psig + a;
    switch (unitCode) {
    case 41: return psia;
    case 42: return (psia - a) * 6.895;
    case 43: return psia * 6.895;
    case 44: return (psia - a) * 0.07031;
    case 45: return psia * 0.07031;
    case 46: return (psia - a) * 0.06895;
    case 47: return psia * 0.06895;
    default: return psia - a; // 40 psig
    }
}

double ValveModel::temperatureFromF(double f, int unitCode)
{
    switch (unitCode) {
    case 60: return (f - 32) * 0.5555555;
    case 62: return f + 459.69;
    case 63: return (f - 32) * 0.5555555 + 273.16;
    default: return f; // 61
    }
}

double ValveModel::liquidFlowFromGpm(double gpm, int unitCode, double gravity, double userFactor)
{
    switch (unitCode) {
    case 2: return gpm * 3.785412;            // l/min
    case 3: return gpm * 500.8 * gravity;     // lb/hr
    case 4: return gpm * 227.1 * gravity;     // kg/hr
    case 5: return gpm * 0.2271247;           // m3/hr
    case 6: return gpm * 34.28571;            // bbl/day
    case 7: return gpm * 0.8326742;           // UK gpm
    case 8: return gpm * userFactor;          // custom
    default: return gpm;                      // US gpm
    }
}

double ValveModel::gasFlowFromLbHr(double lbHr, int unitCode, double molWeight, double userFactor)
{
    // Density at standard conditions (60 deg F, 14.696 psia): 0.0764 lb/ft3 for air (M 28.96).
    const double standardDensity = 0.0764 * (molWeight > 0 ? molWeight : 28.96) / 28.96;
    const double scfh = lbHr / standardDensity;
    switch (unitCode) {
    case 21: return lbHr * 0.4535924;         // kg/hr
    case 22: return scfh;                     // scfh
    case 23: return scfh * 24.0 / 1000.0;     // mscfd
    case 24: return scfh / 60.0;              // scfm
    case 25: return scfh * 0.02831685;        // scm/hr
    case 26: return lbHr * userFactor;        // custom
    default: return lbHr;                     // lb/hr
    }
}

double ValveModel::flowRateSeconds(int unitCode)
{
    switch (unitCode) {
    case 1: case 2: case 7: case 24: return 60.0;
    case 6: case 23: return 86400.0;
    default: return 3600.0;
    }
}

double ValveModel::sourcePercent(int source, const QString &digitalCode) const
{
    switch (source) {
    case 0: { // analog input 1 (4-20 mA), polarity MODE_ACMD
        const double p = (m_mem.number(QStringLiteral("adc_cmd")) - m_mem.number(QStringLiteral("ZERO_cmd")))
                         * m_mem.number(QStringLiteral("SPAN_cmd"));
        return m_mem.number(QStringLiteral("MODE_ACMD")) == 1 ? 100.0 - p : p;
    }
    case 2:
        return m_mem.number(QStringLiteral("remote_cmd"));
    default: // digital code: percent = code / 80 - 12.5
        return m_mem.number(digitalCode, 1000) / 80.0 - 12.5;
    }
}

double ValveModel::processValue(int source, double &low, double &full) const
{
    // What a setpoint code stands for follows the configurator's own rule of each kind's range
    // (its full-scale and low-end registers), so the device and the screens agree on it.
    MonitorRules::ProcessKind kind;
    if (!MonitorRules::processKind(source, kind)) {
        // no process variable: the loop holds the position itself
        low = 0;
        full = 100;
        return m_position;
    }
    low = kind.lowEnd.isEmpty() ? 0.0 : m_mem.number(kind.lowEnd);
    full = m_mem.number(kind.fullScale, source == 7 ? m_mem.number(QStringLiteral("FS_AUX"), 100) : 0.0);
    switch (source) {
    case 1:
        return m_mem.number(QStringLiteral("flow_q"));
    case 2:
        return m_mem.number(QStringLiteral("P1_isa"));
    case 3:
        return m_mem.number(QStringLiteral("P2_isa"));
    case 4:
        return m_mem.number(QStringLiteral("dP_isa"));
    case 5:
        return m_mem.number(QStringLiteral("eng_Tpro"));
    case 6:
        return m_mem.number(QStringLiteral("flow_w"));
    default:
        return m_mem.number(QStringLiteral("units_aux"));
    }
}

void ValveModel::step(double seconds)
{
    if (!(seconds > 0))
        return;
    while (seconds > 1e-9) {
        const double dt = std::min(seconds, kMaxStepS);
        stepOnce(dt);
        // The controller of the next step sees the values of this one, as in the device's
        // own measurement cycle.
        publish();
        seconds -= dt;
    }
}

void ValveModel::stepOnce(double dt)
{
    const int mode = static_cast<int>(m_mem.number(QStringLiteral("MODE_BASE"), 1));
    const int cmdSource = static_cast<int>(m_mem.number(QStringLiteral("MODE_CMD_SRC"), 1));
    const bool airToClose = m_mem.number(QStringLiteral("MODE_AIR")) == 1;
    double target = m_position;

    if (mode == 0) {
        // Test: the raw I/P drive decides, through the I/P converter's own characteristic (the
        // drive that shuts and the drive that opens the valve); what the device holds in
        // ZERO_dac1/MAX_dac1 does not move the valve here, so a check-out through new constants
        // shows whether they fit the converter.
        double zero = m_ipShutDrive;
        double max = m_ipOpenDrive;
        if (m_dacFullScale > 4095 && max <= 4095 && zero <= 4095) {
            zero *= m_dacFullScale / 4095.0;
            max *= m_dacFullScale / 4095.0;
        }
        if (max != zero) {
            const double p = ratio(m_mem.number(QStringLiteral("dac_chan1")) - zero, max - zero) * 100.0;
            target = airToClose ? 100.0 - p : p;
        }
        m_command = target;
    } else if (mode == 2) {
        const int pvSource = static_cast<int>(m_mem.number(QStringLiteral("MODE_PV_SRC")));
        double low = 0, full = 100;
        const double pv = processValue(pvSource, low, full);
        const double pvPercent = full != low ? (pv - low) / (full - low) * 100.0 : m_position;
        const double sp = sourcePercent(cmdSource, QStringLiteral("NORM_DIG_SP"));
        const double band = m_mem.number(QStringLiteral("PROP_GAIN"), 100);
        const double gain = band > 0 ? 100.0 / band : 1.0;
        const double repeats = std::max(0.0, m_mem.number(QStringLiteral("INT_TIME"), 1));
        const bool direct = m_mem.number(QStringLiteral("MODE_ACTION")) == 1;
        const double error = direct ? pvPercent - sp : sp - pvPercent;
        // Derivative on the measurement (no kick from a setpoint step), DER_TIME in minutes.
        const double derSeconds = std::max(0.0, m_mem.number(QStringLiteral("DER_TIME"))) * 60.0;
        const double pvRate = m_havePv && dt > 0 ? (pvPercent - m_lastPv) / dt : 0.0;
        m_lastPv = pvPercent;
        m_havePv = true;
        const double rawDerivative = gain * derSeconds * (direct ? pvRate : -pvRate);
        const double filter = kDerivativeFilter * derSeconds;
        m_derivative = filter > dt ? m_derivative + (rawDerivative - m_derivative) * dt / filter : rawDerivative;
        if (m_lastMode != 2) {
            m_derivative = 0;
            m_integral = m_command - gain * error; // bumpless change to Automatic
        }
        const double integral = m_integral + gain * repeats / 60.0 * error * dt;
        const double out = gain * error + integral + m_derivative;
        // Integrate only while the output is inside its limits (no wind-up).
        if (out >= 0.0 && out <= 100.0)
            m_integral = integral;
        m_command = std::clamp(gain * error + m_integral + m_derivative, 0.0, 100.0);
        target = m_command;
    } else {
        m_command = std::clamp(sourcePercent(cmdSource, QStringLiteral("NORM_DIG_CMD")), -12.5, 112.5);
        target = m_command;
    }
    m_lastMode = mode;
    if (m_override) {
        target = *m_override;
        m_command = target;
    }

    target = std::clamp(target, 0.0, 100.0);
    const double frictionBand = m_frictionBand * m_frictionScale;
    if (frictionBand > 0) {
        // Dry friction: the valve holds until the force to move it builds up, then stops short.
        const double gap = target - m_position;
        target = std::abs(gap) <= frictionBand ? m_position : target - std::copysign(frictionBand, gap);
    }
    const double before = m_position;
    m_position += (target - m_position) * (1.0 - std::exp(-dt / kPositionLagS));
    m_position = std::clamp(m_position, 0.0, 100.0);
    if (m_position != before)
        m_travel = m_position > before ? 1 : -1;
    countTravel(before);

    // The process sees the opening of a dead time ago, through its lag.
    m_clock += dt;
    m_delay.push_back({m_clock, m_position / 100.0});
    while (m_delay.size() > 1 && m_delay[1].first <= m_clock - kProcessDeadTimeS)
        m_delay.pop_front();
    m_processX += (m_delay.front().second - m_processX) * (1.0 - std::exp(-dt / kProcessLagS));
    const double x = m_processX;
    const double atmosphere = m_mem.number(QStringLiteral("P_ATMOS"), 0) > 0 ? m_mem.number(QStringLiteral("P_ATMOS")) : kStandardAtmosphere;
    // Upstream pressure sags a little as the valve opens; downstream pressure rises with it.
    m_p1 = m_upstream * (1.0 - 0.1 * x);
    m_p2 = m_p1 * 0.75 * std::pow(x, 0.7);
    const double dp = std::max(0.0, m_p1 - m_p2);
    m_cv = m_cvMax * x;
    const double gravity = m_mem.number(QStringLiteral("G_FB")) > 0 ? m_mem.number(QStringLiteral("G_FB")) : 1.0;
    m_flowQ = m_cv * std::sqrt(dp / gravity);
    const double molWeight = m_mem.number(QStringLiteral("M")) > 0 ? m_mem.number(QStringLiteral("M")) : 28.96;
    const double p1a = m_p1 + atmosphere;
    const double density = p1a * molWeight / (10.73 * (m_temperature + 459.67));
    m_flowW = 63.3 * m_cv * std::sqrt(std::min(dp, 0.5 * p1a) * std::max(0.0, density));

    // Totals, in the volume or mass unit of the rate the totaliser follows.
    const bool gasTotal = m_mem.number(QStringLiteral("MODE_TOTAL")) == 1;
    const int qUnit = static_cast<int>(m_mem.number(QStringLiteral("UNIT_flow_q"), 1));
    const int wUnit = static_cast<int>(m_mem.number(QStringLiteral("UNIT_flow_w"), 20));
    const double qRate = liquidFlowFromGpm(m_flowQ, qUnit, gravity, m_mem.number(QStringLiteral("USER_FLW_FACT"), 1));
    const double wRate = gasFlowFromLbHr(m_flowW, wUnit, molWeight, m_mem.number(QStringLiteral("USER_FLW_FACT"), 1));
    const double qTotal = qRate * dt / flowRateSeconds(qUnit);
    const double wTotal = wRate * dt / flowRateSeconds(wUnit);
    m_mem.setNumber(QStringLiteral("FLW_TOTAL_Q"), m_mem.number(QStringLiteral("FLW_TOTAL_Q")) + qTotal);
    m_mem.setNumber(QStringLiteral("FLW_TOTAL_W"), m_mem.number(QStringLiteral("FLW_TOTAL_W")) + wTotal);
    m_mem.setNumber(QStringLiteral("FLW_TOTALIZER"), m_mem.number(QStringLiteral("FLW_TOTALIZER")) + (gasTotal ? wTotal : qTotal));
    m_mem.setNumber(QStringLiteral("FLW_TOT_TIME"), m_mem.number(QStringLiteral("FLW_TOT_TIME")) + dt);
    m_mem.setNumber(QStringLiteral("operation_time"), m_mem.number(QStringLiteral("operation_time")) + dt / 3600.0);
}

void ValveModel::publish()
{
    RegisterMemory &m = m_mem;
    auto num = [&m](const char *name, double fallback = 0) { return m.number(QString::fromLatin1(name), fallback); };
    auto set = [&m](const char *name, double v) { m.setNumber(QString::fromLatin1(name), v); };
    // A count from an engineering value through a calibration (value = (count - zero) * span),
    // and the engineering value the device reports for that count.
    auto toCount = [](double value, double zero, double span) { return span != 0 ? std::round(zero + value / span) : zero; };

    const double atmosphere = num("P_ATMOS") > 0 ? num("P_ATMOS") : kStandardAtmosphere;
    const double supply = num("SUPPLY_PRESS") > 0 ? num("SUPPLY_PRESS") : kDefaultSupply;
    const bool airToClose = num("MODE_AIR") == 1;
    const int pactUnit = static_cast<int>(num("UNIT_Pact", 40));
    const int pproUnit = static_cast<int>(num("UNIT_Ppro", 40));
    const int tproUnit = static_cast<int>(num("UNIT_Tpro", 61));

    // Command and position.
    set("eng_posner", m_command);
    set("eng_dac1", m_command);
    if (!m_sensorsCaptured)
        captureSensors();
    const double posZero = num("ZERO_posn"), posSpan = num("SPAN_posn");
    const double posCount = std::round(positionCount(m_position) + noise(1.5));
    set("adc_posn", posCount);
    const double reportedCount = m.number(QStringLiteral("adc_posn")); // after clamping to the register's type
    set("eng_posn", (reportedCount - posZero) * posSpan);

    // Actuator ports: the opening port fills with the position, the other vents; at the end
    // stops one port holds the full supply and the other is vented to 0 psig.
    const double x = std::clamp(m_position / 100.0, 0.0, 1.0);
    // With friction the port that drives the travel holds more, the other less.
    const double friction = m_frictionBand > 0 ? m_travel * m_frictionPsi * m_frictionScale : 0.0;
    const double opening = std::clamp(supply * x + friction, 0.0, supply);
    const double closing = std::clamp(supply * (1.0 - x) - friction, 0.0, supply);
    const double top = airToClose ? closing : opening;
    const double bottom = airToClose ? opening : closing;
    m_portPsig[0] = top;
    m_portPsig[1] = bottom;
    const struct { const char *adc, *zero, *span, *user; double psig; bool top; } ports[] = {
        {"adc_Ptop", "ZERO_Ptop", "SPAN_Ptop", "Ptop_user", top, true},
        {"adc_Pbot", "ZERO_Pbot", "SPAN_Pbot", "Pbot_user", bottom, false},
    };
    for (const auto &p : ports) {
        const double zero = num(p.zero), span = num(p.span);
        set(p.adc, std::round(portCount(p.top, p.psig) + noise(1.5)));
        const double psig = (num(p.adc) - zero) * span;
        set(p.user, pressureFromPsig(psig, pactUnit, atmosphere));
    }

    // Process pressures.
    double reported[2] = {0, 0};
    const struct { const char *adc, *zero, *span, *isa; double psig; const Sensor &sensor; } process[] = {
        {"adc_P1", "ZERO_P1", "SPAN_P1", "P1_isa", m_refP1.value_or(m_p1), m_p1Sensor},
        {"adc_P2", "ZERO_P2", "SPAN_P2", "P2_isa", m_refP2.value_or(m_p2), m_p2Sensor},
    };
    for (int i = 0; i < 2; ++i) {
        const auto &p = process[i];
        const double zero = num(p.zero), span = num(p.span);
        set(p.adc, toCount(p.psig + noise(0.1), p.sensor.zero, p.sensor.span));
        reported[i] = (num(p.adc) - zero) * span;
        set(p.isa, pressureFromPsig(reported[i], pproUnit, atmosphere));
    }
    set("dP_isa", pressureFromPsig(reported[0], pproUnit, atmosphere) - pressureFromPsig(reported[1], pproUnit, atmosphere));

    // Temperature: deg F = (count - MIN_Tpro) * SPAN_Tpro + OFFSET_Tpro.
    {
        const double min = num("MIN_Tpro"), span = num("SPAN_Tpro"), offset = num("OFFSET_Tpro");
        set("adc_Tpro", toCount(m_refT.value_or(m_temperature) - m_tempOffset + noise(0.1), m_tempSensor.zero,
                                m_tempSensor.span));
        const double f = (num("adc_Tpro") - min) * span + offset;
        set("eng_Tpro", temperatureFromF(f, tproUnit));
    }

    // Analog inputs with a current applied: the count follows the mA through the input's own
    // characteristic (count = zero + percent / span, 4 mA = 0 %).
    if (m_maCmd)
        set("adc_cmd", toCount((*m_maCmd - 4.0) / 16.0 * 100.0, m_cmdSensor.zero, m_cmdSensor.span));
    if (m_maAux)
        set("adc_aux", toCount((*m_maAux - 4.0) / 16.0 * 100.0, m_auxSensor.zero, m_auxSensor.span));

    // Analog input 2: percent from its count, units from OFF_AUX (4 mA) to FS_AUX (20 mA).
    {
        const double percent = (num("adc_aux") - num("ZERO_aux")) * num("SPAN_aux");
        set("eng_aux", percent);
        set("units_aux", num("OFF_AUX") + percent / 100.0 * (num("FS_AUX") - num("OFF_AUX")));
    }

    // Flows in their configured units.
    const double gravity = num("G_FB") > 0 ? num("G_FB") : 1.0;
    const double molWeight = num("M") > 0 ? num("M") : 28.96;
    set("cv", m_cv);
    set("flow_q", liquidFlowFromGpm(m_flowQ, static_cast<int>(num("UNIT_flow_q", 1)), gravity, num("USER_FLW_FACT", 1)));
    set("flow_w", gasFlowFromLbHr(m_flowW, static_cast<int>(num("UNIT_flow_w", 20)), molWeight, num("USER_FLW_FACT", 1)));

    // Setpoint and process variable, in percent and in process units.
    const int pvSource = static_cast<int>(num("MODE_PV_SRC"));
    double low = 0, full = 100;
    const double pv = processValue(pvSource, low, full);
    const double pvPercent = full != low ? (pv - low) / (full - low) * 100.0 : 0.0;
    const double spPercent = static_cast<int>(num("MODE_BASE", 1)) == 2
        ? sourcePercent(static_cast<int>(num("MODE_CMD_SRC", 1)), QStringLiteral("NORM_DIG_SP"))
        : pvPercent; // outside Automatic the setpoint tracks the process
    set("eng_PV", pvPercent);
    set("units_PV", pv);
    set("eng_SP", spPercent);
    set("units_SP", low + spPercent / 100.0 * (full - low));
}

void ValveModel::countTravel(double before)
{
    // The travel accumulator adds every movement (in % of stroke); the cycle counter counts a
    // reversal once the valve has moved back more than kCycleBand from its last turning point.
    const double moved = m_position - before;
    if (moved == 0)
        return;
    m_mem.setNumber(QStringLiteral("TRAVEL_ACC"), m_mem.number(QStringLiteral("TRAVEL_ACC")) + std::abs(moved));
    const int direction = moved > 0 ? 1 : -1;
    if (m_direction == 0) {
        m_direction = direction;
        m_turnPoint = before;
    }
    if (direction == m_direction) {
        m_turnPoint = m_position; // still going the same way: the turning point follows
    } else if (std::abs(m_position - m_turnPoint) > kCycleBand) {
        m_mem.setNumber(QStringLiteral("CYCLE_COUNT"), m_mem.number(QStringLiteral("CYCLE_COUNT")) + 1);
        m_direction = direction;
        m_turnPoint = m_position;
    }
}
