// SPDX-License-Identifier: GPL-2.0-or-later
// The monitor's actuator view ("FormMntrActuator", "Actuator"): the two port pressures, their
// difference and their balance, in the actuator pressure unit; on "Nemorak 3" also the cycle
// count and the travel accumulator with their reset buttons.
#pragma once

#include "monitor/TFormMntrView.h"

class QGroupBox;
class QPushButton;

class TFormMntrActuator : public TFormMntrView
{
    Q_OBJECT
public:
    explicit TFormMntrActuator(QWidget *parent = nullptr);

    TqnDisplayPanel *panel(const QString &caption) const;
    QGroupBox *miscGroup() const { return m_misc; }
    QPushButton *resetCycles() const { return m_resetCycles; }
    QPushButton *resetTravel() const { return m_resetTravel; }

protected:
    void start() override;
    void notice(TqnRegister *reg) override;

private:
    QGroupBox *m_misc = nullptr;
    QPushButton *m_resetCycles = nullptr;
    QPushButton *m_resetTravel = nullptr;
    QList<QLabel *> m_pressureUnits;
    QLabel *m_travelUnit = nullptr;
    TqnRegister *m_top = nullptr, *m_bottom = nullptr;
    TqnRegister *m_cycles = nullptr, *m_travel = nullptr;
    TqnRegister *m_cycleFlag = nullptr, *m_travelFlag = nullptr;
};
