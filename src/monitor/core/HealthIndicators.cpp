// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/core/HealthIndicators.h"

#include <QStringList>

// The model name that the positionerOnly labels belong to.
const QString HealthIndicators::kPositionerModel = QStringLiteral("Nemorak 3");

namespace {
// The bit index in the alarm mask for each group's labels. A clear bit in the mask marks that
// group as masked.
constexpr int kElectronicsMask = 7;
constexpr int kSensorsMask = 6;
constexpr int kTripMask = 2;
constexpr int kAlertMask = 5;

// Hint texts shared by several labels.
const QString kSensorHint =
    QStringLiteral("The sensor output is locked at the minimum or maximum indicating a failed sensor.");
const QString kSeeTrip = QStringLiteral("See Trip tab for explanation.");
const QString kConverter = QStringLiteral("The converter has become defective.");

// Builds a detail label that lights on the single bit `bit` of its status word. `bit` must be 0 to
// 15, because the mask is kept as 16 bits.
HealthIndicator detail(const char *page, const char *group, const char *caption, THealthWord word, int bit,
                       int maskBit, const QString &hint, int help, bool positionerOnly = false)
{
    HealthIndicator h;
    h.caption = QString::fromLatin1(caption);
    h.page = QString::fromLatin1(page);
    h.group = QString::fromLatin1(group);
    h.word = word;
    h.bits = static_cast<quint16>(1u << bit);
    h.maskBit = maskBit;
    h.hint = hint;
    h.help = help;
    h.positionerOnly = positionerOnly;
    return h;
}

// Builds a source label that lights on any of `bits`. It has no group and no help context, and
// always has the same hint.
HealthIndicator source(const char *caption, const char *page, THealthWord word, quint16 bits, int maskBit)
{
    HealthIndicator h;
    h.caption = QString::fromLatin1(caption);
    h.page = QString::fromLatin1(page);
    h.word = word;
    h.bits = bits;
    h.maskBit = maskBit;
    h.source = true;
    h.hint = QStringLiteral("Click for details.");
    return h;
}

// Selects the status word an indicator reads. A value outside the enumeration reads as 0, so its
// label stays clear.
quint16 wordOf(THealthWord word, const HealthValues &v)
{
    switch (word) {
    case hwAlarmSource:
        return v.alarmSource;
    case hwHardware:
        return v.hardwareStatus;
    case hwSensor:
        return v.sensorStatus;
    case hwAlert:
        return v.alertStatus;
    }
    return 0;
}
} // namespace

const QStringList &HealthIndicators::pages()
{
    // Function-local statics are built once on the first call and shared by every later call.
    static const QStringList p = {QStringLiteral("Setpoint"), QStringLiteral("Positioner"),
                                  QStringLiteral("Electronics"), QStringLiteral("Sensors"),
                                  QStringLiteral("Trip"), QStringLiteral("Alert")};
    return p;
}

const QList<HealthIndicator> &HealthIndicators::sources()
{
    // ELECTRONICS and SENSORS light on any bit of their word. TRIP (0x0027: bits 0, 1, 2 and 5)
    // and ALERT (0x1FD8: bits 3, 4 and 6 to 12) split the alert word into the same bits that their
    // detail labels use.
    static const QList<HealthIndicator> s = {
        // The two alarm-source labels light only for an unmasked source bit.
        source("SETPOINT", "Setpoint", hwAlarmSource, 0x0001, -1),
        source("POSITIONER", "Positioner", hwAlarmSource, 0x0002, -1),
        source("ELECTRONICS", "Electronics", hwHardware, 0xFFFF, kElectronicsMask),
        source("SENSORS", "Sensors", hwSensor, 0xFFFF, kSensorsMask),
        source("TRIP", "Trip", hwAlert, 0x0027, kTripMask),
        source("ALERT", "Alert", hwAlert, 0x1FD8, kAlertMask),
    };
    return s;
}

