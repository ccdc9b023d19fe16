// SPDX-License-Identifier: GPL-2.0-or-later
// "Travel Settings": the travel alert (position outside a band), the travel accumulator and
// the cycle counter, each switched by its bit of the shared "ALERT_MASK" (512, 1024, 2048). The
// travel limit counts degrees on a rotary valve ("UNIT_stroke" 74), else inches.
#pragma once

#include "editors/items/ItemScreen.h"

class TFormCfgTravel : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormCfgTravel(QWidget *parent = nullptr);

protected:
    void showExtras() override;
    void readGroup(ItemGroup *group, QStringList &failed) override;

private:
    class QLabel *m_limitUnit = nullptr;
};
