// SPDX-License-Identifier: GPL-2.0-or-later
// Upload of a 1000-point signature from nemorak-sim on a pseudo-terminal, paced at 19200 baud
// (--pace: every byte after its wire time, the answer after the request's own wire time and the
// 3.5-character gap), through the configurator's port, codec, register objects and the
// acquisition's packet handshake (PacketUpload, as SignatureTest::Upload runs it). The test
// itself is run first by the simulated device (a 0 to 100 % ramp at 60 %/min, a packet every
// 0.1 s of process time; --time-scale 50 makes it take two seconds).
//
// "wire_s" is the physical limit of the handshake: per packet the packet_number write and the
// load flag write (11-character requests, 8-character answers), one load flag read and the
// packet_ttl_in read (8 and 7), the packet_time read (8 and 5 + 44), each transaction with the
// 3.5-character gap before its answer and the 3.5-character gap the master keeps after it, at
// 11 bits a character. "ratio" is the measured time over "wire_s" (target: at most 1.15).
// "header_s" is the time of the header steps before the packets (not part of the ratio).
// Run: bench_acquisition
#include "PacedSimSession.h"

#include "acquisition/core/PacketUpload.h"
#include "acquisition/core/SignatureTest.h"
#include "device/TqnRegister.h"
#include "device/TqnSingle.h"
#include "device/TqnWord.h"
#include "foundation/TSignaturePoint.h"
#include "foundation/TqnSignature.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr int kBaud = 19200;
constexpr int kPoints = 1000;

bool writeSingle(const char *name, double value)
{
    TqnSingle r(nullptr, 0, TqnRegister::kDirect, QString::fromLatin1(name));
    r.SetValue(value);
    return r.Write();
}

struct Bench
{
    Bench() { ok = session.ok() && runTest(); }
    /// The device runs a 0 to 100 % ramp at 60 %/min and stores its packets.
    bool runTest()
    {
        if (!writeSingle("SIGN_START", 0) || !writeSingle("SIGN_STOP", 100) || !writeSingle("RAMP_RATE", 60))
            return false;
        TqnWord flag(nullptr, 0, TqnRegister::kDirect, QStringLiteral("sign_start_flg"));
        flag.SetValue(1);
        if (!flag.Write())
            return false;
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            QThread::msleep(200);
            if (flag.Read() && flag.Value == 0)
                break;
        }
        TqnWord blocks(nullptr, 0, TqnRegister::kDirect, QStringLiteral("sign_blk_cnt"));
        return blocks.Read() && blocks.Value == kPoints;
    }
    /// The handshake's wire time for `packets` packets, in seconds.
    static double wireSeconds(int packets)
    {
        const double gaps = 3.5 + 3.5;
        const double chars = 2 * (11 + 8 + gaps) // packet_number and load flag writes
                             + (8 + 7 + gaps)    // one load flag read
                             + (8 + 7 + gaps)    // packet_ttl_in
                             + (8 + 5 + 44 + gaps); // packet_time, 22 registers
        return packets * chars * 11.0 / kBaud;
    }

    PacedSimSession session{QStringLiteral("Nemorak 3"), QStringLiteral("03.20"), kBaud,
                            {QStringLiteral("--time-scale"), QStringLiteral("50")}};
    bool ok = false;
};

Bench &bench()
{
    static Bench b;
    return b;
}

void BM_UploadSignaturePackets(benchmark::State &state)
{
    Bench &b = bench();
    if (!b.ok) {
        state.SkipWithError("simulator, port or test not ready");
        return;
    }
    double seconds = 0;
    int stored = 0;
    for (auto _ : state) {
        PacketUpload upload(PacketKind::Signature);
        auto signature = std::make_unique<TqnSignature>();
        bool abort = false;
        QElapsedTimer clock;
        clock.start();
        upload.Run(kPoints, [&signature](const PacketUpload::Packet &p) {
            TSignaturePoint &point = signature->AddPoint();
            point.Values[0] = p.discrete;
            for (int i = 0; i < p.values.size(); ++i)
                point.Values[1 + i] = p.values[i];
        }, abort, {});
        seconds = clock.nsecsElapsed() / 1e9;
        stored = upload.stored();
        state.SetIterationTime(seconds);
    }
    const double wire = Bench::wireSeconds(kPoints);
    state.counters["points"] = stored;
    state.counters["measured_s"] = seconds;
    state.counters["wire_s"] = wire;
    state.counters["ratio"] = seconds / wire;
}

void BM_UploadSignatureWhole(benchmark::State &state)
{
    Bench &b = bench();
    if (!b.ok) {
        state.SkipWithError("simulator, port or test not ready");
        return;
    }
    double seconds = 0;
    int points = 0;
    for (auto _ : state) {
        SignatureTest test;
        test.Model = QStringLiteral("Nemorak 3");
        QElapsedTimer clock;
        clock.start();
        double headerSeconds = -1;
        QObject::connect(&test, &SignatureTest::uploadStarted, [&] { headerSeconds = clock.nsecsElapsed() / 1e9; });
        std::unique_ptr<TqnSignature> sig = test.Upload(SignatureTest::Settings{});
        seconds = clock.nsecsElapsed() / 1e9;
        points = sig ? sig->Count() : 0;
        state.counters["header_s"] = headerSeconds;
        state.SetIterationTime(seconds);
    }
    const double wire = Bench::wireSeconds(kPoints);
    state.counters["points"] = points;
    state.counters["measured_s"] = seconds;
    state.counters["wire_s"] = wire;
    state.counters["ratio_with_header"] = seconds / wire;
}
} // namespace

BENCHMARK(BM_UploadSignaturePackets)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_UploadSignatureWhole)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
