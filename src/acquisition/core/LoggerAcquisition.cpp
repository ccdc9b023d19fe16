// SPDX-License-Identifier: GPL-2.0-or-later
#include "acquisition/core/LoggerAcquisition.h"

#include "acquisition/core/AcquisitionHeader.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnString.h"
#include "device/TqnWord.h"
#include "foundation/TLogRecord.h"
#include "foundation/TqnLog.h"
#include "foundation/UnitCommon.h"

#include <QLocale>

namespace {
// The cast keeps only the low 16 bits, so 70000 would be written as 4464.
bool writeWord(const QString &name, int value)
{
    TqnWord r(nullptr, 0, TqnRegister::kDirect, name);
    r.SetValue(static_cast<quint16>(value));
    return r.Write();
}

// `&&` short-circuits, so rtc_write_flg is raised only after the clock text was written.
bool setClock(const QDateTime &now)
{
    TqnString clock(nullptr, 0, TqnRegister::kDirect, QStringLiteral("real_time"));
    clock.SetValue(LoggerAcquisition::ClockText(now));
    return clock.Write() && writeWord(QStringLiteral("rtc_write_flg"), 1);
}
} // namespace

// Model and Tag are copied once, here; they stay empty without a live configuration and do not
// follow later changes to it unless reassigned.
LoggerAcquisition::LoggerAcquisition(Kind kind, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_packets(kind == Kind::Data ? PacketKind::DataLog : PacketKind::EventLog)
{
    if (DeviceCfg) {
        Model = DeviceCfg->Model;
        Tag = DeviceCfg->TagName;
    }
}

LoggerAcquisition::~LoggerAcquisition() = default;

QString LoggerAcquisition::AcquiringText() const
{
    return m_kind == Kind::Data ? QStringLiteral("Acquiring stored logger records...")
                                : QStringLiteral("Acquiring stored event records...");
}

QString LoggerAcquisition::AbortedText() const
{
    return m_kind == Kind::Data ? QStringLiteral("Log acquisition aborted.") : QStringLiteral("Event acquisition aborted.");
}

QString LoggerAcquisition::CompletedText() const
{
    return m_kind == Kind::Data ? QStringLiteral("Log acquisition completed. Go to Files to save")
                                : QStringLiteral("Event acquisition completed. Go to Files to save");
}

QString LoggerAcquisition::RateRegister() const
{
    return m_kind == Kind::Data ? QStringLiteral("LOGGER_RATE") : QStringLiteral("TLOG_RATE");
}

QString LoggerAcquisition::CountRegister() const
{
    return m_kind == Kind::Data ? QStringLiteral("logger_blk_cnt") : QStringLiteral("tlog_blk_cnt");
}

QString LoggerAcquisition::ClockText(const QDateTime &moment)
{
    // fixed digits whatever the workstation's locale: the device parses this text
    return QLocale::c().toString(moment, QStringLiteral("HH:mm:ss MM/dd/yy"));
}

bool LoggerAcquisition::ReadWord(const QString &name, int &value)
{
    TqnWord r(nullptr, 0, TqnRegister::kDirect, name);
    if (!r.Read())
        return false;
    value = r.Value;
    return true;
}

bool LoggerAcquisition::ApplyDataRate(int rate, const QDateTime &now)
{
    // The logger is stopped before the clock moves. A rate of 0 writes 0 twice and skips the
    // clock.
    if (!writeWord(QStringLiteral("LOGGER_RATE"), 0))
        return false;
    if (rate > 0 && !setClock(now))
        return false;
    return writeWord(QStringLiteral("LOGGER_RATE"), rate);
}

bool LoggerAcquisition::EventOn(int rate, int points, const QDateTime &now)
{
    // The rate is written last, so a failed clock or point-count write leaves the logger not
    // started.
    return setClock(now) && writeWord(QStringLiteral("TLOG_PCNT"), points) && writeWord(QStringLiteral("TLOG_RATE"), rate);
}

bool LoggerAcquisition::EventOff() { return writeWord(QStringLiteral("TLOG_RATE"), 0); }

bool LoggerAcquisition::EventReset()
{
    // Logging is stopped before the buffer clear is flagged.
    return writeWord(QStringLiteral("TLOG_RATE"), 0) && writeWord(QStringLiteral("rst_tlog_buf_flg"), 1);
}

std::unique_ptr<TqnLog> LoggerAcquisition::Retrieve(bool euroDate)
{
    // Cleared so that a Stop or failure from the previous run neither ends this one nor shows in
    // its outcome.
    AbortRequested = false;
    m_outcome = Outcome{};
    // The rate to go back to is the device's own: read before anything changes it.
    if (!ReadWord(RateRegister(), m_outcome.rate)) {
        // Nothing has been written yet; rateRead stays false to tell the caller the device was not
        // changed.
        m_outcome.failure = UploadFailure::Header;
        m_outcome.lostAnswer = true;
        emit statusChanged(AbortedText());
        return nullptr;
    }
    m_outcome.rateRead = true;
    // logging pauses while its records are read out (a logger that is off stays off)
    if (m_outcome.rate != 0)
        writeWord(RateRegister(), 0);
    emit statusChanged(AcquiringText());
    std::unique_ptr<TqnLog> log = upload(m_outcome.rate, euroDate);
    // whichever way the upload ended: a failed write of 0 above may still have reached it
    m_outcome.restored = restoreRate(m_outcome.rate);
    return log;
}

bool LoggerAcquisition::restoreRate(int rate)
{
    // Each attempt first checks whether the register already holds `rate` and writes only if not.
    // With kRestoreTries at 3, that is at most 3 writes and 6 reads before giving up.
    for (int attempt = 0; attempt < kRestoreTries; ++attempt) {
        int now = -1;
        if (ReadWord(RateRegister(), now) && now == rate)
            return true;
        if (writeWord(RateRegister(), rate) && ReadWord(RateRegister(), now) && now == rate)
            return true;
    }
    return false;
}

std::unique_ptr<TqnLog> LoggerAcquisition::upload(int rate, bool euroDate)
{
    const bool events = m_kind == Kind::Events;
    auto log = std::make_unique<TqnLog>();
    // No return comes between here and the reset below, so Retrieving is false again on every way
    // out.
    Retrieving = true;
    log->SetDescription(TqnLog::LogDescription(events, euroDate));
    log->SetTag(Tag.left(TqnLog::kTagSize));
    if (events)
        log->SetEventRate(static_cast<qint16>(rate));
    // The steps run in this order and short-circuit: a failed step skips the ones after it.
    const bool header = AcquisitionHeader::ReadValveData(*log) && AcquisitionHeader::ReadUnits(*log)
                        && AcquisitionHeader::ReadGains(*log, Model);
    if (!header) {
        // a log without its header is no log: nothing to save
        AbortRequested = true;
        m_outcome.failure = UploadFailure::Header;
        m_outcome.lostAnswer = true;
    } else {
        int count = 0;
        if (!ReadWord(CountRegister(), count)) {
            AbortRequested = true;
            m_outcome.failure = UploadFailure::Count;
            m_outcome.lostAnswer = true;
        } else {
            // A count above what a log can hold is clamped, so at most kMaxRecords packets are
            // asked for.
            count = std::min(count, TqnLog::kMaxRecords);
            emit uploadStarted(count);
            // Each packet becomes one record: day and month are swapped for EuroTime, the discrete
            // value goes to Acc, and at most 12 values fill Port1 onward, with any extra dropped.
            // The stored count is kept equal to the records added so far.
            const auto store = [&log, euroDate](const PacketUpload::Packet &p) {
                TLogRecord &r = log->AddRecord();
                r.setTimestampText(euroDate ? SwapDayMonth(p.timestamp) : p.timestamp);
                r.Values[TLogRecord::Acc] = p.discrete;
                for (int i = 0; i < p.values.size() && i < 12; ++i)
                    r.Values[TLogRecord::Port1 + i] = p.values[i];
                log->SetRecordCount(log->Count());
            };
            const auto progress = [this](const PacketUpload::Progress &p) {
                emit uploadProgress(p.record, p.etRemainingMinutes);
            };
            // AbortRequested is handed to the run, so a Stop or a packet that keeps failing ends
            // it early.
            m_packets.Run(count, store, AbortRequested, progress);
            if (AbortRequested) {
                // A failed packet number above 0 tells a packet failure from a user Stop;
                // lostAnswer is set only for a failed packet whose last try got no answer.
                m_outcome.failure = m_packets.failedPacket() > 0 ? UploadFailure::Packet : UploadFailure::Stopped;
                m_outcome.lostAnswer = m_packets.failedPacket() > 0 && m_packets.lastTryLostAnswer();
            }
        }
    }
    Retrieving = false;
    // An aborted upload returns null even when some records were already stored.
    if (AbortRequested) {
        emit statusChanged(AbortedText());
        return nullptr;
    }
    emit statusChanged(CompletedText());
    return log;
}
