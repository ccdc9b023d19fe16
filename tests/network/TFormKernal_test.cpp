// SPDX-License-Identifier: GPL-2.0-or-later
// The kernel queue against the simulated valve: polled reads every cycle, queued writes once,
// the rest between cycles, messages handled between the posted steps, and stop-and-wait.
#include "NetworkFixture.h"

#include "comms/InProcessLink.h"
#include "comms/TqnModbusPort.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnWord.h"
#include "foundation/SystemEvents.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnNetwork.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
/// A screen stand-in that records the update notices it receives.
class NoticeCounter : public QObject
{
public:
    struct Notice
    {
        QString name;
        bool success;
        qint64 ms;
    };
    QList<Notice> notices;
    QElapsedTimer clock;
    NoticeCounter() { clock.start(); }

protected:
    bool event(QEvent *e) override
    {
        if (static_cast<int>(e->type()) == SystemEvent::RegisterUpdate) {
            const auto *m = static_cast<SystemMessage *>(e);
            notices.append({m->text, m->wParam != 0, clock.elapsed()});
            return true;
        }
        return QObject::event(e);
    }
};

/// Something posted to the application while the queue runs.
class Probe : public QObject
{
public:
    int seen = 0;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User) {
            ++seen;
            return true;
        }
        return QObject::event(e);
    }
};

class TFormKernalTest : public NetworkFixture
{
protected:
    void SetUp() override
    {
        NetworkFixture::SetUp();
        buildBus({device(QStringLiteral("Nemorak 3"), 1, QStringLiteral("FV-1"))});
        sim = bus->device(1);
        // a live configuration with the device's definition, as after a connect
        Network->Port->setLink(std::make_unique<InProcessLink>(peer.get()));
        ASSERT_TRUE(Network->Port->Open());
        ASSERT_GT(DeviceCfg->LoadStandardTemplate(QStringLiteral("Nemorak 3"), QStringLiteral("03.20")), 0);
        DeviceCfg->DeviceAddress = 1;
        DeviceCfg->Identified = true;
    }
    /// Lets the posted add requests reach the queue.
    static void deliver() { QCoreApplication::sendPostedEvents(Kernal, SystemEvent::KernelRequest); }

    SimDevice *sim = nullptr;
};
} // namespace

TEST_F(TFormKernalTest, PolledRegistersAreReadInOrderEveryCycleUntilFreed)
{
    NoticeCounter owner;
    auto *a = new TqnWord(&owner, 1, TqnRegister::kPolled, QStringLiteral("ALARM_MASK"));
    auto *b = new TqnWord(&owner, 2, TqnRegister::kPolled, QStringLiteral("alarm_source"));
    auto *direct = new TqnWord(&owner, 3, TqnRegister::kDirect, QStringLiteral("sensor_status"));
    deliver();
    ASSERT_EQ(Kernal->VarList(), QList<TqnRegister *>({a, b})) << "poll mode 2 never reaches the queue";
    Kernal->StartQueue();
    ASSERT_TRUE(waitFor([&] { return owner.notices.size() >= 6; }));
    ASSERT_TRUE(Kernal->StopQueue());
    for (int i = 0; i + 1 < owner.notices.size(); i += 2) {
        EXPECT_EQ(owner.notices.at(i).name, "ALARM_MASK");
        EXPECT_EQ(owner.notices.at(i + 1).name, "alarm_source");
        EXPECT_TRUE(owner.notices.at(i).success);
    }
    EXPECT_EQ(a->Value, 231);
    delete a;
    deliver();
    EXPECT_EQ(Kernal->VarList(), QList<TqnRegister *>({b}));
    delete b;
    delete direct;
    deliver();
    EXPECT_TRUE(Kernal->VarList().isEmpty());
}

