// SPDX-License-Identifier: GPL-2.0-or-later
#include "simulator/SimSignature.h"

#include "simulator/RegisterMemory.h"
#include "simulator/ValveModel.h"

#include <algorithm>
#include <cmath>

namespace {
const QString kStartFlag = QStringLiteral("sign_start_flg");
const QString kBlockCount = QStringLiteral("sign_blk_cnt");

long ticksOf(double seconds) { return std::lround(seconds / SimSignature::kStepSeconds); }
} // namespace

void SimSignature::written(ValveModel &model)
{
    const int value = static_cast<int>(m_mem.number(kStartFlag));
    if (running()) {
        if (value == 0)
            finish(model);
        else
            m_mem.setNumber(kStartFlag, m_kind); // a second start waits for the first test
        return;
    }
    if (value == 1 || value == 2)
        start(value, model);
    else
        m_mem.setNumber(kStartFlag, 0); // no such test: nothing runs
}

void SimSignature::start(int kind, ValveModel &model)
{
    m_kind = kind;
    m_start = m_mem.number(QStringLiteral("SIGN_START"));
    m_stop = m_mem.number(QStringLiteral("SIGN_STOP"), 100);
    m_rate = std::clamp(m_mem.number(QStringLiteral("RAMP_RATE"), 60), 1.0, 1000.0);
    m_stepTime = std::clamp(m_mem.number(QStringLiteral("STEP_TIME"), 5), 0.1, 600.0);
    double duration = 0;
    double period = kStepSampleSeconds;
    if (kind == 1) {
        duration = std::abs(m_stop - m_start) / (m_rate / 60.0);
        period = kRampSampleSeconds;
    } else {
        duration = kStepLeadSeconds + m_stepTime;
    }
    m_ticksPerSample = std::max(1L, ticksOf(period));
    m_testTicks = std::max(m_ticksPerSample, ticksOf(duration));
    // Too many samples: a longer period, in whole steps.
    while (m_testTicks / m_ticksPerSample > kMaxPackets)
        ++m_ticksPerSample;
    m_packets.clear();
    m_mem.setNumber(kBlockCount, 0);
    m_state = State::Stabilising;
    m_ticks = 0;
    model.setFriction(kFrictionBand, kFrictionPsi);
    model.setDriveOverride(m_start);
}

void SimSignature::finish(ValveModel &model)
{
    m_state = State::Idle;
    model.setDriveOverride(std::nullopt);
    model.setFriction(0, 0);
    m_mem.setNumber(kStartFlag, 0);
}

double SimSignature::commandAt(double seconds) const
{
    if (m_kind == 2)
        return seconds < kStepLeadSeconds ? m_start : m_stop;
    const double travelled = m_rate / 60.0 * seconds;
    return m_stop >= m_start ? std::min(m_stop, m_start + travelled) : std::max(m_stop, m_start - travelled);
}

void SimSignature::step(ValveModel &model)
{
    if (m_state == State::Idle) {
        model.step(kStepSeconds);
        return;
    }
    if (m_state == State::Stabilising) {
        model.step(kStepSeconds);
        if (++m_ticks >= ticksOf(kStabiliseSeconds)) {
            m_state = State::Running;
            m_ticks = 0;
        }
        return;
    }
    // The command for this step is the one at its end, so the sample at its end sees it.
    const double seconds = (m_ticks + 1) * kStepSeconds;
    model.setDriveOverride(commandAt(seconds));
    model.step(kStepSeconds);
    ++m_ticks;
    if (m_ticks % m_ticksPerSample == 0)
        store(model, seconds);
    if (m_ticks >= m_testTicks)
        finish(model);
}

void SimSignature::store(const ValveModel &model, double seconds)
{
    auto num = [this](const char *name) { return static_cast<float>(m_mem.number(QString::fromLatin1(name))); };
    Packet p;
    p.discrete = static_cast<float>(model.discreteInput());
    p.values = {static_cast<float>(seconds), num("Ptop_user"), num("Pbot_user"),
                static_cast<float>(commandAt(seconds)), num("eng_posn"), num("eng_Tpro"), num("P1_isa"),
                num("P2_isa"), num("flow_q"), num("flow_w"), num("units_aux")};
    m_packets.append(p);
    m_mem.setNumber(kBlockCount, static_cast<double>(m_packets.size()));
}

bool SimSignature::load(int number)
{
    if (number < 1 || number > m_packets.size())
        return false;
    const Packet &p = m_packets.at(number - 1);
    m_mem.setNumber(QStringLiteral("packet_ttl_in"), p.discrete);
    m_mem.setFloats(QStringLiteral("packet_time"), p.values.data(), int(p.values.size()));
    return true;
}
