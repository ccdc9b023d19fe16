// SPDX-License-Identifier: GPL-2.0-or-later
// "Command Loss": what the positioner does when its command is lost - how long it waits, how
// fast it then moves and which way. The way is the sign of "LOC_FAIL_RATE": the box shows the
// rate's magnitude, "Open" stands for a rate of 0 or more, "Close" for a negative one.
#pragma once

#include "editors/items/ItemScreen.h"

class TFormCfgCmdLoss : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormCfgCmdLoss(QWidget *parent = nullptr);

protected:
    void showExtras() override;

private:
    class ItemNumberBox *m_rate;
    class ItemRadioGroup *m_action;
};
