// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/TuneSpinBox.h"

#include "monitor/core/TuningRules.h"

#include <cmath>

TuneSpinBox::TuneSpinBox(QWidget *parent)
    : QSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QValidator::State TuneSpinBox::validate(QString &text, int &pos) const
{
    const QValidator::State state = QSpinBox::validate(text, pos);
    // The same intermediate rule as the decimal field, applied to the whole-number spin box.
    if (state == QValidator::Invalid
        && TuningRules::mayGoBeyondLimit(TuningRules::bareNumber(text, prefix(), suffix()), locale(), minimum(), maximum()))
        return QValidator::Intermediate;
    return state;
}

void TuneSpinBox::fixup(QString &input) const
{
    double limited = 0;
    if (TuningRules::beyondLimit(TuningRules::bareNumber(input, prefix(), suffix()), locale(), minimum(), maximum(), limited)) {
        // The limit is rounded to the nearest whole number before it is shown, so the text is one
        // the spin box can parse.
        input = prefix() + textFromValue(static_cast<int>(std::lround(limited))) + suffix();
        return;
    }
    QSpinBox::fixup(input);
}
