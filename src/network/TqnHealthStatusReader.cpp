// SPDX-License-Identifier: GPL-2.0-or-later
#include "network/TqnHealthStatusReader.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnWord.h"
#include "foundation/Globals.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnNotificationLog.h"

#include <QCoreApplication>

TqnHealthStatusReader::TqnHealthStatusReader(QObject *mainWindow, QObject *parent)
    : QObject(parent)
    , MainWindow(mainWindow)
{
    setObjectName(QStringLiteral("HealthStatusReader"));
    // Creation order is the order the kernel queue reads them in.
    AlarmMask = new TqnWord(this, 0, TqnRegister::kPolled, QStringLiteral("ALARM_MASK"));
    AlarmSource = new TqnWord(this, 0, TqnRegister::kPolled, QStringLiteral("alarm_source"));
    HardwareStatus = new TqnWord(this, 0, TqnRegister::kPolled, QStringLiteral("hrdwre_status"));
    SensorStatus = new TqnWord(this, 0, TqnRegister::kPolled, QStringLiteral("sensor_status"));
    AlertStatus = new TqnWord(this, 0, TqnRegister::kPolled, QStringLiteral("alert_status"));
}

TqnHealthStatusReader::~TqnHealthStatusReader()
{
    // The reader owns its registers (it is their notice owner, not their parent); each posts
    // its remove request to the kernel queue as it goes.
    delete AlarmSource;
    delete HardwareStatus;
    delete SensorStatus;
    delete AlertStatus;
    delete AlarmMask;
}

quint16 TqnHealthStatusReader::alarmSource() const { return AlarmSource->Value; }
quint16 TqnHealthStatusReader::hardwareStatus() const { return HardwareStatus->Value; }
quint16 TqnHealthStatusReader::alarmMask() const { return AlarmMask->Value; }
quint16 TqnHealthStatusReader::alertStatus() const { return AlertStatus->Value; }
quint16 TqnHealthStatusReader::sensorStatus() const { return SensorStatus->Value; }

void TqnHealthStatusReader::post(int id)
{
    if (QObject *w = MainWindow.data())
        QCoreApplication::postEvent(w, new SystemMessage(id));
}

void TqnHealthStatusReader::ClearAlarm()
{
    AlarmState = kNoAlarm;
    post(SystemEvent::AlarmCleared);
}

bool TqnHealthStatusReader::event(QEvent *e)
{
    if (static_cast<int>(e->type()) == SystemEvent::RegisterUpdate) {
        const auto *m = static_cast<SystemMessage *>(e);
        if (m->text == QStringLiteral("ALARM_MASK"))
            Evaluate();
        return true;
    }
    return QObject::event(e);
}

QStringList TqnHealthStatusReader::KeysOfSetBits(quint16 alarmSource, quint16 hardwareStatus,
                                                 quint16 sensorStatus, quint16 alertStatus, const QString &model)
{
    QStringList keys;
    const auto key = [](int n) { return QStringLiteral("MSG%1").arg(n); };
    if (alarmSource != 0) {
        for (int bit = 0; bit <= 2; ++bit) {
            if (alarmSource & (1u << bit))
                keys << key(75 + bit);
        }
    }
    if (hardwareStatus != 0) {
        for (int bit = 0; bit <= 15; ++bit) {
            if (hardwareStatus & (1u << bit))
                keys << key(78 + bit);
        }
    }
    if (sensorStatus != 0) {
        for (int bit = 0; bit <= 6; ++bit) {
            if (sensorStatus & (1u << bit))
                keys << key(94 + bit);
        }
    }
    if (alertStatus != 0) {
        for (int bit = 0; bit <= 5; ++bit) {
            if (alertStatus & (1u << bit))
                keys << key(101 + bit);
        }
        if (model == QStringLiteral("Nemorak 3")) {
            // bits 6 ... 12 of the "Nemorak 3" alert register
            static const int kN3Keys[] = {109, 110, 113, 107, 111, 108, 112};
            for (int bit = 6; bit <= 12; ++bit) {
                if (alertStatus & (1u << bit))
                    keys << key(kN3Keys[bit - 6]);
            }
        }
    }
    return keys;
}

void TqnHealthStatusReader::Evaluate()
{
    const bool present = AlarmsEnabled && (alarmSource() & alarmMask()) != 0;
    if (present) {
        const QString model = DeviceCfg ? DeviceCfg->Model : QString();
        const QString tag = DeviceCfg ? DeviceCfg->TagName : QString();
        if (NotificationLog) {
            for (const QString &k : KeysOfSetBits(alarmSource(), hardwareStatus(), sensorStatus(), alertStatus(), model))
                NotificationLog->AddEntry(k, tag);
        }
        if (AlarmState == kNoAlarm) {
            AlarmState = kRaised;
            m_acknowledged = false;
            post(SystemEvent::AlarmRaised);
        }
    } else {
        if (AlarmState == kClearing) {
            AlarmState = kNoAlarm;
            post(SystemEvent::AlarmCleared);
        } else if (AlarmState == kRaised) {
            AlarmState = kClearing;
        }
    }
}
