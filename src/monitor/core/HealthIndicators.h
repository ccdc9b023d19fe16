// SPDX-License-Identifier: GPL-2.0-or-later
// The device health view's indicators without widgets: the six alarm sources and every
// condition label behind them, with the status word and bit each one shows, the alarm mask bit
// of its group, its hint and help context, and the colour state it has for the values the
// health status reader holds.
#pragma once

#include <QList>
#include <QString>

struct HealthValues
{
    quint16 alarmSource = 0;
    quint16 hardwareStatus = 0;
    quint16 sensorStatus = 0;
    quint16 alertStatus = 0;
    quint16 alarmMask = 0;
};

enum THealthState {
    hsClear,  ///< lime with black text
    hsMasked, ///< yellow with blue text
    hsAlarm,  ///< red with white text
};

enum THealthWord { hwAlarmSource, hwHardware, hwSensor, hwAlert };

struct HealthIndicator
{
    QString caption;
    QString page;  ///< page the label stands on (sources: the page they select)
    QString group; ///< group box on the page (empty for sources)
    THealthWord word = hwHardware;
    quint16 bits = 0;   ///< the bits of `word` that light the label
    int maskBit = -1;   ///< AlarmMask bit whose clear state masks the group; -1: never masked
    bool source = false;///< one of the "Source of Alarm" labels
    bool positionerOnly = false; ///< shown on "Nemorak 3" only
    QString hint;
    int help = 0;       ///< help context; 0: none
};

class HealthIndicators
{
public:
    static const QString kPositionerModel; ///< "Nemorak 3"

    /// The six source labels in row order.
    static const QList<HealthIndicator> &sources();
    /// The detail labels, page by page.
    static const QList<HealthIndicator> &details();
    /// The page names in tab order.
    static const QStringList &pages();

    /// The state of a label for the reader's values. A source whose alarm source bit is masked
    /// ("SETPOINT", "POSITIONER") is clear, never yellow.
    static THealthState state(const HealthIndicator &indicator, const HealthValues &values);

    /// Background and text colours of a state as 0xRRGGBB.
    static unsigned background(THealthState state);
    static unsigned foreground(THealthState state);
};
