// SPDX-License-Identifier: GPL-2.0-or-later
// "Analog Output": the analog output of the models other than "Nemorak II" and "Nemorak 3",
// which is the second output of the two large models. "MODE_FB_SRC" chooses the variable it
// sends (list index); the 4 mA and 20 mA boxes edit that variable's own register pair
// ("OFF_FB_POS"/"FS_FB_POS" ...), with the limits and the unit of that variable.
#pragma once

#include "editors/items/ItemScreen.h"

class ItemSelectList;
class QLabel;

class TFormSingleAO : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormSingleAO(QWidget *parent = nullptr);

    /// The 4 mA and 20 mA registers of a variable (0 ... 7); empty for another.
    static QString offsetRegister(int variable);
    static QString fullScaleRegister(int variable);

protected:
    /// `withOutput1`: the analog output 1 group first ("FormCfgAOs").
    TFormSingleAO(const QString &screenName, const QString &caption, bool withOutput1, QWidget *parent);
    void showExtras() override;

private:
    void addOutput1();
    void addOutput2(int helpContext);

    ItemSelectList *m_variable = nullptr;
    ItemNumberBox *m_offset = nullptr;
    ItemNumberBox *m_fullScale = nullptr;
    QLabel *m_offsetUnit = nullptr;
    QLabel *m_fullScaleUnit = nullptr;
};
