// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormSoftLimits.h"

#include "device/ConfigItemList.h"
#include "editors/items/ItemBitBox.h"
#include "editors/items/ItemGroup.h"
#include "foundation/HelpTopics.h"

using namespace Qt::Literals::StringLiterals;

TFormSoftLimits::TFormSoftLimits(QWidget *parent) : ItemScreen(u"FormSoftLimits"_s, u" Stroke Limits"_s, parent)
{
    ItemGroup *g = addGroup(u"Limits"_s, HelpTopics::kStrokeLimits);
    // Both limits share -20 ... 120 % with one decimal, so a limit may lie beyond the 0 ... 100 %
    // stroke.
    const NumberFormat percent = NumberFormat::fixed(-20, 120, 1);
    addNumber(g, u"SLMT_MAX"_s, u"Maximum limit"_s, u"%"_s, percent,
              u"What is the highest position the positioner should drive the closure member to?"_s);
    addNumber(g, u"SLMT_MIN"_s, u"Minimum limit"_s, u"%"_s, percent,
              u"What is the lowest position the positioner should drive the closure member to?"_s);
    // Only a model text exactly equal to "Nemorak 3" gets the alert checkbox, for bit 256 (2^8) of
    // "ALERT_MASK"; other models show the two limits only.
    if (ConfigItemList::modelInUse() == u"Nemorak 3"_s)
        addBit(g, u"ALERT_MASK"_s, 256, u"Enable"_s, u"Should the device alert while a stroke limit holds the closure member?"_s);
}
