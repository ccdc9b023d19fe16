// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormProcessVar.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/core/UnitLabels.h"
#include "editors/items/ItemGroup.h"
#include "editors/items/ItemRadioGroup.h"
#include "editors/items/ItemSelectList.h"
#include "foundation/HelpTopics.h"

#include <QLabel>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Source code of "Temperature", the fifth list entry (code = index + 1). It is the only source for
// which the offset box is enabled and the offset unit is shown.
constexpr int kTemperature = 5;
// Indexed by source code minus one. Entry 0 belongs to code 1 (liquid flow) and entry 6 to code 7
// (AUX).
const char16_t *const kFullScale[7] = {u"FS_PV_FLOW_Q", u"FS_PV_P1", u"FS_PV_P2", u"FS_PV_DP",
                                       u"FS_PV_TEMP", u"FS_PV_FLOW_W", u"FS_PV_AUX"};
} // namespace

QString TFormProcessVar::fullScaleRegister(int source)
{
    // Codes outside 1 ... 7 give an empty name. For example, 5 gives "FS_PV_TEMP" and 0 or 8 give
    // "". The callers below look the name up with reg() and act only when a register comes back.
    return source >= 1 && source <= 7 ? QString::fromUtf16(kFullScale[source - 1]) : QString();
}

TFormProcessVar::TFormProcessVar(QWidget *parent) : ItemScreen(u"FormProcessVar"_s, u" Process Variable "_s, parent)
{
    ItemGroup *g = addGroup(u"Controlled Variable"_s, HelpTopics::kProcessVariable);
    m_source = addList(g, u"MODE_PV_SRC"_s, u"Source"_s,
                       {u"Liquid Flow"_s, u"Upstream Pressure"_s, u"Downstream Pressure"_s, u"Pressure Drop"_s,
                        u"Temperature"_s, u"Gas Flow"_s, u"Analog Input 2 (AUX IN)"_s},
                       1, 1, u"Which measured variable should the PID controller control?"_s);
    // All seven full-scale registers go into the group whatever the source is. Each source keeps
    // its own value, while the single box below shows only the chosen source's.
    for (int s = 1; s <= 7; ++s)
        addRegister(g, fullScaleRegister(s), ItemRegister::Kind::Single);
    // Built with no register and never bound. showExtras copies the value in, and the
    // valueCommitted handler copies it out to whichever register the current source names. The box
    // accepts 0.1 ... 1e9 with two decimals.
    m_fullScale = new ItemNumberBox(nullptr, NumberFormat::fixed(0.1, 1e9, 2), g);
    m_fullScale->setObjectName(u"FullScale"_s);
    m_fullScaleUnit = addRow(g, u"Full scale value"_s, m_fullScale, u""_s,
                             u"Which value of the controlled variable stands for 100 %?"_s);
    // There is only one offset register, so unlike the full-scale box this box is bound to
    // "OFF_PV_TEMP" directly.
    ItemRegister *offset = addRegister(g, u"OFF_PV_TEMP"_s, ItemRegister::Kind::Single);
    m_offset = new ItemNumberBox(offset, NumberFormat::fixed(0, 1e9, 2), g);
    m_offset->setObjectName(u"OFF_PV_TEMP"_s);
    m_offsetUnit = addRow(g, u"Offset"_s, m_offset, u""_s, u"Which temperature stands for 0 % of the controlled variable?"_s);
    bind(m_offset);
    addRadio(g, u"MODE_ACTION"_s, u"Controller Action"_s, {u"Reverse"_s, u"Direct"_s},
             {u"Should the controller open the valve when the variable falls below its setpoint?"_s,
              u"Should the controller open the valve when the variable rises above its setpoint?"_s});
    ItemRadioGroup *air = addRadio(g, u"MODE_AIR"_s, u"Air Action"_s, {u"Air to open"_s, u"Air to close"_s},
                                   {u"Does air pressure on the actuator open the valve?"_s,
                                    u"Does air pressure on the actuator close the valve?"_s});
    // the air action's text follows its code, as on the air action screen
    ItemRegister *airText = addRegister(g, u"AIR_ACTION"_s, ItemRegister::Kind::Text);
    // Keeps "AIR_ACTION" equal to the label of the chosen button, e.g. choosing the second button
    // stores "Air to close". The register is still marked edited when no button has the tag, with
    // its text unchanged.
    connect(air, &ItemRadioGroup::chosen, this, [this, air, airText](int tag) {
        if (QRadioButton *b = air->buttonOfTag(tag))
            airText->setText(b->text());
        registerEdited(airText);
    });

    // A new source reloads the full-scale value and the unit labels through showExtras.
    connect(m_source, &ItemSelectList::chosen, this, [this] { showExtras(); });
    connect(m_fullScale, &ItemNumberBox::valueCommitted, this, [this](double v) {
        // The register is looked up from the source that is current at commit time, so the value
        // lands in that source's register only.
        if (ItemRegister *r = reg(fullScaleRegister(m_source->currentCode()))) {
            r->setNumber(v);
            registerEdited(r);
        }
    });
}

void TFormProcessVar::showExtras()
{
    const int source = m_source->currentCode();
    // When the source has no register, the box keeps whatever value it showed before.
    if (ItemRegister *r = reg(fullScaleRegister(source)))
        m_fullScale->setValue(r->number());
    QString unit;
    // Codes 2, 3 and 4 share the process pressure unit. Code 7 (AUX) and any other code fall to
    // the default "%".
    switch (source) {
    case 1:
        unit = UnitLabels::liquidFlow(ConfigInMemory);
        break;
    case 2:
    case 3:
    case 4:
        unit = UnitLabels::processPressure(ConfigInMemory);
        break;
    case kTemperature:
        unit = UnitLabels::temperature(ConfigInMemory);
        break;
    case 6:
        unit = UnitLabels::gasFlow(ConfigInMemory);
        break;
    default:
        unit = u"%"_s;
        break;
    }
    m_fullScaleUnit->setText(unit);
    // For every source but temperature, the offset loses its unit and is disabled.
    m_offsetUnit->setText(source == kTemperature ? unit : QString());
    m_offset->setEnabled(source == kTemperature);
}