const QList<HealthIndicator> &HealthIndicators::details()
{
    // The labels are listed page by page in the order of pages(); a help context of 0 and an empty
    // hint mean that the label has none.
    static const QList<HealthIndicator> d = {
        detail("Electronics", "Microcontroller", "DIVIDE BY ZERO", hwHardware, 15, kElectronicsMask,
               QStringLiteral("Used zero in a division calculation."), 1490),
        detail("Electronics", "Microcontroller", "ILLEGAL POINTER", hwHardware, 12, kElectronicsMask,
               QStringLiteral("Attempted to use a pointer that references memory outside legal boundaries."), 1470),
        detail("Electronics", "Microcontroller", "WATCH DOG", hwHardware, 0, kElectronicsMask,
               QStringLiteral("A CPU operation took too long to complete."), 1380),
        detail("Electronics", "Component", "PARALLEL INPUT", hwHardware, 7, kElectronicsMask,
               QStringLiteral("The parallel input interface has failed."), 0),
        detail("Electronics", "Component", "A/D  CONVERTER 1", hwHardware, 5, kElectronicsMask, kConverter, 1430),
        detail("Electronics", "Component", "A/D CONVERTER 2", hwHardware, 6, kElectronicsMask, kConverter, 1430),
        detail("Electronics", "Component", "THERMOCOUPLE", hwHardware, 4, kElectronicsMask,
               QStringLiteral("Thermocouple is not connected."), 1420),
        detail("Electronics", "Memory", "EPROM CHECKSUM", hwHardware, 2, kElectronicsMask,
               QStringLiteral("The program size stored in the EPROM does not validate.\nREPLACE EPROM."), 1400),
        detail("Electronics", "Memory", "NVRAM CHECKSUM", hwHardware, 14, kElectronicsMask,
               QStringLiteral("The program data stored in NVRAM does not validate."), 1480),
        detail("Electronics", "Memory", "NVRAM READ/WRITE", hwHardware, 3, kElectronicsMask,
               QStringLiteral("Not able to read or write to NVRAM.  Can't store changes."), 1410),
        detail("Electronics", "Memory", "SRAM READ/WRITE", hwHardware, 1, kElectronicsMask,
               QStringLiteral("Not able to read or write to SRAM."), 1390),
        detail("Sensors", "Process", "UPSTREAM PRESSURE", hwSensor, 0, kSensorsMask, kSensorHint, 1300),
        detail("Sensors", "Process", "DOWNSTREAM PRESSURE", hwSensor, 1, kSensorsMask, kSensorHint, 1310),
        detail("Sensors", "Positioner", "PORT 1 PRESSURE", hwSensor, 2, kSensorsMask, kSensorHint, 1320),
        detail("Sensors", "Positioner", "PORT 2 PRESSURE", hwSensor, 3, kSensorsMask, kSensorHint, 1330),
        detail("Sensors", "Process", "THERMOCOUPLE", hwSensor, 4, kSensorsMask, kSensorHint, 1340),
        detail("Sensors", "Housing", "AMBIENT TEMPERATURE", hwSensor, 5, kSensorsMask, kSensorHint, 1350),
        detail("Sensors", "Positioner", "POSITION", hwSensor, 6, kSensorsMask, kSensorHint, 1360),
        detail("Trip", "Trip Condition", "SUPPLY PRESSURE", hwAlert, 0, kTripMask, kSeeTrip, 0),
        detail("Trip", "Trip Condition", "ANALOG SETPOINT", hwAlert, 1, kTripMask, kSeeTrip, 0),
        detail("Trip", "Process", "LOW FLOW", hwAlert, 2, kTripMask,
               QStringLiteral("Insufficient process flow to control."), 0),
        detail("Trip", "Trip Condition", "REMOTE SETPOINT", hwAlert, 5, kTripMask, kSeeTrip, 0),
        detail("Alert", "PID Control", "SOFT LIMIT", hwAlert, 3, kAlertMask,
               QStringLiteral("Upper or lower soft limit has been reached."), 0),
        detail("Alert", "PID Control", "ANTI-RESET WINDUP", hwAlert, 4, kAlertMask,
               QStringLiteral("PID control algorithm has reached its control limit."), 0),
        detail("Alert", "Positioner", "MPC LOW", hwAlert, 6, kAlertMask, QStringLiteral("Lower Cutoff has been reached."), 0, true),
        detail("Alert", "Positioner", "MPC HIGH", hwAlert, 7, kAlertMask, QStringLiteral("Upper Cutoff has been reached."), 0, true),
        detail("Alert", "Positioner", "POSITION SENSOR", hwAlert, 8, kAlertMask, QStringLiteral("Sensor out of range."), 0, true),
        detail("Alert", "Positioner", "TRAVEL ALERT", hwAlert, 9, kAlertMask, {}, 1170, true),
        detail("Alert", "Positioner", "TRAVEL ACCUM.", hwAlert, 10, kAlertMask, {}, 1200, true),
        detail("Alert", "Positioner", "CYCLE COUNT", hwAlert, 11, kAlertMask, {}, 1230, true),
        detail("Alert", "Positioner", "STROKE RATE", hwAlert, 12, kAlertMask,
               QStringLiteral("Attempted to move faster than limit."), 0, true),
    };
    return d;
}

THealthState HealthIndicators::state(const HealthIndicator &indicator, const HealthValues &values)
{
    // Only the bits of the indicator's word that the indicator cares about count.
    quint16 lit = wordOf(indicator.word, values) & indicator.bits;
    if (indicator.word == hwAlarmSource)
        lit &= values.alarmMask; // a masked alarm source shows clear
    // No selected bit set gives clear, whatever the mask.
    if (lit == 0)
        return hsClear;
    // Example: a WATCH DOG label (hardware bit 0) with bit 0 set gives masked while mask bit 7 is
    // clear, and gives alarm with mask 0x0080. Sources with maskBit -1 are never masked.
    if (indicator.maskBit >= 0 && (values.alarmMask & (1u << indicator.maskBit)) == 0)
        return hsMasked;
    return hsAlarm;
}

// Colours are 0xRRGGBB; a value outside the enumeration falls back to the clear colours.
unsigned HealthIndicators::background(THealthState state)
{
    switch (state) {
    case hsClear:
        return 0x00FF00; // lime
    case hsMasked:
        return 0xFFFF00; // yellow
    case hsAlarm:
        return 0xFF0000; // red
    }
    return 0x00FF00;
}

unsigned HealthIndicators::foreground(THealthState state)
{
    switch (state) {
    case hsClear:
        return 0x000000;
    case hsMasked:
        return 0x0000FF;
    case hsAlarm:
        return 0xFFFFFF;
    }
    return 0x000000;
}
