// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormRS485Access.h"

#include "editors/items/ItemGroup.h"
#include "foundation/HelpTopics.h"

using namespace Qt::Literals::StringLiterals;

TFormRS485Access::TFormRS485Access(QWidget *parent) : ItemScreen(u"FormRS485Access"_s, u"RS485 Access"_s, parent)
{
    ItemGroup *g = addGroup(u"Access"_s, HelpTopics::kRs485Access);
    // Only these three combinations are offered. No entry makes both ports read only, so through
    // this screen at least one port can always change the settings.
    addRadio(g, u"PORT_ACCESS"_s, u"Serial Ports"_s,
             {u"Port A read/write; Port B read/write"_s, u"Port A read/write; Port B read only"_s,
              u"Port A read only; Port B read/write"_s},
             {u"Should both serial ports be able to change the device's settings?"_s,
              u"Should only port A be able to change the device's settings?"_s,
              u"Should only port B be able to change the device's settings?"_s});
}
