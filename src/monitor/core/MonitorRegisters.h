// SPDX-License-Identifier: GPL-2.0-or-later
// Register objects as the monitor screens use them: of the class the definition's type letter
// asks for, read once without an owner (so no update notice reaches the screen), and their
// values as numbers or text whatever their class.
#pragma once

#include <QString>

class QObject;
class TqnRegister;

namespace MonitorRegisters {

/// The type letter the definition in use gives the name ('I', 'W', 'P', 'F', 'S'); a null
/// QChar for a name it does not list.
QChar typeLetter(const QString &name);
/// A register object of the class for the type letter (integer, word, single, text); a word
/// for a name the definition does not list.
TqnRegister *create(QObject *owner, qint16 tag, quint8 pollMode, const QString &name);
/// The value of any numeric register object (0 for text and null objects).
double number(const TqnRegister *reg);
/// Reads the register once, directly, without an owner. False when the read failed (value
/// then 0 or empty).
bool readNumber(const QString &name, double &value);
bool readText(const QString &name, QString &value);
/// Sets the value of a numeric register object (rounded for integer classes) and marks it
/// modified.
void setNumber(TqnRegister *reg, double value);

} // namespace MonitorRegisters
