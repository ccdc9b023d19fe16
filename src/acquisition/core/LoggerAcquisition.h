// SPDX-License-Identifier: GPL-2.0-or-later
// The device's data logger and event logger without a screen: their settings and the upload of
// their records, shared by the acquisition screen's Log Data and Event Data tabs and the
// command-line tool.
//
// Settings:
//  - data logger Apply: LOGGER_RATE := 0; for a rate above 0 the device clock is set (real_time
//    := the local time "hh:nn:ss mm/dd/yy", then rtc_write_flg := 1); LOGGER_RATE := rate. A
//    rate of 0 therefore stops the logger without touching the clock.
//  - event logger On: the clock as above, TLOG_PCNT, then TLOG_RATE; Off: TLOG_RATE := 0;
//    Reset: TLOG_RATE := 0, rst_tlog_buf_flg := 1 (the event history is cleared).
// Retrieve: the logger's rate is read first (the device's own, whatever a screen field could
// show; an unreadable rate refuses the upload before anything is changed), the rate register
// := 0 (logging pauses), the header (description, tag, valve data, units, gains), the record
// count (logger_blk_cnt / tlog_blk_cnt) and the packets, then the rate register := the rate
// read, checked by reading it back and tried again (kRestoreTries) while the line fails. Every
// way out (completed, stopped, a failed header or packet, a lost line) goes through that
// restore; Outcome says whether it worked. AbortRequested (Stop, or a packet that failed three
// times) ends the upload early and leaves no log, as does a header that cannot be read.
#pragma once

#include "acquisition/core/PacketUpload.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

class TqnLog;

class LoggerAcquisition : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Data, Events };

    explicit LoggerAcquisition(Kind kind, QObject *parent = nullptr);
    ~LoggerAcquisition() override;

    Kind kind() const { return m_kind; }
    /// "Acquiring stored logger records..." / "Acquiring stored event records...".
    QString AcquiringText() const;
    /// "Log acquisition aborted." / "Event acquisition aborted.".
    QString AbortedText() const;
    /// "Log acquisition completed. Go to Files to save" / "Event acquisition completed. Go to Files to save".
    QString CompletedText() const;
    /// The rate register ("LOGGER_RATE", "TLOG_RATE") and the count register.
    QString RateRegister() const;
    QString CountRegister() const;

    /// The device model and tag the header gets (the live configuration's by default).
    QString Model;
    QString Tag;
    bool AbortRequested = false;
    bool Retrieving = false;

    PacketUpload &Packets() { return m_packets; }

    /// The device clock text of a moment: "hh:nn:ss mm/dd/yy" (24-hour, month first).
    static QString ClockText(const QDateTime &moment);
    /// Data logger Apply with `rate` seconds (0 stops it). False at the first failed write.
    static bool ApplyDataRate(int rate, const QDateTime &now);
    static bool EventOn(int rate, int points, const QDateTime &now);
    static bool EventOff();
    static bool EventReset();
    /// Reads a word register into `value`; false when the read failed.
    static bool ReadWord(const QString &name, int &value);

    /// Tries at writing the rate back after an upload.
    static constexpr int kRestoreTries = 3;

    /// What the last Retrieve did to the device and why it brought nothing, if it did not.
    struct Outcome
    {
        bool rateRead = false;  ///< the rate was read (else nothing was changed)
        int rate = 0;           ///< the device's rate before the upload
        bool restored = false;  ///< the rate register holds `rate` again (or was never changed)
        UploadFailure failure = UploadFailure::None;
        /// The failure was a register read or write that got no (or no sound) answer.
        bool lostAnswer = false;
    };
    const Outcome &LastOutcome() const { return m_outcome; }

    /// Reads the rate, pauses the logger, uploads its records and writes the rate back.
    /// `euroDate`: day-first timestamps (the description says "EuroTime" and day and month of
    /// each record are swapped). Answers the log, or null when there is nothing to save
    /// (LastOutcome() says why).
    std::unique_ptr<TqnLog> Retrieve(bool euroDate);

signals:
    void statusChanged(const QString &text);
    void uploadStarted(int count);
    void uploadProgress(int record, double etRemainingMinutes);

private:
    std::unique_ptr<TqnLog> upload(int rate, bool euroDate);

    /// The rate register := rate, checked by reading it back, up to kRestoreTries times.
    bool restoreRate(int rate);

    Kind m_kind;
    PacketUpload m_packets;
    Outcome m_outcome;
};
