// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormCfgFlowTot.h"

#include "editors/items/ItemGroup.h"
#include "foundation/HelpTopics.h"

using namespace Qt::Literals::StringLiterals;

TFormCfgFlowTot::TFormCfgFlowTot(QWidget *parent) : ItemScreen(u"FormCfgFlowTot"_s, u" Flow Totalizer "_s, parent)
{
    ItemGroup *g = addGroup(u"Totalizer"_s, HelpTopics::kFlowTotalizer);
    // MODE_TOTAL is edited as two radio buttons; the choices and the tooltips are paired by
    // position, so liquid flow takes the first tooltip and gas flow the second.
    addRadio(g, u"MODE_TOTAL"_s, u"Source Selector"_s, {u"Liquid flow"_s, u"Gas flow"_s},
             {u"Should the totalizer add up the liquid flow?"_s, u"Should the totalizer add up the gas flow?"_s});
}
