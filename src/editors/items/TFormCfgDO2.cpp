// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormCfgDO2.h"

#include "editors/items/ItemGroup.h"
#include "editors/items/ItemPointerBox.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

using namespace Qt::Literals::StringLiterals;

// Puts the four pulse output registers in one group. The pointer box gets a help topic of its own
// apart from the group's, and the two end values share a wide, signed, two-decimal format.
TFormCfgDO2::TFormCfgDO2(QWidget *parent) : ItemScreen(u"FormCfgDO2"_s, u" Discrete Output Two "_s, parent)
{
    ItemGroup *g = addGroup(u"Pulse Output"_s, HelpTopics::kDiscreteOutput2);
    ItemPointerBox *source = addPointer(g, u"PULSE_PTR"_s, u"Register to output"_s,
                                        u"Which register's value should the second discrete output send as a pulse rate?"_s);
    // Overrides the group's help topic for this box alone, so help on it opens the
    // register-to-output topic.
    HelpContext::set(source, HelpTopics::kRegisterToOutput);
    const NumberFormat any = NumberFormat::fixed(-1e9, 1e9, 2);
    addNumber(g, u"OFF_PULSE"_s, u"Value output at minimum pulse rate "_s, QString(), any,
              u"Which value of the register should give the lowest pulse rate?"_s);
    addNumber(g, u"FS_PULSE"_s, u"Value output at maximum pulse rate "_s, QString(), any,
              u"Which value of the register should give the highest pulse rate?"_s);
    // The format's lower bound of 0.1 keeps a rate of 0 out of its range.
    addNumber(g, u"PULSE_RATE"_s, u"Maximum pulse rate"_s, u"Hz"_s, NumberFormat::fixed(0.1, 256, 1),
              u"What is the highest pulse rate the output should send?"_s);
}
