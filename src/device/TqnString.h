// SPDX-License-Identifier: GPL-2.0-or-later
// A text register (type letter "S"), padded with blanks or cut to its size when written.
#pragma once

#include "device/TqnRegister.h"

class TqnString : public TqnRegister
{
    Q_OBJECT
public:
    using TqnRegister::TqnRegister;

    QString Value;

    void SetValue(const QString &value);

    QString AsText() const override { return Value; }
    bool Read() override;
    bool IsModified() const override { return Modified; }
    bool Write() override;
};
