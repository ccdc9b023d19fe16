// SPDX-License-Identifier: GPL-2.0-or-later
// "Process Variable": which measured variable the PID controller controls ("MODE_PV_SRC" =
// list index + 1), the full-scale value of that variable (each source has its own full-scale
// register), the temperature offset (for the temperature only), the controller's action and
// the air action. The unit label follows the chosen source.
#pragma once

#include "editors/items/ItemScreen.h"

class ItemSelectList;
class QLabel;

class TFormProcessVar : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormProcessVar(QWidget *parent = nullptr);

    /// The full-scale register of a source code (1 ... 7); empty for another code.
    static QString fullScaleRegister(int source);

protected:
    void showExtras() override;

private:
    ItemSelectList *m_source;
    ItemNumberBox *m_fullScale;
    ItemNumberBox *m_offset;
    QLabel *m_fullScaleUnit;
    QLabel *m_offsetUnit;
};
