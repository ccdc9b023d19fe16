// SPDX-License-Identifier: GPL-2.0-or-later
// A 16-bit unsigned register (type letters "W" and "P").
#pragma once

#include "device/TqnRegister.h"

class TqnWord : public TqnRegister
{
    Q_OBJECT
public:
    /// Minimum and Maximum come from the range text of a writable register, else stay 0.
    TqnWord(QObject *owner, qint16 tag, quint8 pollMode, const QString &name);

    quint16 Minimum = 0;
    quint16 Maximum = 0;
    quint16 Value = 0;

    void SetValue(quint16 value);

    QString AsText() const override;
    bool Read() override;
    bool IsModified() const override { return Modified; }
    bool Write() override;
};
