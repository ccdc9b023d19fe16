// SPDX-License-Identifier: GPL-2.0-or-later
// The command box of the tuning screens: a two-decimal spin box that also takes typed values.
// Its step is the chosen step size (spin buttons, Up and Down, the wheel); Page Up, Page Down
// and the wheel with Ctrl move it by 10. Enter takes the typed value (a value beyond a limit
// becomes that limit) and reports it with entered(); every spin reports the new value with stepped(), optionally
// only while the box has the focus.
#pragma once

#include "monitor/TuneDoubleSpinBox.h"

class TuneCommandBox : public TuneDoubleSpinBox
{
    Q_OBJECT
public:
    explicit TuneCommandBox(QWidget *parent = nullptr);

    static constexpr double kPageStep = 10;
    /// Whether spins are reported only while the box has the focus.
    void setSpinNeedsFocus(bool on) { m_needsFocus = on; }

    void stepBy(int steps) override;

signals:
    void entered(double value);
    void stepped(double value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void page(int direction);
    void report();

    bool m_needsFocus = true;
};
