// SPDX-License-Identifier: GPL-2.0-or-later
// A whole-number field of the tuning screens. A number typed beyond a limit is taken while it is
// typed and becomes that limit when the field takes the value (Enter, leaving the field): 150
// in a field of 0 to 100 gives 100, not the 15 that refusing the last keystroke would leave.
#pragma once

#include <QSpinBox>

class TuneSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit TuneSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &input) const override;
};
