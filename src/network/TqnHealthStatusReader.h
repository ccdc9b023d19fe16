// SPDX-License-Identifier: GPL-2.0-or-later
// The health status reader: five status registers in the kernel queue, read every cycle in the
// order "ALARM_MASK", "alarm_source", "hrdwre_status", "sensor_status", "alert_status". When the
// notice of "ALARM_MASK" arrives (once a cycle, before the other four are read again) the alarm
// is evaluated on the mask just read and the other four values of the previous cycle:
//  - present := AlarmsEnabled and (alarm source AND alarm mask) != 0;
//  - present: every set status bit is logged (with the device tag), and a quiet reader raises
//    the alarm (AlarmRaised posted to the main window);
//  - absent: a raised alarm goes to "clearing", and a clearing one clears (AlarmCleared
//    posted), so an alarm clears only after two alarm-free evaluations in a row.
#pragma once

#include <QObject>
#include <QPointer>

class TqnWord;

class TqnHealthStatusReader : public QObject
{
    Q_OBJECT
public:
    /// AlarmState values.
    static constexpr quint8 kNoAlarm = 0;
    static constexpr quint8 kClearing = 1;
    static constexpr quint8 kRaised = 2;

    /// Creates the five registers (poll mode 0, this reader as owner) in the queue's order.
    explicit TqnHealthStatusReader(QObject *mainWindow, QObject *parent = nullptr);
    /// Frees the five registers (their remove requests go to the queue).
    ~TqnHealthStatusReader() override;

    TqnWord *AlarmSource = nullptr;
    TqnWord *HardwareStatus = nullptr;
    TqnWord *SensorStatus = nullptr;
    TqnWord *AlertStatus = nullptr;
    TqnWord *AlarmMask = nullptr;
    QPointer<QObject> MainWindow;
    bool AlarmsEnabled = true;
    quint8 AlarmState = kNoAlarm;

    quint16 alarmSource() const;
    quint16 hardwareStatus() const;
    quint16 alarmMask() const;
    quint16 alertStatus() const;
    quint16 sensorStatus() const;

    /// AlarmState := 0 and AlarmCleared posted to the main window.
    void ClearAlarm();
    /// The user acknowledged the alarm on the alarm label: nothing changes in the evaluation
    /// (the main window mutes its sound); kept for the health screens.
    void AcknowledgeAlarm() { m_acknowledged = true; }
    bool acknowledged() const { return m_acknowledged; }

    /// One evaluation (normally run by the notice of "ALARM_MASK").
    void Evaluate();
    /// The catalogue keys of the set bits of the four status values for a model, in logging
    /// order (0-valued registers skipped).
    static QStringList KeysOfSetBits(quint16 alarmSource, quint16 hardwareStatus, quint16 sensorStatus,
                                     quint16 alertStatus, const QString &model);

protected:
    bool event(QEvent *event) override;

private:
    void post(int id);

    bool m_acknowledged = false;
};
