// SPDX-License-Identifier: GPL-2.0-or-later
#include "acquisition/core/PacketUpload.h"

#include "device/CountRegister.h"
#include "device/TqnArrayofSingle.h"
#include "device/TqnInteger.h"
#include "device/TqnString.h"
#include "foundation/Globals.h"
#include "foundation/TextFile.h"
#include "foundation/TqnNotificationLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <exception>

namespace {
// Pause between two reads of a load flag that still reads 1, in ms: the device needs a few
// of its own cycles; asking again at once would only load the line.
constexpr int kFlagPollPauseMs = 2;

} // namespace

PacketUpload::PacketUpload(PacketKind kind)
    : m_kind(kind)
{
    // The text types the signature's packet number and flag as words, the logs' as integers.
    const bool signature = kind == PacketKind::Signature;
    const auto direct = TqnRegister::kDirect;
    const QString number = QStringLiteral("packet_number");
    m_number = CountRegister::create(!signature, nullptr, 0, direct, number);
    m_flag = CountRegister::create(!signature, nullptr, 0, direct, loadFlagName());
    if (!signature)
        m_stamp = new TqnString(nullptr, 0, direct, QStringLiteral("packet_rltime"));
    m_discrete = new TqnInteger(nullptr, 0, direct, QStringLiteral("packet_ttl_in"));
    auto *values = new TqnArrayofSingle(nullptr, 0, direct,
                                        signature ? QStringLiteral("packet_time") : QStringLiteral("packet_Ptop"));
    values->Count = static_cast<quint16>(valueCount());
    m_values = values;
}

PacketUpload::~PacketUpload()
{
    try {
        for (TqnRegister *r : {m_number, m_flag, m_discrete, m_values, m_stamp})
            delete r;
    } catch (const std::exception &ex) {
        const QString step = m_kind == PacketKind::Signature ? QStringLiteral("FreeVars.")
                             : m_kind == PacketKind::DataLog ? QStringLiteral("Logger FreeVars.")
                                                             : QStringLiteral("Event FreeVars.");
        logFailure(QString::fromLocal8Bit(ex.what()), step);
    }
}

int PacketUpload::valueCount() const { return m_kind == PacketKind::Signature ? 11 : 12; }

QString PacketUpload::loadFlagName() const
{
    switch (m_kind) {
    case PacketKind::Signature: return QStringLiteral("sign_load_flg");
    case PacketKind::DataLog: return QStringLiteral("logger_load_flg");
    case PacketKind::EventLog: break;
    }
    return QStringLiteral("tlog_load_flg");
}

void PacketUpload::logFailure(const QString &message, const QString &step) const
{
    if (NotificationLog)
        NotificationLog->AddEntry(TextFile::oneLine(message) + QStringLiteral(" in ") + m_owner + QStringLiteral(" in ") + step);
}

bool PacketUpload::waitForLoad(const bool &abort)
{
    // The device clears the flag once the packet registers hold the packet. Bounded: a device
    // that never loads the packet fails the try instead of holding the screen for ever.
    QDeadlineTimer deadline(m_loadWaitMs);
    for (;;) {
        if (!m_flag->Read())
            return false;
        if (CountRegister::value(m_flag) == 0)
            return true;
        if (abort || deadline.hasExpired()) {
            m_lostAnswer = false;
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, kFlagPollPauseMs);
        if (abort) {
            m_lostAnswer = false;
            return false;
        }
        QThread::msleep(kFlagPollPauseMs);
    }
}

bool PacketUpload::GetRecordAndStoreIt(int n, const std::function<void(const Packet &)> &store, const bool &abort)
{
    const bool log = m_kind != PacketKind::Signature;
    const QString prefix = m_kind == PacketKind::DataLog ? QStringLiteral("Logger ")
                           : m_kind == PacketKind::EventLog ? QStringLiteral("Event ")
                                                            : QString();
    // 1. ask for the packet and wait until the device has loaded it
    m_lostAnswer = true; // until the only other way to fail, the wait, says otherwise
    CountRegister::setValue(m_number, n);
    if (!m_number->Write())
        return false;
    CountRegister::setValue(m_flag, 1);
    if (!m_flag->Write() || !waitForLoad(abort))
        return false;
    m_lostAnswer = true;
    CountRegister::setValue(m_flag, 1); // the next packet writes 1 again

    // 2. read the packet
    Packet packet;
    try {
        if (!m_discrete->Read() || !m_values->Read())
            return false;
        packet.discrete = static_cast<float>(CountRegister::value(m_discrete));
        packet.values = static_cast<TqnArrayofSingle *>(m_values)->Values;
        if (log) {
            if (!m_stamp->Read())
                return false;
            packet.timestamp = static_cast<TqnString *>(m_stamp)->Value.trimmed();
        }
    } catch (const std::exception &ex) {
        logFailure(QString::fromLocal8Bit(ex.what()), prefix + QStringLiteral("GetRecordAndStoreIt. Read of values"));
        return false;
    }
    if (packet.values.size() != valueCount())
        return false;

    // 3. store it
    try {
        store(packet);
    } catch (const std::exception &ex) {
        logFailure(QString::fromLocal8Bit(ex.what()),
                   log ? prefix + QStringLiteral("GetRecordAndStoreIt. Store of values")
                       : QStringLiteral("GetRecordAndStoreIt. Storage of values."));
        return false;
    }
    return true;
}

PacketUpload::Result PacketUpload::Run(int count, const std::function<void(const Packet &)> &store, bool &abort,
                                       const std::function<void(const Progress &)> &progress)
{
    m_stored = 0;
    m_failedPacket = 0;
    m_lostAnswer = false;
    qint64 totalMs = 0;
    for (int n = 1; n <= count; ++n) {
        if (abort)
            return Result::Aborted;
        QElapsedTimer clock;
        clock.start();
        bool ok = false;
        for (int attempt = 0; attempt < kTries && !ok && !abort; ++attempt)
            ok = GetRecordAndStoreIt(n, store, abort);
        if (ok) {
            ++m_stored;
        } else {
            if (!abort)
                m_failedPacket = n; // all tries failed (not the user's stop)
            abort = true; // ends the upload before the next packet
        }
        totalMs += clock.elapsed();
        Progress p;
        p.count = count;
        p.record = n;
        const double average = static_cast<double>(totalMs) / n;
        p.etRemainingMinutes = (count - n) * average / 1000.0 / 60.0;
        if (progress)
            progress(p);
        QCoreApplication::processEvents();
    }
    return abort ? Result::Aborted : Result::Completed;
}
