// SPDX-License-Identifier: GPL-2.0-or-later
// The packet handshake that pulls stored samples out of the device, one packet at a time: the
// same for signatures, data logs and event logs, each with its own load flag and value
// registers.
//
// One packet (GetRecordAndStoreIt): write packet_number = n; write 1 to the load flag; read the
// flag until it reads 0 (the device has loaded packet n); read packet_ttl_in and the values
// (packet_time, 11 floats; logs: packet_Ptop, 12 floats, then packet_rltime); hand them to the
// caller's store. Every failed step fails the try: a packet number or flag that was not
// written, a flag read that failed, a flag still 1 after loadWaitMs() (the device never loaded
// the packet), or the user's stop during that wait.
//
// A whole upload (Run) fetches packets 1 to count, up to kTries tries per packet; three failed
// tries set the abort flag, which ends the upload before the next packet. The abort flag is
// also the user's Stop: it is checked before every packet and while waiting for a load flag,
// and pending events are processed after every packet and during a long flag wait, so a Stop
// button is heard. After every packet the progress (packet count, record number and the
// estimated time remaining in minutes, from the mean time per packet so far) is reported.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <functional>

class TqnRegister;

enum class PacketKind { Signature, DataLog, EventLog };

/// Why an upload brought nothing to save: the header (or the packet count) could not be read,
/// a packet failed its three tries, or the user stopped it.
enum class UploadFailure { None, Header, Count, Packet, Stopped };

class PacketUpload
{
public:
    static constexpr int kTries = 3;
    /// Longest wait for the device to load one packet, in ms: a device loads a packet within a
    /// few of its cycles; much longer means it will not, and the try fails.
    static constexpr int kDefaultLoadWaitMs = 5000;

    struct Progress
    {
        int count = 0;                 ///< packets to fetch
        int record = 0;                ///< packet_number of the last packet fetched
        double etRemainingMinutes = 0; ///< estimated time left
    };

    /// The values of the packet just read: the discrete input state, the value array and (logs)
    /// the timestamp text as the device sent it.
    struct Packet
    {
        float discrete = 0;
        QList<float> values;
        QString timestamp;
    };

    enum class Result { Completed, Aborted };

    explicit PacketUpload(PacketKind kind);
    ~PacketUpload();
    PacketUpload(const PacketUpload &) = delete;
    PacketUpload &operator=(const PacketUpload &) = delete;

    PacketKind kind() const { return m_kind; }
    /// Number of values in a packet: 11 (signature) or 12 (logs).
    int valueCount() const;
    /// The load flag register of the kind ("sign_load_flg", "logger_load_flg", "tlog_load_flg").
    QString loadFlagName() const;

    int loadWaitMs() const { return m_loadWaitMs; }
    void setLoadWaitMs(int ms) { m_loadWaitMs = ms; }
    /// Name used in the operations-log entries of failures ("<message> in <owner> in <step>").
    void setOwnerName(const QString &name) { m_owner = name; }

    /// One try at packet n. False when any step failed; `packet` then holds nothing usable.
    /// `store` is called with the values read; an exception it throws is logged and fails the try.
    bool GetRecordAndStoreIt(int n, const std::function<void(const Packet &)> &store, const bool &abort);

    /// Packets 1 to `count` as described above. Aborted when `abort` was set (by the caller's
    /// Stop or by three failed tries at one packet) before the last packet was stored.
    Result Run(int count, const std::function<void(const Packet &)> &store, bool &abort,
               const std::function<void(const Progress &)> &progress);

    /// Packets stored by the last Run.
    int stored() const { return m_stored; }
    /// The packet that failed all its tries in the last Run, or 0 (none did: it completed or
    /// was stopped).
    int failedPacket() const { return m_failedPacket; }
    /// Whether the last failed try failed on a register read or write (the device did not
    /// answer, or answered wrong), rather than on a packet the device never loaded.
    bool lastTryLostAnswer() const { return m_lostAnswer; }

private:
    bool waitForLoad(const bool &abort);
    void logFailure(const QString &message, const QString &step) const;

    PacketKind m_kind;
    int m_loadWaitMs = kDefaultLoadWaitMs;
    QString m_owner = QStringLiteral("TFormDataAcquisition");
    int m_stored = 0;
    int m_failedPacket = 0;
    bool m_lostAnswer = false;
    TqnRegister *m_number = nullptr;
    TqnRegister *m_flag = nullptr;
    TqnRegister *m_discrete = nullptr;
    TqnRegister *m_values = nullptr;
    TqnRegister *m_stamp = nullptr;
};
