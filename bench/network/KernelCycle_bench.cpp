// SPDX-License-Identifier: GPL-2.0-or-later
// The time between two update notices of one polled register in the kernel queue, against the
// simulated valve on an in-process link (the shipped data tree is read in place, nothing is
// written). Each iteration is one notice-to-notice interval; "beyond_rest_ms" is what a cycle
// takes beyond the rest period (the read and the posted steps).
// Expected: the rest period plus the read (a few tenths of a millisecond in-process).
// Run: bench_network
#include "comms/InProcessLink.h"
#include "comms/TqnModbusPort.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnWord.h"
#include "foundation/Globals.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnPellorin.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnNetwork.h"
#include "simulator/SimLinkPeer.h"
#include "simulator/SimSetup.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
class Owner : public QObject
{
public:
    QElapsedTimer clock;
    qint64 lastNs = -1;
    qint64 intervalNs = -1;
    bool fresh = false;

protected:
    bool event(QEvent *e) override
    {
        if (static_cast<int>(e->type()) != SystemEvent::RegisterUpdate)
            return QObject::event(e);
        const qint64 now = clock.nsecsElapsed();
        if (lastNs >= 0) {
            intervalNs = now - lastNs;
            fresh = true;
        }
        lastNs = now;
        return true;
    }
};

struct Setup
{
    Setup()
    {
        const QString bin = QStringLiteral(PELLORIN_SOURCE_DIR "/data/Bin");
        Pellorin = new TqnPellorin(bin);
        Kernal = new TFormKernal;
        DeviceCfg = new TqnDeviceCfg;
        Network = new TqnNetwork;
        QString error;
        SimDeviceSetup deviceSetup;
        deviceSetup.address = 1;
        bus = SimSetup::buildBus({deviceSetup}, SimFraming::Rtu, bin, 1, error);
        peer = std::make_unique<SimLinkPeer>(*bus);
        Network->Port->setLink(std::make_unique<InProcessLink>(peer.get()));
        Network->Port->Open();
        DeviceCfg->LoadStandardTemplate(deviceSetup.model, QStringLiteral("03.20"));
        DeviceCfg->DeviceAddress = 1;
        DeviceCfg->Identified = true;
    }
    std::unique_ptr<SimBus> bus;
    std::unique_ptr<SimLinkPeer> peer;
};

void KernelNoticeInterval(benchmark::State &state)
{
    static Setup setup;
    Owner owner;
    owner.clock.start();
    auto *reg = new TqnWord(&owner, 0, TqnRegister::kPolled, QStringLiteral("alarm_source"));
    Kernal->setRestPeriod(static_cast<quint16>(state.range(0)));
    Kernal->StartQueue();
    double totalMs = 0;
    for (auto _ : state) {
        owner.fresh = false;
        while (!owner.fresh)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.SetIterationTime(static_cast<double>(owner.intervalNs) / 1e9);
        totalMs += static_cast<double>(owner.intervalNs) / 1e6;
    }
    Kernal->StopQueue();
    delete reg;
    QCoreApplication::sendPostedEvents();
    // what a cycle takes beyond the rest: the read and the posted steps
    state.counters["beyond_rest_ms"] =
        benchmark::Counter(totalMs / static_cast<double>(state.iterations()) - static_cast<double>(state.range(0)));
}
BENCHMARK(KernelNoticeInterval)->Arg(250)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
