// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormCfgLowAir.h"

#include "editors/items/ItemGroup.h"
#include "foundation/HelpTopics.h"

TFormCfgLowAir::TFormCfgLowAir(QWidget *parent) : ItemScreen(QStringLiteral("FormCfgLowAir"), QStringLiteral("Low Air"), parent)
{
    // Three numbers in one group: the trip pressure in psig, the hold time as whole seconds from 0
    // to 9999, and the ramp rate in percent per minute.
    ItemGroup *g = addGroup(QStringLiteral("Settings"), HelpTopics::kLowAir);
    addNumber(g, QStringLiteral("TRIP_PRESS"), QStringLiteral("Trip pressure"), QStringLiteral("psig"),
              NumberFormat::fixed(0, 200, 1),
              QStringLiteral("What is amount of supply pressure that will be considered as loss of air supply?"));
    addNumber(g, QStringLiteral("LOP_HOLD_TIME"), QStringLiteral("Hold time"), QStringLiteral("sec"),
              NumberFormat::integer(0, 9999),
              QStringLiteral("How long should the positioner wait before moving the closure member to the fail position "
                             "after reaching minimum supply pressure?"));
    addNumber(g, QStringLiteral("LOP_FAIL_RATE"), QStringLiteral("Ramp rate"), QStringLiteral("%/min."),
              NumberFormat::fixed(0, 1000000, 1),
              QStringLiteral("How fast should the positioner move the closure member to the fail position after "
                             "reaching minimum supply pressure?"));
    // The order set here puts the ramp rate before the hold time, unlike the order in which the
    // boxes are added above.
    g->setOrder({QStringLiteral("TRIP_PRESS"), QStringLiteral("LOP_FAIL_RATE"), QStringLiteral("LOP_HOLD_TIME")});
}
