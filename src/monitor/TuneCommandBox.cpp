// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/TuneCommandBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

TuneCommandBox::TuneCommandBox(QWidget *parent)
    : TuneDoubleSpinBox(parent)
{
    setDecimals(2);
    // Without keyboard tracking the value changes only when the typed text is committed, not on
    // each keystroke, so typing a number does not pass through every partial value.
    setKeyboardTracking(false);
    // No acceleration: holding a spin button keeps moving by one single step at a time.
    setAccelerated(false);
}

void TuneCommandBox::stepBy(int steps)
{
    // The base class moves by whole single steps and keeps the value within the minimum and
    // maximum; report() then emits stepped() for the result.
    QDoubleSpinBox::stepBy(steps);
    report();
}

void TuneCommandBox::page(int direction)
{
    // setValue keeps the result within the limits, so a page near a limit stops at that limit.
    setValue(value() + direction * kPageStep);
    report();
}

void TuneCommandBox::report()
{
    // With the focus rule off (setSpinNeedsFocus(false)), every spin is reported even when another
    // widget has the focus.
    if (!m_needsFocus || hasFocus())
        emit stepped(value());
}

void TuneCommandBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A typed value above the maximum becomes the maximum; below the minimum the minimum.
        double typed = 0;
        // typedValue gives the limit for a number beyond it; text that is no number is left to the
        // base class, which corrects or restores it.
        if (typedValue(typed))
            setValue(typed);
        else
            interpretText();
        // entered() is emitted on every Enter, even when the value did not change.
        emit entered(value());
        event->accept();
        return;
    }
    case Qt::Key_PageUp:
        page(1);
        event->accept();
        return;
    case Qt::Key_PageDown:
        page(-1);
        event->accept();
        return;
    default:
        QDoubleSpinBox::keyPressEvent(event);
    }
}

void TuneCommandBox::wheelEvent(QWheelEvent *event)
{
    const int y = event->angleDelta().y();
    // An event with no vertical movement, or on a disabled box, is ignored so it passes on to the
    // parent widget.
    if (y == 0 || !isEnabled()) {
        event->ignore();
        return;
    }
    // Each wheel event moves exactly one step or page, whatever the size of its delta.
    if (event->modifiers() & Qt::ControlModifier)
        page(y > 0 ? 1 : -1);
    else
        stepBy(y > 0 ? 1 : -1);
    event->accept();
}
