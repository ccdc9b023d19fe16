// SPDX-License-Identifier: GPL-2.0-or-later
// "Faceplate LCD" of "Nemorak II" and "Nemorak 3": what the two rows of the local display show
// ("LCD_MODE", see LcdModeRules; "Default" = mode 0, both rows their default and their pointers
// -1 and read-only) and the ten registers row 2 scans through. The row pointers and slots one to
// nine are picked from the part tree, slot ten from the register picker. Picking a row's
// register turns "Default" off and sets that row's bit of the mode; clearing it takes the bit
// away; checking "Default" sets mode 0; unchecking it makes both row pointers editable.
#pragma once

#include "editors/items/ItemScreen.h"

class ItemPointerBox;
class QCheckBox;
class QLabel;

class TFormCfgLCD : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormCfgLCD(QWidget *parent = nullptr);

    static QString slotTenNote();
    static QString row1DefaultText() { return QStringLiteral("PID Mode/Setpoint source"); }
    static QString row2DefaultText() { return QStringLiteral("Scanning"); }

protected:
    void showExtras() override;

private:
    int mode() const;
    void setMode(int mode, const QList<ItemRegister *> &alsoChanged = {});
    void showRows(bool editable);

    ItemPointerBox *m_row1;
    ItemPointerBox *m_row2;
    QCheckBox *m_default;
};
