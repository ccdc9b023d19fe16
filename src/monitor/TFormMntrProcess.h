// SPDX-License-Identifier: GPL-2.0-or-later
// The monitor's process view ("FormMntrProcess", "Process readings"): fluid name, liquid and
// gas flow, the three process pressures, temperature, the flow total with the time since its
// last reset, and "Reset" for the totaliser. The unit registers are read at their first notice
// and freed; the value registers are created after the totaliser's mode is known.
#pragma once

#include "monitor/TFormMntrView.h"

class QPushButton;

class TFormMntrProcess : public TFormMntrView
{
    Q_OBJECT
public:
    explicit TFormMntrProcess(QWidget *parent = nullptr);

    QLabel *fluidLabel() const { return m_fluid; }
    QLabel *timeLabel() const { return m_time; }
    QPushButton *resetButton() const { return m_reset; }
    TqnDisplayPanel *panel(const QString &caption) const;
    QLabel *unitLabel(const QString &caption) const;

protected:
    void start() override;
    void notice(TqnRegister *reg) override;

private:
    void createValueRegisters();

    QLabel *m_fluid = nullptr;
    QLabel *m_time = nullptr;
    QPushButton *m_reset = nullptr;
    QString m_userFlow, m_userTotal;
    int m_liquidUnit = 0, m_gasUnit = 0;

    TqnRegister *m_fluidName = nullptr;
    TqnRegister *m_unitQ = nullptr, *m_unitW = nullptr, *m_unitP = nullptr, *m_unitT = nullptr, *m_modeTotal = nullptr;
    TqnRegister *m_values[8] = {};
    TqnRegister *m_resetFlag = nullptr;
};
