// SPDX-License-Identifier: GPL-2.0-or-later
// "Mode Selector": where the operating mode comes from ("MODE_SOURCE": 0 digital, that is from
// "MODE_BASE" as set here; 1 the first discrete input; 2 the remote value "REMOTE_MODE"), and
// the remote settings. The "Digital" box stands for 0; unchecking it chooses "Discrete" (1).
// Two groups, each with its own commands.
#pragma once

#include "editors/items/ItemScreen.h"

class ItemRadioGroup;
class QCheckBox;

class TFormModeSelector : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormModeSelector(QWidget *parent = nullptr);

protected:
    void showExtras() override;

private:
    void showSource(int source);

    QCheckBox *m_digital;
    ItemRadioGroup *m_source;
    ItemRadioGroup *m_base;
};
