// SPDX-License-Identifier: GPL-2.0-or-later
// One fuzz target: a function of the input bytes that feeds them to a reader of outside input.
//
// Built for fuzzing (PELLORIN_LIBFUZZER, clang with -fsanitize=fuzzer), each target file becomes
// its own libFuzzer program. In the normal build every target registers itself by name, so the
// replay test runs each one over its seed corpus and over the inputs of earlier findings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

using FuzzFunction = void (*)(const std::uint8_t *data, std::size_t size);

/// The targets of this program by name (the replay build holds all of them).
std::map<std::string, FuzzFunction> &fuzzTargets();

struct FuzzRegistration
{
    FuzzRegistration(const char *name, FuzzFunction function) { fuzzTargets()[name] = function; }
};

#ifdef PELLORIN_LIBFUZZER
#define PELLORIN_FUZZ_TARGET(name)                                                                                     \
    static void fuzz_##name(const std::uint8_t *data, std::size_t size);                                               \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)                                  \
    {                                                                                                                  \
        fuzz_##name(data, size);                                                                                       \
        return 0;                                                                                                      \
    }                                                                                                                  \
    static void fuzz_##name(const std::uint8_t *data, std::size_t size)
#else
#define PELLORIN_FUZZ_TARGET(name)                                                                                     \
    static void fuzz_##name(const std::uint8_t *data, std::size_t size);                                               \
    static const FuzzRegistration registration_##name(#name, fuzz_##name);                                            \
    static void fuzz_##name(const std::uint8_t *data, std::size_t size)
#endif
