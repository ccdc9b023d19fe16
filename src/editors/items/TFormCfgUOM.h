// SPDX-License-Identifier: GPL-2.0-or-later
// "Units of Measure": the unit codes of the liquid and gas flow, the process, actuator and
// atmospheric pressures and the process temperature, each a list whose entries stand for
// index + the list's base (1, 20, 40, 40, 60, 40). Only one flow may use the custom unit:
// while one list holds "custom" the other list does not offer it, and the "Custom Flow Units"
// box (labels, conversion factor, time base) is enabled only while one flow is custom.
#pragma once

#include "editors/items/ItemScreen.h"

class ItemSelectList;
class QGroupBox;

class TFormCfgUOM : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormCfgUOM(QWidget *parent = nullptr);

    static constexpr int kLiquidCustom = 8;
    static constexpr int kGasCustom = 26;

protected:
    void showExtras() override;

private:
    void applyCustomRule();

    ItemSelectList *m_liquid;
    ItemSelectList *m_gas;
    QGroupBox *m_custom;
};
