// SPDX-License-Identifier: GPL-2.0-or-later
// The codec's check of an RTU response (CRC, address, function, echo, byte count, decoding).
#include "CodecFuzz.h"
#include "FuzzTarget.h"

PELLORIN_FUZZ_TARGET(rtu_response) { fuzzCodecResponse(data, size, fkRTU); }
