// SPDX-License-Identifier: GPL-2.0-or-later
// The contents of the device's data logger (".lgr") or event logger (".evt"): a header and a list
// of time-stamped 85-byte records. Both files share one layout; they differ in the description
// text and in the event logging rate, which only ".evt" files carry.
//
// The header is kept as the byte image of a version 4 file (80-byte base header + 602-byte
// information block = 682 bytes), whatever version was read. Loading never reads past the data
// and rejects unknown version texts; saving is atomic and writes the number of records held.
#pragma once

#include "foundation/NoticeTarget.h"
#include "foundation/TLogRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <deque>

class TqnLog
{
public:
    static constexpr int kBaseHeaderSize = 80;
    static constexpr int kInfoV1Size = 36;
    static constexpr int kInfoV2Size = 98;
    static constexpr int kInfoV3Size = 600;
    static constexpr int kInfoV4Size = 602;
    static constexpr int kHeaderSize = kBaseHeaderSize + kInfoV4Size; ///< 682
    static constexpr int kRecordSize = 85;
    static constexpr int kMaxRecords = 65535;
    static constexpr int kValveSlots = 27;
    static constexpr int kValveSlotSize = 18;
    static constexpr int kTagSize = 18;

    enum UnitField { ufLiquidFlow, ufGasFlow, ufProcessPressure, ufProcessTemperature,
                     ufActuatorPressure, ufAtmosphericPressure };

    TqnLog();

    /// Fills the object from a ".lgr" or ".evt" file of version 1 to 4. Discards the records held
    /// first. False when the load stopped; lastError() then holds the notices.
    bool LoadFromFile(const QString &fileName);
    /// Writes a version 4 file; `extension` (".lgr" or ".evt") is appended when the name has none.
    bool SaveToFile(const QString &fileName, const QString &extension);

    /// Appends a zeroed record and answers it for filling; it stays valid while the list grows.
    TLogRecord &AddRecord();
    /// Removes the record at `index`; an index outside the list does nothing.
    void DeleteRecord(int index);
    void First() { m_cursor = 0; }
    /// Copies the record under the cursor; false (record zeroed) when the cursor is past the end.
    bool GetRecord(TLogRecord &record) const;
    void Next() { ++m_cursor; }
    const std::deque<TLogRecord> &Records() const { return m_records; }
    int Count() const { return static_cast<int>(m_records.size()); }

    // Header fields.
    QString Description() const;
    void SetDescription(const QString &text);
    /// True when the description marks day-first timestamps ("EuroTime").
    bool EuroTime() const;
    QString VersionText() const;
    QString Tag() const;
    void SetTag(const QString &tag);
    QString UnitText(UnitField field) const;
    void SetUnitText(UnitField field, const QString &text);
    QString ReservedTextA() const;
    void SetReservedTextA(const QString &text);
    QString ReservedTextB() const;
    void SetReservedTextB(const QString &text);
    float ReservedFloat() const;
    void SetReservedFloat(float value);
    int RecordCount() const;
    void SetRecordCount(int count);
    QString ValveData(int slot) const;
    void SetValveData(int slot, const QString &text);
    qint32 GainBasic() const { return gain(0); }
    qint32 GainStatic() const { return gain(1); }
    qint32 GainError() const { return gain(2); }
    qint32 NullOffset() const { return gain(3); }
    void SetGains(qint32 basic, qint32 gainStatic, qint32 error, qint32 nullOffset);
    /// Event logging rate in seconds (".evt" files; 0 in data logs).
    qint16 EventRate() const;
    void SetEventRate(qint16 seconds);

    const QByteArray &HeaderImage() const { return m_image; }

    QString FileName;
    NoticeTarget MessageTarget;

    const QString &lastError() const { return m_error; }

    /// "LGR Logger data file" / "EVT Logger data file", followed by "  EuroTime" for day-first logs.
    static QString LogDescription(bool eventLog, bool euroTime);
    /// userFolder + tag + separator + "Log yyyymmdd@hhnnss.lgr" (tag made safe as a folder name).
    static QString DefaultFileName(const QString &userFolder, const QString &tag, QChar separator,
                                   const QDateTime &moment);
    /// The same with "Event yyyymmdd@hhnnss.evt" for an event log.
    static QString DefaultEventFileName(const QString &userFolder, const QString &tag, QChar separator,
                                        const QDateTime &moment);

private:
    qint32 gain(int index) const;
    void notice(const QString &message, bool log);

    QByteArray m_image;
    std::deque<TLogRecord> m_records;
    int m_cursor = 0;
    QString m_error;
};
