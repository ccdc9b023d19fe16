// SPDX-License-Identifier: GPL-2.0-or-later
// 16-bit count and flag registers that screens read as signed (TqnInteger) or unsigned (TqnWord)
// objects by model or by definition: the A/D and D/A counts of the calibration sweeps, the
// position counts, flags and gains of the data acquisition. One pair of functions reads and
// sets either kind.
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
