// SPDX-License-Identifier: GPL-2.0-or-later
// The process behind a simulated valve: actuator, positioner, PID controller and the process
// around the valve, written into the device's working registers as the device reports them.
//
// - Test (MODE_BASE 0): the valve follows the raw drive dac_chan1 through the I/P converter's
//   own characteristic (the ZERO_dac1 and MAX_dac1 held when the model is reset; reversed for
//   air-to-close).
// - Manual (1): the valve follows the position command of the command source (MODE_CMD_SRC:
//   0 analog input 1 through ZERO_cmd/SPAN_cmd, 1 the digital code NORM_DIG_CMD, 2 remote_cmd).
// - Automatic (2): a PID controller (PROP_GAIN band, INT_TIME repeats per minute, DER_TIME
//   minutes on the measurement, MODE_ACTION) moves the command so that the process variable (MODE_PV_SRC) reaches the setpoint of the
//   same source (NORM_DIG_SP for the digital source).
// The position follows the command with a first-order lag and a little noise; the process
// (pressures and flows) follows the opening after a short dead time, through its own lag. Port and process
// pressures, temperature and flows derive from the position, the supply and the process
// inputs. Every measured value is produced as a raw A/D count first, and the engineering value
// is computed from that count with the device's own calibration constants (ZERO_x, SPAN_x,
// MIN_Tpro, OFFSET_Tpro), then converted to the configured unit codes; so counts and
// engineering values always agree the way the calibration screens expect.
//
// The travel accumulator TRAVEL_ACC adds every movement of the valve (in % of stroke) and the
// cycle counter CYCLE_COUNT counts each reversal of travel by more than 1 %.
//
// The sensors themselves do not change when the device is recalibrated: the counts come from
// each sensor's own characteristic (taken from the constants the memory holds when the model
// is reset), so constants written by a calibration show in the engineering values only. The
// same holds for the I/P converter that the raw drive moves in the "Test" mode.
// In the "Test" mode the drive is a fraction of the model's D/A full scale; design I/P values
// given in 12-bit counts on a 16-bit model are scaled to its full scale.
//
// Registers the model does not find are skipped; health and status words are left alone.
#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <optional>
#include <deque>
#include <utility>

class RegisterMemory;

class ValveModel
{
public:
    explicit ValveModel(RegisterMemory &memory, quint32 seed = 1);

    /// Takes the current position from the memory (eng_posn) and restarts the controller.
    void reset();
    /// Advances the process by `seconds` (in steps of at most 50 ms) and updates the registers.
    void step(double seconds);

    double position() const { return m_position; }
    double command() const { return m_command; }
    /// The D/A full scale of the model's drive (4095 or 65535).
    void setDacFullScale(int fullScale) { m_dacFullScale = fullScale; }
    /// While set, the valve is driven to this position (percent) whatever the mode says, as
    /// during a calibration the device runs itself.
    void setDriveOverride(std::optional<double> percent) { m_override = percent; }
    /// The counts the position sensor gives at a position, and a port sensor at a gauge pressure.
    double positionCount(double percent) const;
    double portCount(bool top, double psig) const;
    /// The gauge pressure (psig) the valve holds at its top or bottom actuator port.
    double portPressure(bool top) const { return m_portPsig[top ? 0 : 1]; }

    /// Amplitude of the measurement noise (1 = normal, 0 = none).
    void setNoise(double scale) { m_noise = scale; }
    /// Dry friction (a signature test switches it on): the valve sticks until its target is
    /// more than `band` % away and then stops `band` short of it; each actuator port carries
    /// `psi` more (the port that drives the travel) or less (the other one) than at rest.
    /// A band of 0 switches it off. Both are multiplied by the input "friction" (1 as shipped).
    void setFriction(double band, double psi);
    /// The largest "friction" scale the model takes (a valve that barely moves).
    static constexpr double kMaxFrictionScale = 20.0;
    /// The discrete input's state (0 or 1) that the device records with its samples.
    double discreteInput() const { return m_discrete; }