TEST_F(TFormKernalTest, OwnersOfReadsASilentDeviceCutShortStillHearOfThem)
{
    Network->Port->setWaitForResponseTime(30);
    Network->Port->setRetryCount(0);
    NoticeCounter owner;
    const QStringList names = {QStringLiteral("ALARM_MASK"), QStringLiteral("alarm_source"), QStringLiteral("sensor_status")};
    QList<TqnWord *> regs;
    for (const QString &n : names)
        regs << new TqnWord(&owner, 1, TqnRegister::kPolled, n);
    deliver();
    bus->faults().silent = true;
    Kernal->StartQueue();
    // Dead cycles end at their first unanswered read and later ones only probe, yet every
    // object's owner hears in every cycle that no value came.
    const quint64 target = TFormKernal::kDeadCycles + 2;
    ASSERT_TRUE(waitFor([&] { return Kernal->cycleCount() >= target; }, 30000));
    ASSERT_TRUE(Kernal->StopQueue());
    EXPECT_FALSE(Kernal->Responding());
    for (const QString &n : names) {
        SCOPED_TRACE(qPrintable(n));
        int heard = 0;
        for (const auto &notice : owner.notices) {
            if (notice.name == n) {
                EXPECT_FALSE(notice.success);
                ++heard;
            }
        }
        EXPECT_GE(heard, int(target));
    }
    bus->faults().silent = false;
    qDeleteAll(regs);
    deliver();
}

TEST_F(TFormKernalTest, QueuedWriteIsWrittenOnceAndClearsModified)
{
    NoticeCounter owner;
    auto *mask = new TqnWord(&owner, 0, TqnRegister::kQueuedWrite, QStringLiteral("ALARM_MASK"));
    deliver();
    Kernal->StartQueue();
    const quint64 start = Kernal->cycleCount();
    ASSERT_TRUE(waitFor([&] { return Kernal->cycleCount() >= start + 2; }));
    EXPECT_TRUE(owner.notices.isEmpty()) << "an unchanged queued write is not written";
    mask->SetValue(7);
    const quint64 set = Kernal->cycleCount();
    ASSERT_TRUE(waitFor([&] { return Kernal->cycleCount() >= set + 3; }));
    ASSERT_TRUE(Kernal->StopQueue());
    ASSERT_EQ(owner.notices.size(), 1);
    EXPECT_TRUE(owner.notices.first().success);
    EXPECT_FALSE(mask->Modified);
    EXPECT_EQ(sim->memory().number(QStringLiteral("ALARM_MASK")), 7);
    delete mask;
}

TEST_F(TFormKernalTest, StopQueueReturnsOffAfterARunPostedBeforeIt)
{
    NoticeCounter owner;
    auto *r = new TqnWord(&owner, 0, TqnRegister::kPolled, QStringLiteral("alarm_source"));
    deliver();
    Kernal->StartQueue();
    ASSERT_TRUE(Kernal->StopQueue());
    EXPECT_EQ(Kernal->State(), ksOff);
    EXPECT_EQ(owner.notices.size(), 1) << "the run posted before the stop was processed";
    // nothing runs once it is off
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(owner.notices.size(), 1);
    EXPECT_EQ(Kernal->State(), ksOff);
    // a stop of a queue that is already off returns at once
    ASSERT_TRUE(Kernal->StopQueue());
    delete r;
}

TEST_F(TFormKernalTest, RestPeriodZeroStillLetsQueuedMessagesRun)
{
    NoticeCounter owner;
    auto *r = new TqnWord(&owner, 0, TqnRegister::kPolled, QStringLiteral("alarm_source"));
    deliver();
    Kernal->setRestPeriod(0);
    Kernal->StartQueue();
    Probe probe;
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::postEvent(&probe, new QEvent(QEvent::User));
        const quint64 before = Kernal->cycleCount();
        ASSERT_TRUE(waitFor([&] { return probe.seen == i + 1 && Kernal->cycleCount() > before + 1; }));
    }
    ASSERT_TRUE(Kernal->StopQueue());
    EXPECT_EQ(probe.seen, 3);
    delete r;
}

