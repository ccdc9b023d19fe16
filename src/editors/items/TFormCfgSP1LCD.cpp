// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormCfgSP1LCD.h"

#include "editors/items/ItemGroup.h"
#include "foundation/HelpTopics.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace {
const char16_t *const kSlots[10] = {u"One", u"Two", u"Three", u"Four", u"Five",
                                    u"Six", u"Seven", u"Eight", u"Nine", u"Ten"};
} // namespace

TFormCfgSP1LCD::TFormCfgSP1LCD(QWidget *parent) : ItemScreen(u"FormCfgSP1LCD"_s, u" Faceplate LCD "_s, parent)
{
    // One group with an explanatory text above the ten scanning slots and no row settings.
    ItemGroup *g = addGroup(u"Scanning"_s, HelpTopics::kFaceplateLcd);
    auto *text = new QLabel(u"Select registers to view on the Nemorak local display.  Some registers may appear as VARnn."_s, g);
    text->setWordWrap(true);
    g->addWidget(text);
    // Slot i + 1 edits FB17_ptr_in1 to FB17_ptr_in10. No picker is set here, unlike slots in
    // TFormCfgLCD, so each box keeps addPointer's own picker.
    for (int i = 0; i < 10; ++i) {
        addPointer(g, u"FB17_ptr_in"_s + QString::number(i + 1), QString::fromUtf16(kSlots[i]),
                   u"Which register should the local display show in scanning slot %1?"_s.arg(i + 1));
    }
}
