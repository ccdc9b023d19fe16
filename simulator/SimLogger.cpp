// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/SimLogger.h"

#include "simulator/RegisterMemory.h"
#include "simulator/ValveModel.h"

#include <algorithm>
#include <cmath>

namespace {
const QString kDataRate = QStringLiteral("LOGGER_RATE");
const QString kEventRate = QStringLiteral("TLOG_RATE");
const QString kEventPoints = QStringLiteral("TLOG_PCNT");
const char *const kStampFormat = "hh:mm:ss MM/dd/yy";
} // namespace

bool SimLogger::active() const
{
    return m_mem.number(kDataRate) > 0 || m_mem.number(kEventRate) > 0;
}

void SimLogger::setDataCapacity(int records)
{
    m_dataCapacity = std::max(1, records);
    m_data.clear();
    m_dataNext = 0;
    m_dataCount = 0;
    publishCounts();
}

void SimLogger::setEventCapacity(int records)
{
    m_eventCapacity = std::max(1, records);
    resetEvents();
}

void SimLogger::resetEvents()
{
    m_events.clear();
    m_eventWritten = 0;
    m_before.clear();
    m_afterLeft = 0;
    m_havePrevious = false;
    publishCounts();
}

void SimLogger::publishCounts()
{
    m_mem.setNumber(QStringLiteral("logger_blk_cnt"), m_dataCount);
    m_mem.setNumber(QStringLiteral("tlog_blk_cnt"), eventCount());
}

SimLogger::Record SimLogger::sample(const ValveModel &model, const QDateTime &clock) const
{
    auto num = [this](const char *name) { return static_cast<float>(m_mem.number(QString::fromLatin1(name))); };
    Record r;
    r.stamp = clock.toString(QString::fromLatin1(kStampFormat));
    r.discrete = static_cast<float>(model.discreteInput());
    r.values = {num("Ptop_user"), num("Pbot_user"), num("eng_posner"), num("eng_posn"), num("eng_Tpro"),
                num("P1_isa"),    num("P2_isa"),    num("flow_q"),     num("flow_w"),   num("units_aux"),
                num("eng_SP"),    num("eng_PV")};
    return r;
}

void SimLogger::advance(double seconds, const ValveModel &model, const QDateTime &clock)
{
    const double dataRate = m_mem.number(kDataRate);
    if (dataRate > 0) {
        m_dataElapsed += seconds;
        if (m_dataElapsed >= dataRate - 1e-9) {
            m_dataElapsed = std::max(0.0, m_dataElapsed - dataRate);
            if (m_data.size() < m_dataCapacity)
                m_data.append(sample(model, clock));
            else
                m_data[m_dataNext] = sample(model, clock);
            m_dataNext = (m_dataNext + 1) % m_dataCapacity;
            m_dataCount = std::min(m_dataCount + 1, m_dataCapacity);
            publishCounts();
        }
    } else {
        m_dataElapsed = 0;
    }

    const double eventRate = m_mem.number(kEventRate);
    if (eventRate <= 0) {
        m_eventElapsed = 0;
        return;
    }
    m_eventElapsed += seconds;
    if (m_eventElapsed < eventRate - 1e-9)
        return;
    m_eventElapsed = std::max(0.0, m_eventElapsed - eventRate);
    const Record r = sample(model, clock);
    const double position = r.values[3];
    const bool event = m_havePrevious && std::abs(position - m_previousPosition) > m_threshold;
    m_havePrevious = true;
    m_previousPosition = position;
    const auto points = static_cast<size_t>(std::clamp(m_mem.number(kEventPoints, 10), 1.0, 1000.0));
    if (event) {
        // the samples kept before the event go first (after an earlier event's tail they are gone)
        for (const Record &b : m_before)
            storeEvent(b);
        m_before.clear();
        storeEvent(r);
        m_afterLeft = static_cast<int>(points);
    } else if (m_afterLeft > 0) {
        storeEvent(r);
        --m_afterLeft;
    } else {
        m_before.push_back(r);
        while (m_before.size() > points)
            m_before.pop_front();
    }
    publishCounts();
}

void SimLogger::storeEvent(const Record &record)
{
    if (m_events.size() < m_eventCapacity)
        m_events.append(record);
    else
        m_events[static_cast<qsizetype>(m_eventWritten % m_eventCapacity)] = record;
    ++m_eventWritten;
}

const SimLogger::Record *SimLogger::dataRecord(int n) const
{
    if (n < 1 || n > m_dataCount)
        return nullptr;
    // oldest first: the oldest sits where the next record goes once the ring is full
    const int oldest = m_dataCount < m_dataCapacity ? 0 : m_dataNext;
    return &m_data.at((oldest + n - 1) % m_dataCapacity);
}

const SimLogger::Record *SimLogger::eventRecord(int n) const
{
    if (n < 1 || n > eventCount())
        return nullptr;
    return &m_events.at(n - 1);
}

void SimLogger::load(const Record &record)
{
    m_mem.setNumber(QStringLiteral("packet_ttl_in"), record.discrete);
    m_mem.setText(QStringLiteral("packet_rltime"), record.stamp);
    m_mem.setFloats(QStringLiteral("packet_Ptop"), record.values.data(), int(record.values.size()));
}
