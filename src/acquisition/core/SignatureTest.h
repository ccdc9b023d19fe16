// SPDX-License-Identifier: GPL-2.0-or-later
// A valve signature test on the connected device, without a screen: the acquisition screen and
// the command-line tool drive the same steps.
//
//  - Start: sign_start_flg read first: a test already running on the device (one a killed
//    program left behind) is refused, never taken for the new one; StopRunning ends it. Then
//    SIGN_START, SIGN_STOP, RAMP_RATE, STEP_TIME written in this order (all four, for either
//    kind of test: the caller passes the device's own value for the one its test does not use), ZERO_posn and MAX_posn read for the live position, then
//    sign_start_flg = 1 (ramp) or 2 (step). A span of 0 (ZERO_posn = MAX_posn: the position
//    sensor is not calibrated) refuses the test before the start flag is written, as does a
//    setting or count that could not be written or read.
//  - Watching: the caller reads (or has the kernel poll) adc_posn, sign_blk_cnt and
//    sign_start_flg and hands each reading in; the answer says what to do next. Phase 0 waits
//    for the first position, phase 1 ("Device offline.  Stabilizing...") for the first stored
//    packet, phase 2 ("Signature running...") for the end. A failed reading ends the watch.
//  - Stop: writes 0 to sign_start_flg; the device then ends the test and the watch sees it.
//  - Upload: the header steps (AcquisitionHeader) and the packets (PacketUpload) into a new
//    signature; AbortRequested (Stop, or a packet that failed three times) ends it early and
//    leaves nothing to save. A header step that fails leaves the partly filled signature (the
//    screen keeps it saveable); Failure tells the caller which step failed.
#pragma once

#include "acquisition/core/PacketUpload.h"

#include <QObject>
#include <QString>

#include <memory>

class TqnSignature;

class SignatureTest : public QObject
{
    Q_OBJECT
public:
    static const QString kStabilizing;
    static const QString kRunning;
    static const QString kAborting;
    static const QString kAcquiring;
    static const QString kComplete;
    static const QString kAborted;
    /// A reading failed while the test ran: the watch ended without the test's end.
    static const QString kWatchLost;
    /// Refusals before the start.
    static const QString kSpanZero;
    static const QString kNotWritten;
    static const QString kCountsNotRead;
    /// "A signature test is already running on the device; stop it first or wait."
    static const QString kAlreadyRunning;
    /// The test state (sign_start_flg) could not be read.
    static const QString kStateNotRead;
    /// Longest wait for the device to end a test after sign_start_flg := 0, in ms: a device
    /// takes the valve back to its previous operation within a few of its cycles.
    static constexpr int kStopWaitMs = 10000;

    struct Settings
    {
        bool step = false;
        double startAt = 0;  ///< %
        double stopAt = 100; ///< %
        double rate = 60;    ///< ramp rate, %/min
        double time = 5;     ///< step time, s
    };

    /// What the caller does after a reading.
    enum class Next {
        Continue,
        PollBlockCount, ///< the device is stabilising: poll sign_blk_cnt too
        Finish,         ///< a reading failed: stop watching
        Ended,          ///< the device ended the test: upload (or clean up after a Stop)
    };

    explicit SignatureTest(QObject *parent = nullptr);
    ~SignatureTest() override;

    /// The device model and tag the header gets (the live configuration's by default).
    QString Model;
    QString Tag;

    bool AbortRequested = false;
    bool Retrieving = false;
    int TestPhase = 0;
    int ReadingCount = 0;
    double ZeroCount = 0;
    double SpanFactor = 0;

    PacketUpload &Packets() { return m_packets; }

    /// Writes the settings and starts the test. False (nothing started) with the reason.
    bool Start(const Settings &settings, QString *refusal);
    /// The position in % of travel of an A/D count, for the live plot.
    double PositionPercent(double count) const;

    Next PositionRead(bool ok, double count);
    Next BlockCountRead(bool ok, int value);
    Next StartFlagRead(bool ok, int value);

    /// AbortRequested := true and sign_start_flg := 0. False when the write failed.
    bool WriteStop();
    /// Reads sign_start_flg into `running` (true when not 0); false when the read failed.
    static bool ReadRunning(bool &running);
    /// Ends a test running on the device: sign_start_flg := 0, then waits (at most `waitMs`)
    /// until it reads 0. False when the device did not answer or the test did not end.
    static bool StopRunning(int waitMs = kStopWaitMs);

    /// Uploads the test just ended (steps of the header, then the packets). Answers the new
    /// signature, or null when AbortRequested was set (by the caller's Stop or by a packet
    /// that failed three times): nothing to save then. `settings` gives the test kind and the
    /// start/stop choice of the type description.
    std::unique_ptr<TqnSignature> Upload(const Settings &settings);
    /// What the last Upload could not do (UploadFailure::None: everything came).
    UploadFailure Failure = UploadFailure::None;

signals:
    /// A position reading for the live plot: x = reading number, y = position %.
    void readingPlotted(int reading, double percent);
    void statusChanged(const QString &text);
    /// Packets stored so far, while the test runs.
    void blockCountChanged(int count);
    /// The upload of `count` packets begins (progress total, "Count").
    void uploadStarted(int count);
    void uploadProgress(int record, double etRemainingMinutes);
    /// The live plot is to be cleared (an aborted test or upload).
    void plotCleared();

private:
    PacketUpload m_packets{PacketKind::Signature};
};
