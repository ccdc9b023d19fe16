// SPDX-License-Identifier: GPL-2.0-or-later
// The codec's check of an ASCII response (":", hexadecimal digits, LRC, then as RTU).
#include "CodecFuzz.h"
#include "FuzzTarget.h"

PELLORIN_FUZZ_TARGET(ascii_response) { fuzzCodecResponse(data, size, fkASCII); }
