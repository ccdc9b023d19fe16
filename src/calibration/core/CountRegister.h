// SPDX-License-Identifier: GPL-2.0-or-later
// A/D and D/A count registers of the sweeps: unsigned 16-bit objects (TqnWord) in the 12-bit
// wizards and signed 16-bit objects (TqnInteger) in the 16-bit ones, read and set through one
// pair of functions.
#pragma once

#include <QtGlobal>

class QObject;
class QString;
class TqnRegister;

namespace CountRegister {

/// A TqnInteger when `sixteenBit`, else a TqnWord.
TqnRegister *create(bool sixteenBit, QObject *owner, qint16 tag, quint8 pollMode, const QString &name);
/// A TqnInteger for a register the definition in use types "I", else a TqnWord.
TqnRegister *createByDefinition(QObject *owner, qint16 tag, quint8 pollMode, const QString &name);
/// The value the object holds (0 for other kinds of object).
qint32 value(const TqnRegister *reg);
/// Sets the value to write.
void setValue(TqnRegister *reg, qint32 value);

} // namespace CountRegister
