// SPDX-License-Identifier: GPL-2.0-or-later
// A 16-bit signed register (type letter "I"), its value widened to 32 bits.
#pragma once

#include "device/TqnRegister.h"

class TqnInteger : public TqnRegister
{
    Q_OBJECT
public:
    /// Minimum and Maximum come from the range text of a writable register, else stay 0.
    TqnInteger(QObject *owner, qint16 tag, quint8 pollMode, const QString &name);

    qint32 Maximum = 0;
    qint32 Minimum = 0;
    qint32 Value = 0;

    /// Sets Value and Modified; only the low 16 bits reach the device.
    void SetValue(qint32 value);

    QString AsText() const override;
    bool Read() override;
    bool IsModified() const override { return Modified; }
    bool Write() override;
};