    /// Process inputs a user may change: "upstream" (psig upstream of the valve with the valve
    /// shut), "temperature" (process temperature, deg F), "cvmax" (flow coefficient at full
    /// opening), "noise". Calibration references a technician applies to the inputs:
    /// "ref_P1" and "ref_P2" (psig on the process pressure transducers), "ref_Tpro" (deg F at
    /// the temperature input), "ma_cmd" and "ma_aux" (mA on analog inputs 1 and 2); while a
    /// reference is applied its sensor measures it instead of the process. "ref_off" (any
    /// value) removes them all. "discrete": the discrete input's state (0 or 1). "friction": the
    /// wear of the packing, a factor (0 to kMaxFrictionScale, 1 as shipped) on the dry friction of
    /// a signature test: its dead band and the thrust the ports carry grow with it, so raising it
    /// between tests makes a valve that degrades.
    static QStringList inputNames();
    bool input(const QString &name, double &value) const;
    bool setInput(const QString &name, double value);

    // Unit conversions of the device (the same factors the configurator's converters use).
    /// Gauge psi to the pressure unit code (40 ... 47), `atmosphere` in psia.
    static double pressureFromPsig(double psig, int unitCode, double atmosphere);
    /// Degrees Fahrenheit to the temperature unit code (60 ... 63).
    static double temperatureFromF(double fahrenheit, int unitCode);
    /// Liquid flow in US gpm to the liquid unit code (1 ... 8); `gravity` for mass units.
    static double liquidFlowFromGpm(double gpm, int unitCode, double gravity, double userFactor);
    /// Gas flow in lb/hr to the gas unit code (20 ... 26); `molWeight` for volume units.
    static double gasFlowFromLbHr(double lbHr, int unitCode, double molWeight, double userFactor);
    /// Seconds per time unit of a flow rate code (a minute for gpm, an hour for lb/hr ...).
    static double flowRateSeconds(int unitCode);

private:
    void stepOnce(double dt);
    void publish();
    void countTravel(double before);
    double noise(double amplitude);
    double sourcePercent(int source, const QString &digitalCode) const;
    double processValue(int source, double &low, double &full) const;

    RegisterMemory &m_mem;
    QRandomGenerator m_random;
    double m_noise = 1.0;
    double m_position = 0;     // % open, physical
    double m_command = 0;      // % positioner command
    double m_integral = 0;     // controller's integral part, %
    int m_lastMode = -1;
    double m_derivative = 0;   // controller's filtered derivative part, %
    double m_lastPv = 0;       // process variable of the last step, %
    bool m_havePv = false;
    double m_clock = 0;        // process time, s
    double m_processX = 0;     // opening the process sees (0..1), after dead time and lag
    std::deque<std::pair<double, double>> m_delay; // (time, opening) over the dead time
    double m_upstream = 100;   // psig
    double m_temperature = 70; // deg F
    double m_cvMax = 25;
    int m_direction = 0;       // last direction of travel (+1 opening, -1 closing)
    double m_turnPoint = 0;    // farthest position reached in that direction
    // process values of the last step, in base units
    double m_p1 = 0, m_p2 = 0, m_flowQ = 0, m_flowW = 0, m_cv = 0;
    // sensor characteristics: count = zero + value / span
    struct Sensor
    {
        double zero = 0, span = 0;
    };
    void captureSensors();
    bool m_sensorsCaptured = false;
    Sensor m_posSensor, m_topSensor, m_bottomSensor;
    Sensor m_p1Sensor, m_p2Sensor, m_cmdSensor, m_auxSensor;
    Sensor m_tempSensor; // zero = count at tempOffset
    double m_tempOffset = 0;
    double m_ipShutDrive = 0, m_ipOpenDrive = 0; // the I/P converter's drives at 0 % and 100 % open
    std::optional<double> m_refP1, m_refP2, m_refT, m_maCmd, m_maAux;
    int m_dacFullScale = 65535;
    std::optional<double> m_override;
    double m_frictionBand = 0; // % of travel; 0: no friction
    double m_frictionPsi = 0;
    double m_frictionScale = 1; // input "friction": wear of the packing, 1 = as shipped
    int m_travel = 0;          // direction of the last movement (+1 opening, -1 closing)
    double m_discrete = 0;
    double m_portPsig[2] = {0, 0}; // top, bottom
};