TEST_F(TFormKernalTest, RestPeriodSeparatesTheCycles)
{
    // A wide check: at least the rest period between two notices, and far less than a second
    // more. The exact rate is measured by the kernel benchmark.
    NoticeCounter owner;
    auto *r = new TqnWord(&owner, 0, TqnRegister::kPolled, QStringLiteral("alarm_source"));
    deliver();
    Kernal->setRestPeriod(250);
    Kernal->StartQueue();
    ASSERT_TRUE(waitFor([&] { return owner.notices.size() >= 4; }, 20000));
    ASSERT_TRUE(Kernal->StopQueue());
    for (int i = 1; i < owner.notices.size(); ++i) {
        const qint64 gap = owner.notices.at(i).ms - owner.notices.at(i - 1).ms;
        EXPECT_GE(gap, 250);
        EXPECT_LT(gap, 250 + 1000);
    }
    delete r;
}

TEST_F(TFormKernalTest, AStartWhileRunningDoesNotDoubleTheCycles)
{
    NoticeCounter owner;
    auto *r = new TqnWord(&owner, 0, TqnRegister::kPolled, QStringLiteral("alarm_source"));
    deliver();
    Kernal->setRestPeriod(300);
    Kernal->StartQueue();
    ASSERT_TRUE(waitFor([&] { return owner.notices.size() >= 1; }));
    Kernal->StartQueue();
    Kernal->StartQueue();
    ASSERT_TRUE(waitFor([&] { return owner.notices.size() >= 5; }, 20000));
    ASSERT_TRUE(Kernal->StopQueue());
    // after the extra starts, one chain of cycles remains: gaps return to the rest period
    const auto &n = owner.notices;
    EXPECT_GE(n.last().ms - n.at(n.size() - 2).ms, 300);
    delete r;
}

TEST_F(TFormKernalTest, ObjectsFreedBeforeTheirRequestsArriveAreNeverReached)
{
    NoticeCounter owner;
    // freed before its add request was handled
    delete new TqnWord(&owner, 0, TqnRegister::kPolled, QStringLiteral("alarm_source"));
    // freed while a run posted before its remove request is pending
    auto *r = new TqnWord(&owner, 0, TqnRegister::kPolled, QStringLiteral("alarm_source"));
    deliver();
    Kernal->StartQueue();
    delete r;
    auto *kept = new TqnWord(&owner, 7, TqnRegister::kPolled, QStringLiteral("ALARM_MASK"));
    ASSERT_TRUE(Kernal->StopQueue());
    ASSERT_EQ(owner.notices.size(), 1) << "only the live object was read";
    EXPECT_EQ(owner.notices.first().name, "ALARM_MASK");
    EXPECT_EQ(Kernal->VarList(), QList<TqnRegister *>({kept}));
    delete kept;
}

TEST_F(TFormKernalTest, StopQueueOfAnOffQueueStillWaitsForARunPostedBeforeIt)
{
    // A screen that closes starts the queue and the next screen stops it at once: the queue is
    // still off when the stop is asked for, and the run posted before it must not come after.
    NoticeCounter owner;
    auto *r = new TqnWord(&owner, 0, TqnRegister::kPolled, QStringLiteral("alarm_source"));
    deliver();
    Kernal->StartQueue();
    ASSERT_TRUE(Kernal->StopQueue());
    ASSERT_EQ(Kernal->State(), ksOff);
    const qsizetype before = owner.notices.size();
    Kernal->StartQueue();
    ASSERT_TRUE(Kernal->StopQueue());
    EXPECT_EQ(Kernal->State(), ksOff);
    EXPECT_EQ(owner.notices.size(), before + 1) << "the run posted before the stop was processed first";
    const qsizetype stopped = owner.notices.size();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(owner.notices.size(), stopped) << "nothing reads once StopQueue has returned";
    EXPECT_EQ(Kernal->State(), ksOff);
    delete r;
}
