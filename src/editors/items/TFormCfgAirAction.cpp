// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormCfgAirAction.h"

#include "editors/items/ItemGroup.h"
#include "editors/items/ItemRadioGroup.h"
#include "foundation/HelpTopics.h"

#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;

// Binds the air mode radio and copies the chosen button's caption into the text register
// "AIR_ACTION", reporting that register edited on each choice.
TFormCfgAirAction::TFormCfgAirAction(QWidget *parent) : ItemScreen(u"FormCfgAirAction"_s, u" Air Action "_s, parent)
{
    ItemGroup *g = addGroup(u"Action"_s, HelpTopics::kAirAction);
    ItemRadioGroup *mode = addRadio(g, u"MODE_AIR"_s, QString(), {u"Air to open"_s, u"Air to close"_s},
                                    {u"Does air pressure on the actuator open the valve?"_s,
                                     u"Does air pressure on the actuator close the valve?"_s});
    // A text register with no widget; only the handler below writes it.
    ItemRegister *text = addRegister(g, u"AIR_ACTION"_s, ItemRegister::Kind::Text);
    connect(mode, &ItemRadioGroup::chosen, this, [this, mode, text](int tag) {
        // A tag with no button leaves the text as it was, but it is still reported edited.
        if (QRadioButton *b = mode->buttonOfTag(tag))
            text->setText(b->text());
        registerEdited(text);
    });
}
