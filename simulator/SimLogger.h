// SPDX-License-Identifier: GPL-2.0-or-later
// The simulated valve's data logger and event logger.
//
// Data logger: while LOGGER_RATE is above 0 the device takes a record every LOGGER_RATE seconds
// of process time into a ring buffer of dataCapacity() records (the oldest is overwritten when
// it is full); logger_blk_cnt is the number held. Packet n is the n-th oldest record. A rate
// of 0 stops the sampling and keeps the records.
//
// Event logger ("Nemorak 3", TLOG_RATE and TLOG_PCNT): while TLOG_RATE is above 0 the device
// samples every TLOG_RATE seconds and keeps the last TLOG_PCNT samples. A sample whose position
// differs from the previous sample's by more than eventThreshold() % is an event: the kept
// samples before it, the sample itself and the TLOG_PCNT samples after it are stored (a new
// event among those after starts the count again). The store is a ring of eventCapacity()
// records; once it has wrapped, the newest records overwrite the oldest. Packet n is slot n of
// the ring, so after a wrap the records come newest-first up to the write position and then
// oldest-first, with one step back in time where the ring wrapped. tlog_blk_cnt is the number
// of slots filled; rst_tlog_buf_flg empties the store.
//
// A record: the clock time "hh:mm:ss MM/dd/yy", the discrete input state and 12 values (port 1,
// port 2, command %, position %, temperature, upstream and downstream pressure, liquid flow, gas
// flow, auxiliary input, setpoint %, process variable %), the working registers at the sample.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <deque>

class RegisterMemory;
class ValveModel;

class SimLogger
{
public:
    static constexpr int kDefaultDataCapacity = 2000;
    static constexpr int kDefaultEventCapacity = 200;
    static constexpr double kDefaultEventThreshold = 2.0;

    struct Record
    {
        QString stamp;
        float discrete = 0;
        std::array<float, 12> values{};
    };

    explicit SimLogger(RegisterMemory &memory)
        : m_mem(memory)
    {
    }

    /// Whether either logger samples (its rate is above 0).
    bool active() const;
    /// Advances both loggers by `seconds` of process time; a due sample is stamped `clock`.
    void advance(double seconds, const ValveModel &model, const QDateTime &clock);

    int dataCapacity() const { return m_dataCapacity; }
    /// Empties the data store and gives it a new size (at least 1).
    void setDataCapacity(int records);
    int eventCapacity() const { return m_eventCapacity; }
    void setEventCapacity(int records);
    double eventThreshold() const { return m_threshold; }
    void setEventThreshold(double percent) { m_threshold = percent; }
    /// Empties the event store (rst_tlog_buf_flg).
    void resetEvents();

    int dataCount() const { return m_dataCount; }
    /// Event records written since the last reset (more than eventCapacity(): the store wrapped).
    qint64 eventsWritten() const { return m_eventWritten; }
    int eventCount() const { return static_cast<int>(std::min<qsizetype>(m_eventWritten, m_events.size())); }
    /// Record n (from 1) of the data store, oldest first; nullptr outside.
    const Record *dataRecord(int n) const;
    /// Slot n (from 1) of the event store; nullptr outside the filled slots.
    const Record *eventRecord(int n) const;
    /// Puts a record into packet_ttl_in, packet_Ptop and packet_rltime.
    void load(const Record &record);

private:
    Record sample(const ValveModel &model, const QDateTime &clock) const;
    void storeEvent(const Record &record);
    void publishCounts();

    RegisterMemory &m_mem;
    int m_dataCapacity = kDefaultDataCapacity;
    int m_eventCapacity = kDefaultEventCapacity;
    double m_threshold = kDefaultEventThreshold;
    QList<Record> m_data;      // ring
    int m_dataNext = 0;
    int m_dataCount = 0;
    double m_dataElapsed = 0;
    QList<Record> m_events;    // ring, slot order
    qint64 m_eventWritten = 0; // records ever written since the last reset
    double m_eventElapsed = 0;
    std::deque<Record> m_before;
    int m_afterLeft = 0;
    bool m_havePrevious = false;
    double m_previousPosition = 0;
};
