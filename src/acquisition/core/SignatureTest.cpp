// SPDX-License-Identifier: GPL-2.0-or-later
#include "acquisition/core/SignatureTest.h"

#include "acquisition/core/AcquisitionHeader.h"
#include "device/CountRegister.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnSingle.h"
#include "device/TqnWord.h"
#include "foundation/TSignaturePoint.h"
#include "foundation/TqnSignature.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cmath>

const QString SignatureTest::kStabilizing = QStringLiteral("Device offline.  Stabilizing...");
const QString SignatureTest::kRunning = QStringLiteral("Signature running...");
const QString SignatureTest::kAborting =
    QStringLiteral("Signature aborting. Device going online.  Previous operation resuming.");
const QString SignatureTest::kAcquiring =
    QStringLiteral("Signature completed. Previous operation resumed.  Acquiring data...");
const QString SignatureTest::kComplete = QStringLiteral("Signature complete.  Go to Files to save...");
const QString SignatureTest::kAborted = QStringLiteral("Signature aborted.");
const QString SignatureTest::kWatchLost = QStringLiteral(
    "The device did not answer while the test ran; the test could not be followed to its end and nothing was acquired.");
const QString SignatureTest::kSpanZero = QStringLiteral(
    "The position sensor's zero and full travel counts are equal, so the valve position cannot be "
    "measured. Calibrate the position sensor, then run the test again.");
const QString SignatureTest::kNotWritten =
    QStringLiteral("The test settings could not be written to the device. The test was not started.");
const QString SignatureTest::kCountsNotRead =
    QStringLiteral("The position sensor calibration could not be read from the device. The test was not started.");
const QString SignatureTest::kAlreadyRunning =
    QStringLiteral("A signature test is already running on the device; stop it first or wait.");
const QString SignatureTest::kStateNotRead =
    QStringLiteral("The device's test state could not be read. The test was not started.");

namespace {
// Pause between two reads of the test state while waiting for a stopped test to end, in ms.
constexpr int kStopPollPauseMs = 50;

bool writeSingle(const QString &name, double value)
{
    TqnSingle r(nullptr, 0, TqnRegister::kDirect, name);
    r.SetValue(value);
    return r.Write();
}

bool readCount(const QString &name, double &value)
{
    std::unique_ptr<TqnRegister> r(CountRegister::createByDefinition(nullptr, 0, TqnRegister::kDirect, name));
    if (!r->Read())
        return false;
    value = CountRegister::value(r.get());
    return true;
}

bool writeStartFlag(int value)
{
    TqnWord r(nullptr, 0, TqnRegister::kDirect, QStringLiteral("sign_start_flg"));
    r.SetValue(static_cast<quint16>(value));
    return r.Write();
}
} // namespace

SignatureTest::SignatureTest(QObject *parent)
    : QObject(parent)
{
    if (DeviceCfg) {
        Model = DeviceCfg->Model;
        Tag = DeviceCfg->TagName;
    }
}

SignatureTest::~SignatureTest() = default;

bool SignatureTest::Start(const Settings &settings, QString *refusal)
{
    auto refuse = [refusal](const QString &why) {
        if (refusal)
            *refusal = why;
        return false;
    };
    // a test left running (by a program that was killed) is not this one
    bool running = false;
    if (!ReadRunning(running))
        return refuse(kStateNotRead);
    if (running)
        return refuse(kAlreadyRunning);
    // the four settings, in this order, whichever kind of test
    const bool written = writeSingle(QStringLiteral("SIGN_START"), settings.startAt)
                         && writeSingle(QStringLiteral("SIGN_STOP"), settings.stopAt)
                         && writeSingle(QStringLiteral("RAMP_RATE"), settings.rate)
                         && writeSingle(QStringLiteral("STEP_TIME"), settings.time);
    if (!written)
        return refuse(kNotWritten);
    double zero = 0, max = 0;
    if (!readCount(QStringLiteral("ZERO_posn"), zero) || !readCount(QStringLiteral("MAX_posn"), max))
        return refuse(kCountsNotRead);
    if (zero == max)
        return refuse(kSpanZero);
    ZeroCount = zero;
    SpanFactor = 1.0 / std::abs(max - zero);
    if (!writeStartFlag(settings.step ? 2 : 1))
        return refuse(kNotWritten);
    ReadingCount = 0;
    TestPhase = 0;
    return true;
}

