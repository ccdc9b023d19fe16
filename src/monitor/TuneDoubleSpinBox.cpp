// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/TuneDoubleSpinBox.h"

#include "monitor/core/TuningRules.h"

#include <QLineEdit>

TuneDoubleSpinBox::TuneDoubleSpinBox(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    // With this correction mode, text left in an intermediate state when editing finishes is
    // corrected to the nearest valid value rather than reverted.
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QValidator::State TuneDoubleSpinBox::validate(QString &text, int &pos) const
{
    const QValidator::State state = QDoubleSpinBox::validate(text, pos);
    // Text the base class refuses outright is accepted as intermediate when TuningRules says its
    // bare number may still become a value beyond a limit, so the keystroke is not dropped.
    if (state == QValidator::Invalid
        && TuningRules::mayGoBeyondLimit(TuningRules::bareNumber(text, prefix(), suffix()), locale(), minimum(), maximum()))
        return QValidator::Intermediate;
    return state;
}

void TuneDoubleSpinBox::fixup(QString &input) const
{
    double limited = 0;
    // Beyond-limit text becomes the limit's text with the prefix and suffix kept; all other text
    // gets the base correction.
    if (TuningRules::beyondLimit(TuningRules::bareNumber(input, prefix(), suffix()), locale(), minimum(), maximum(), limited)) {
        input = prefix() + textFromValue(limited) + suffix();
        return;
    }
    QDoubleSpinBox::fixup(input);
}

bool TuneDoubleSpinBox::typedValue(double &value) const
{
    QString text = lineEdit()->text();
    int pos = 0;
    // Validation runs on a copy of the line edit's text, so the field itself is not changed.
    if (validate(text, pos) == QValidator::Acceptable) {
        value = valueFromText(cleanText());
        return true;
    }
    double limited = 0;
    // Text that is only intermediate but beyond a limit gives that limit.
    if (TuningRules::beyondLimit(TuningRules::bareNumber(text, prefix(), suffix()), locale(), minimum(), maximum(), limited)) {
        value = limited;
        return true;
    }
    // `value` is left untouched when false is returned.
    return false;
}
