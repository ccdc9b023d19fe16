// SPDX-License-Identifier: GPL-2.0-or-later
// A run of Count consecutive IEEE singles (2 x Count registers), read and written in one request.
// The caller sets Count and, before a write, fills Values with Count floats.
#pragma once

#include "device/TqnRegister.h"

#include <QList>

class TqnArrayofSingle : public TqnRegister
{
    Q_OBJECT
public:
    TqnArrayofSingle(QObject *owner, qint16 tag, quint8 pollMode, const QString &name);

    quint16 Count = 0;
    QList<float> Values;

    /// Nothing: an array has no single text.
    QString AsText() const override { return {}; }
    /// Empties Values, then reads Count floats into it (Values stays empty when the read fails);
    /// the owner is notified of every read.
    bool Read() override;
    /// Always true: the kernel queue writes an array in every cycle.
    bool IsModified() const override { return true; }
    /// Writes Values; a Count that does not match Values answers false without a notice and
    /// sends nothing.
    bool Write() override;
};