double SignatureTest::PositionPercent(double count) const { return std::abs(ZeroCount - count) * SpanFactor * 100.0; }

SignatureTest::Next SignatureTest::PositionRead(bool ok, double count)
{
    if (!ok)
        return Next::Finish;
    Next next = Next::Continue;
    if (TestPhase == 0) {
        TestPhase = 1;
        emit statusChanged(kStabilizing);
        next = Next::PollBlockCount;
    }
    ++ReadingCount;
    emit readingPlotted(ReadingCount, PositionPercent(count));
    return next;
}

SignatureTest::Next SignatureTest::BlockCountRead(bool ok, int value)
{
    if (!ok)
        return Next::Finish;
    if (TestPhase == 1 && value != 0) {
        TestPhase = 2;
        emit statusChanged(kRunning);
    }
    if (TestPhase == 2)
        emit blockCountChanged(value);
    return Next::Continue;
}

SignatureTest::Next SignatureTest::StartFlagRead(bool ok, int value)
{
    if (!ok)
        return Next::Finish;
    return value == 0 ? Next::Ended : Next::Continue;
}

bool SignatureTest::WriteStop()
{
    AbortRequested = true;
    return writeStartFlag(0);
}

bool SignatureTest::ReadRunning(bool &running)
{
    TqnWord r(nullptr, 0, TqnRegister::kDirect, QStringLiteral("sign_start_flg"));
    if (!r.Read())
        return false;
    running = r.Value != 0;
    return true;
}

bool SignatureTest::StopRunning(int waitMs)
{
    if (!writeStartFlag(0))
        return false;
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        bool running = true;
        if (!ReadRunning(running))
            return false;
        if (!running)
            return true;
        if (deadline.hasExpired())
            return false;
        // the device's cycle; asking again at once would only load the line
        QThread::msleep(kStopPollPauseMs);
    }
}

std::unique_ptr<TqnSignature> SignatureTest::Upload(const Settings &settings)
{
    auto signature = std::make_unique<TqnSignature>();
    Retrieving = true;
    Failure = UploadFailure::None;
    int actuatorUnit = 0;
    // header steps, each only after the previous one succeeded
    const bool header = AcquisitionHeader::ReadTestPart(*signature, settings.step, settings.startAt, settings.stopAt)
                        && AcquisitionHeader::ReadUnits(*signature, Tag, &actuatorUnit)
                        && AcquisitionHeader::ReadValveData(*signature)
                        && AcquisitionHeader::ReadGains(*signature, Model);
    if (header) {
        TqnWord blocks(nullptr, 0, TqnRegister::kDirect, QStringLiteral("sign_blk_cnt"));
        if (!blocks.Read()) {
            AbortRequested = true; // the header came but the points cannot
            Failure = UploadFailure::Count;
        } else {
            const int count = std::min<int>(blocks.Value, TqnSignature::kMaxPoints);
            emit uploadStarted(count);
            const float area = signature->PrepareActuatorArea();
            const float factor = TqnSignature::ThrustPressureFactor(actuatorUnit);
            const auto store = [&signature, area, factor](const PacketUpload::Packet &p) {
                TSignaturePoint &point = signature->AddPoint();
                point.Values[TSignaturePoint::Acc] = p.discrete;
                for (int i = 0; i < p.values.size() && i < 11; ++i)
                    point.Values[TSignaturePoint::Time + i] = p.values[i];
                TqnSignature::CompletePoint(point, area, factor);
                signature->SetPointCount(signature->Count());
            };
            const auto progress = [this](const PacketUpload::Progress &p) {
                emit uploadProgress(p.record, p.etRemainingMinutes);
            };
            m_packets.Run(count, store, AbortRequested, progress);
            if (AbortRequested)
                Failure = m_packets.failedPacket() > 0 ? UploadFailure::Packet : UploadFailure::Stopped;
        }
    } else {
        Failure = UploadFailure::Header;
    }
    Retrieving = false;
    if (AbortRequested) {
        emit plotCleared();
        emit statusChanged(kAborted);
        return nullptr;
    }
    return signature;
}
