// SPDX-License-Identifier: GPL-2.0-or-later
// An IEEE single register (type letter "F"), held in double precision.
#pragma once

#include "device/TqnRegister.h"

class TqnSingle : public TqnRegister
{
    Q_OBJECT
public:
    /// Minimum and Maximum come from the range text of a writable register, else stay 0.
    TqnSingle(QObject *owner, qint16 tag, quint8 pollMode, const QString &name);

    double Minimum = 0;
    double Maximum = 0;
    double Value = 0;

    void SetValue(double value);

    /// The stored form: general format with up to 15 significant digits, "." as decimal point,
    /// whatever the workstation's locale (see ValueText).
    QString AsText() const override;
    bool Read() override;
    bool IsModified() const override { return Modified; }
    /// Writes the value narrowed to single precision.
    bool Write() override;
};
