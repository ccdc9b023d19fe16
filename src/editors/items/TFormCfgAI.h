// SPDX-License-Identifier: GPL-2.0-or-later
// "Analog Input": the command input (analog input 1: its source and polarity) and analog input
// 2 (the values at 4 and 20 mA, its unit label, and what it feeds - the PID controller, or one
// variable of the flow calculation through the flow input pointers, see Ai2Function). Each
// input is a group with its own commands; Apply of input 2 writes the eight flow pointers too.
#pragma once

#include "editors/items/ItemScreen.h"

class ItemRadioGroup;
class QComboBox;

class TFormCfgAI : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormCfgAI(QWidget *parent = nullptr);

    static constexpr int kPidInput = 0;
    static constexpr int kFlowInput = 1;

protected:
    void showExtras() override;

private:
    QList<int> pointers() const;
    void setPointers(const QList<int> &values);
    int auxRegister() const;

    ItemRadioGroup *m_polarity;
    QComboBox *m_function;
    QComboBox *m_variable;
};
