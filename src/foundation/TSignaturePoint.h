// SPDX-License-Identifier: GPL-2.0-or-later
// One sampled point of a valve signature: 14 single-precision values in file order. A ".ana"
// file stores all 14 (56 bytes); an old ".sig" file stores the first 12 (48 bytes).
#pragma once

struct TSignaturePoint
{
    enum Index {
        Acc = 0,     ///< discrete input state (packet_ttl_in)
        Time = 1,    ///< seconds since the start of the test
        Port1 = 2,   ///< actuator port 1 pressure
        Port2 = 3,   ///< actuator port 2 pressure
        Cmd = 4,     ///< command, %
        Pos = 5,     ///< valve position, %
        Temp = 6,    ///< process temperature
        P1 = 7,      ///< upstream process pressure
        P2 = 8,      ///< downstream process pressure
        FlowQ = 9,   ///< liquid flow
        FlowW = 10,  ///< gas flow
        Aux = 11,    ///< auxiliary input
        Balance = 12, ///< (port 1 + port 2) / 2
        Thrust = 13, ///< (port 1 - port 2) x actuator area x pressure factor
    };
    static constexpr int kValues = 14;

    float Values[kValues] = {};
};
