// SPDX-License-Identifier: GPL-2.0-or-later
// "Integer Scalers": for each variable the device also gives as an integer 0 ... 9999, the
// values that 0 and 9999 stand for. Apply writes the fourteen values, then 1 to
// "scaler_set_flg" so the device takes them.
#pragma once

#include "editors/items/ItemScreen.h"

class QLabel;

class TFormCfgIntScalers : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormCfgIntScalers(QWidget *parent = nullptr);

protected:
    void showExtras() override;
    void writeGroup(ItemGroup *group, QStringList &failed) override;

private:
    QList<QLabel *> m_units; ///< one per variable, in row order
};
