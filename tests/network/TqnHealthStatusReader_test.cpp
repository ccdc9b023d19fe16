// SPDX-License-Identifier: GPL-2.0-or-later
// The health status reader: its five registers in the queue's order, the two-step clearing,
// AlarmsEnabled, the logging keys by model, and the alarm raised and cleared through the queue
// by a status bit set and cleared in the simulated valve.
#include "NetworkFixture.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnWord.h"
#include "foundation/Globals.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnNotificationLog.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnHealthStatusReader.h"
#include "network/TqnNetwork.h"

#include <QCoreApplication>

namespace {
/// The main window as the reader sees it: counts AlarmRaised and AlarmCleared.
class AlarmWindow : public QObject
{
public:
    QList<int> messages;
    int count(int id) const { return static_cast<int>(messages.count(id)); }

protected:
    bool event(QEvent *e) override
    {
        const int t = static_cast<int>(e->type());
        if (t == SystemEvent::AlarmRaised || t == SystemEvent::AlarmCleared) {
            messages << t;
            return true;
        }
        return QObject::event(e);
    }
};

class HealthReaderTest : public NetworkFixture
{
protected:
    void evaluate(TqnHealthStatusReader &r, quint16 source, quint16 mask = 0xFFFF)
    {
        r.AlarmSource->Value = source;
        r.AlarmMask->Value = mask;
        r.Evaluate();
        QCoreApplication::sendPostedEvents(&window);
    }
    AlarmWindow window;
};
} // namespace

TEST_F(HealthReaderTest, FiveRegistersAreQueuedInTheReadingOrder)
{
    TqnHealthStatusReader reader(&window);
    QCoreApplication::sendPostedEvents(Kernal, SystemEvent::KernelRequest);
    QStringList names;
    for (TqnRegister *r : Kernal->VarList())
        names << r->Name;
    EXPECT_EQ(names, QStringList({"ALARM_MASK", "alarm_source", "hrdwre_status", "sensor_status", "alert_status"}));
    EXPECT_EQ(reader.AlarmState, 0);
    EXPECT_TRUE(reader.AlarmsEnabled);
}

TEST_F(HealthReaderTest, AlarmRaisesOnceAndClearsAfterTwoQuietEvaluations)
{
    TqnHealthStatusReader reader(&window);
    evaluate(reader, 1);
    EXPECT_EQ(reader.AlarmState, TqnHealthStatusReader::kRaised);
    evaluate(reader, 1);
    evaluate(reader, 0);
    EXPECT_EQ(reader.AlarmState, TqnHealthStatusReader::kClearing);
    EXPECT_EQ(window.count(SystemEvent::AlarmCleared), 0);
    evaluate(reader, 0);
    EXPECT_EQ(reader.AlarmState, TqnHealthStatusReader::kNoAlarm);
    evaluate(reader, 0);
    EXPECT_EQ(window.messages, QList<int>({SystemEvent::AlarmRaised, SystemEvent::AlarmCleared}));
    // an alarm that returns while clearing stays raised without a second AlarmRaised
    window.messages.clear();
    evaluate(reader, 2);
    evaluate(reader, 0);
    evaluate(reader, 4);
    EXPECT_EQ(reader.AlarmState, TqnHealthStatusReader::kClearing);
    EXPECT_EQ(window.messages, QList<int>({SystemEvent::AlarmRaised}));
    // a source bit outside the mask is no alarm
    TqnHealthStatusReader masked(&window);
    window.messages.clear();
    evaluate(masked, 8, 7);
    EXPECT_TRUE(window.messages.isEmpty());
}

TEST_F(HealthReaderTest, DisabledAlarmsCountAsAbsent)
{
    TqnHealthStatusReader reader(&window);
    evaluate(reader, 1);
    reader.AlarmsEnabled = false;
    evaluate(reader, 1);
    evaluate(reader, 1);
    EXPECT_EQ(window.messages, QList<int>({SystemEvent::AlarmRaised, SystemEvent::AlarmCleared}));
    NotificationLog->Clear();
    evaluate(reader, 1);
    EXPECT_TRUE(NotificationLog->Entries.isEmpty()) << "nothing is logged while alarms are disabled";
}

