// SPDX-License-Identifier: GPL-2.0-or-later
// "Valve Geometry": the coefficients of the device's flow calculation, one page per curve ("Cv",
// "dP", "Fl", "Xt": five coefficients A to E for each of two segments and the breakpoint
// between them, in percent; "Gas dP": two coefficients). Every value is a float shown in
// scientific notation with eight decimals ("7.00000000E-005"), without limits. Each page is a
// register group with its own Apply, Retrieve, Save To, Load From and Help.
#pragma once

#include "editors/items/PagedItemScreen.h"

class TFormValveGeometry : public PagedItemScreen
{
    Q_OBJECT
public:
    explicit TFormValveGeometry(QWidget *parent = nullptr);

    /// The display format of every value: scientific, eight decimals.
    static NumberFormat valueFormat();

private:
    ItemNumberBox *addValue(ItemGroup *group, const QString &name);
    void addCurvePage(const QString &title, const QString &prefix);
};
