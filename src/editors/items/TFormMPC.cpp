// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormMPC.h"

#include "editors/items/ItemGroup.h"
#include "foundation/HelpTopics.h"

using namespace Qt::Literals::StringLiterals;

TFormMPC::TFormMPC(QWidget *parent) : ItemScreen(u"FormMPC"_s, u" Position Cutoff "_s, parent)
{
    ItemGroup *g = addGroup(u"Cutoff"_s, HelpTopics::kPositionCutoff);
    // Both cutoff points share one range: -20 to 120 with one decimal. A cutoff can therefore sit
    // outside 0 to 100.
    const NumberFormat percent = NumberFormat::fixed(-20, 120, 1);
    addNumber(g, u"MIN_CUTOFF_LO"_s, u"Lower cutoff point"_s, u"%"_s, percent,
              u"Below which position command should the closure member close fully?"_s);
    // The two alert bits, 64 and 128, are separate items on the same "ALERT_MASK" register. Each
    // is placed right after the cutoff point it belongs to.
    addBit(g, u"ALERT_MASK"_s, 64, u"Enable"_s, u"Should the device alert while the lower cutoff holds the valve closed?"_s);
    addNumber(g, u"MIN_CUTOFF_HI"_s, u"Upper cutoff point"_s, u"%"_s, percent,
              u"Above which position command should the closure member open fully?"_s);
    addBit(g, u"ALERT_MASK"_s, 128, u"Enable"_s, u"Should the device alert while the upper cutoff holds the valve open?"_s);
}
