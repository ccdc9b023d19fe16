// SPDX-License-Identifier: GPL-2.0-or-later
// The simulated valve's signature test, started by writing 1 (ramp) or 2 (step) to
// sign_start_flg. The device first clears its stored packets (sign_blk_cnt 0), drives the valve
// to SIGN_START and lets it settle for kStabiliseSeconds, then runs the test and stores one
// packet per sample:
//  - ramp: the command moves from SIGN_START to SIGN_STOP at RAMP_RATE %/min, a sample every
//    kRampSampleSeconds (a 0 to 100 % ramp at 60 %/min gives 1000 packets);
//  - step: kStepLeadSeconds at SIGN_START, then the command steps to SIGN_STOP and is held for
//    STEP_TIME seconds, a sample every kStepSampleSeconds.
// The sample period grows (in whole model steps) when a test would store more than kMaxPackets.
// While the test runs the valve has dry friction (it sticks until the command is more than
// kFrictionBand away, and the port pressures carry the friction force in the direction of
// travel), so the thrust of an opening and a closing test differ by twice the friction.
// At the end the register reads 0 and the valve resumes its previous operation; writing 0 while
// a test runs ends it the same way (the packets stored so far stay). Writing 1 or 2 while a test
// runs changes nothing.
//
// A packet holds the discrete input state and 11 values: time since the start of the test (s),
// port 1 and port 2 pressure, command %, position %, temperature, upstream and downstream
// pressure, liquid flow, gas flow, auxiliary input - the working registers at the sample, so in
// the device's configured units.
#pragma once

#include <QList>

#include <array>

class RegisterMemory;
class ValveModel;

class SimSignature
{
public:
    /// Process time of one step of the test, in seconds: the model's own largest step.
    static constexpr double kStepSeconds = 0.05;
    static constexpr double kStabiliseSeconds = 5.0;
    static constexpr double kRampSampleSeconds = 0.1;
    static constexpr double kStepSampleSeconds = 0.05;
    static constexpr double kStepLeadSeconds = 0.5;
    static constexpr int kMaxPackets = 10000;
    /// Dry friction of the valve during a test: the dead band in % of travel and the actuator
    /// pressure (psi) that friction takes, added in the direction of travel.
    static constexpr double kFrictionBand = 0.6;
    static constexpr double kFrictionPsi = 1.5;

    struct Packet
    {
        float discrete = 0;
        std::array<float, 11> values{};
    };

    explicit SimSignature(RegisterMemory &memory)
        : m_mem(memory)
    {
    }

    bool running() const { return m_state != State::Idle; }
    bool stabilising() const { return m_state == State::Stabilising; }
    /// After a write that touched sign_start_flg.
    void written(ValveModel &model);
    /// Runs one step of kStepSeconds: drives the valve, steps the model, stores a due packet.
    void step(ValveModel &model);

    const QList<Packet> &packets() const { return m_packets; }
    /// Puts packet `number` (from 1) into packet_ttl_in and packet_time; false (nothing
    /// changed) for a number outside the stored packets.
    bool load(int number);

private:
    enum class State { Idle, Stabilising, Running };
    void start(int kind, ValveModel &model);
    void finish(ValveModel &model);
    double commandAt(double seconds) const;
    void store(const ValveModel &model, double seconds);

    RegisterMemory &m_mem;
    State m_state = State::Idle;
    int m_kind = 0;            // 1 ramp, 2 step
    double m_start = 0, m_stop = 0, m_rate = 60, m_stepTime = 5;
    long m_ticks = 0;          // steps of the current state
    long m_ticksPerSample = 2;
    long m_testTicks = 0;      // steps the running test lasts
    QList<Packet> m_packets;
};
