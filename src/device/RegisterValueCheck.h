// SPDX-License-Identifier: GPL-2.0-or-later
// The check of a value text typed for a register of a configuration table, shared by the
// register list's in-place editing and the command line's "set".
//
// Only a writable register (second character of the type code "W") is checked; any other
// passes as typed. The type letter (third character) says how the text is read: "I" as a
// 16-bit signed whole number, "W" and "P" as a 16-bit unsigned whole number, "F" as a number
// (compared in single precision, the register's own), each then within the range text
// "<low> to <high>"; "S" (text) must fit the register's size in bytes. Numbers are read as the
// workstation's locale writes them (without thousands separators) and, failing that, as a table
// stores them; the text a table then holds is the locale-independent one ("." and, for a float,
// the shortest text of its single-precision value).
#pragma once

#include <QString>

class RegisterValueCheck
{
public:
    enum class Verdict {
        Accepted,   ///< tableText holds the value as a table stores it
        OutOfRange, ///< a number outside the range (or outside the 16 bits of a whole number)
        NotANumber, ///< a numeric register given text that does not read as its kind of number
        TooLong,    ///< a text longer than the register holds
    };

    struct Result
    {
        Verdict verdict = Verdict::Accepted;
        QString tableText;
    };

    static Result check(const QString &typeCode, const QString &range, const QString &text);

    /// The notice of a refused value: " Value out of range! The valid range is <range>." for a
    /// number outside its range, a like sentence for the other refusals; empty when accepted.
    static QString notice(Verdict verdict, const QString &typeCode, const QString &range);
};