TEST_F(HealthReaderTest, ClearAlarmPostsTheClearAtOnce)
{
    TqnHealthStatusReader reader(&window);
    evaluate(reader, 1);
    reader.ClearAlarm();
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(reader.AlarmState, 0);
    EXPECT_EQ(window.messages, QList<int>({SystemEvent::AlarmRaised, SystemEvent::AlarmCleared}));
}

TEST_F(HealthReaderTest, LoggedKeysFollowTheBitsAndTheModel)
{
    const struct
    {
        const char *name;
        quint16 source, hardware, sensor, alert;
        const char *model;
        QStringList keys;
    } cases[] = {
        {"source bits", 0x7, 0, 0, 0, "Nemorak 3", {"MSG75", "MSG76", "MSG77"}},
        {"hardware 0, 14, 15", 0, 0xC001, 0, 0, "Nemorak 3", {"MSG78", "MSG92", "MSG93"}},
        {"sensor 0 and 6", 0, 0, 0x41, 0, "Nemorak NT", {"MSG94", "MSG100"}},
        {"alert 0 and 5", 0, 0, 0, 0x21, "Nemorak II", {"MSG101", "MSG106"}},
        {"alert 6..12 on Nemorak 3", 0, 0, 0, 0x1FC0, "Nemorak 3",
         {"MSG109", "MSG110", "MSG113", "MSG107", "MSG111", "MSG108", "MSG112"}},
        {"alert bit 9 on Nemorak II", 0, 0, 0, 0x200, "Nemorak II", {}},
        {"alert bit 9 on Nemorak 3", 0, 0, 0, 0x200, "Nemorak 3", {"MSG107"}},
        {"all zero", 0, 0, 0, 0, "Nemorak 3", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TqnHealthStatusReader::KeysOfSetBits(c.source, c.hardware, c.sensor, c.alert, QString::fromLatin1(c.model)),
                  c.keys);
    }
}

TEST_F(HealthReaderTest, EverySetBitIsLoggedWithTheDeviceTag)
{
    DeviceCfg->SetTag(QStringLiteral("FV-77"));
    DeviceCfg->Model = QStringLiteral("Nemorak II");
    TqnHealthStatusReader reader(&window);
    reader.AlertStatus->Value = 0x201; // bit 0, and bit 9 that a Nemorak II does not log
    NotificationLog->Clear();
    evaluate(reader, 1);
    QStringList keys;
    for (const QString &e : NotificationLog->Entries)
        keys << e.section(u'=', 0, 0);
    keys.sort();
    EXPECT_EQ(keys, QStringList({"MSG101", "MSG75"}));
    EXPECT_TRUE(NotificationLog->Entries.join(u' ').contains(QStringLiteral("FV-77")));
}

TEST_F(HealthReaderTest, AStatusBitSetInTheValveRaisesAndClearsTheAlarmThroughTheQueue)
{
    buildBus({device(QStringLiteral("Nemorak 3"), 4, QStringLiteral("FV-4"))});
    writeTree(TqnNetwork::portSubtree(QStringLiteral("COM1:")) + TqnNetwork::deviceSubtree());
    Network->LoadNetwork();
    ASSERT_EQ(ConnectSequence::Connect(QStringLiteral("COM1:"), 4, &window), ConnectSequence::Result::Connected);
    ASSERT_NE(HealthReader, nullptr);
    SimDevice *sim = bus->device(4);
    const quint64 before = Kernal->cycleCount();
    ASSERT_TRUE(waitFor([&] { return Kernal->cycleCount() > before + 3; }));
    EXPECT_TRUE(window.messages.isEmpty());
    ASSERT_TRUE(sim->memory().setNumber(QStringLiteral("alarm_source"), 2));
    ASSERT_TRUE(waitFor([&] { return window.count(SystemEvent::AlarmRaised) == 1; }));
    EXPECT_TRUE(logText().contains(QStringLiteral("MSG76")));
    ASSERT_TRUE(sim->memory().setNumber(QStringLiteral("alarm_source"), 0));
    ASSERT_TRUE(waitFor([&] { return window.count(SystemEvent::AlarmCleared) == 1; }));
    EXPECT_EQ(window.count(SystemEvent::AlarmRaised), 1);
    ConnectSequence::Disconnect(true);
    EXPECT_EQ(HealthReader, nullptr);
    EXPECT_EQ(Kernal->State(), ksOff);
}
