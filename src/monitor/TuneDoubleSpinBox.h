// SPDX-License-Identifier: GPL-2.0-or-later
// A decimal field of the tuning screens. A number typed beyond a limit is taken while it is
// typed and becomes that limit when the field takes the value (Enter, leaving the field): 150
// in a field of -10 to 110 gives 110, -50 gives -10.
#pragma once

#include <QDoubleSpinBox>

class TuneDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit TuneDoubleSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &input) const override;
    /// The value the text in the field stands for, a number beyond a limit taken as that limit;
    /// false when the text is no number.
    bool typedValue(double &value) const;
};
