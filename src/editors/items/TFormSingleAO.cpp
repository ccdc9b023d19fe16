// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormSingleAO.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/core/UnitLabels.h"
#include "editors/items/ItemGroup.h"
#include "editors/items/ItemPointerBox.h"
#include "editors/items/ItemSelectList.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace {
// Each code equals the "MODE_FB_SRC" list index (0 Position ... 7 Auxiliary). kCount (8) sizes the
// suffix table and bounds the register-name helpers.
enum Variable { kPosition, kLiquidFlow, kUpstream, kDownstream, kPressureDrop, kTemperature, kGasFlow, kAux, kCount };
// Suffixes in enum order. For example, kTemperature (5) gives "TEMP", and so "OFF_FB_TEMP" and
// "FS_FB_TEMP".
const char16_t *const kSuffix[kCount] = {u"POS", u"FLOW_Q", u"P1", u"P2", u"DP", u"TEMP", u"FLOW_W", u"AUX"};

// Position and auxiliary are percentages (-20 ... 120). Temperature may be negative (-500 ...
// 5000). Flows and pressures start at 0.
NumberFormat offsetFormat(int variable)
{
    if (variable == kPosition || variable == kAux)
        return NumberFormat::fixed(-20, 120, 2);
    if (variable == kTemperature)
        return NumberFormat::fixed(-500, 5000, 2);
    return NumberFormat::fixed(0, 1e9, 2);
}

// The 20 mA value must be at least 0.1 for percentages, flows and pressures; temperature keeps the
// same -500 ... 5000 range as its offset.
NumberFormat fullScaleFormat(int variable)
{
    if (variable == kPosition || variable == kAux)
        return NumberFormat::fixed(0.1, 10000, 2);
    if (variable == kTemperature)
        return NumberFormat::fixed(-500, 5000, 2);
    return NumberFormat::fixed(0.1, 1e9, 2);
}

// Position, auxiliary and any unknown variable fall to the default "%".
QString unitOf(int variable)
{
    switch (variable) {
    case kLiquidFlow:
        return UnitLabels::liquidFlow(ConfigInMemory);
    case kUpstream:
    case kDownstream:
    case kPressureDrop:
        return UnitLabels::processPressure(ConfigInMemory);
    case kTemperature:
        return UnitLabels::temperature(ConfigInMemory);
    case kGasFlow:
        return UnitLabels::gasFlow(ConfigInMemory);
    default:
        return u"%"_s;
    }
}
} // namespace

QString TFormSingleAO::offsetRegister(int variable)
{
    // Codes outside 0 ... 7, such as -1 or 8, give an empty name.
    return variable >= 0 && variable < kCount ? u"OFF_FB_"_s + QString::fromUtf16(kSuffix[variable]) : QString();
}

QString TFormSingleAO::fullScaleRegister(int variable)
{
    return variable >= 0 && variable < kCount ? u"FS_FB_"_s + QString::fromUtf16(kSuffix[variable]) : QString();
}

// The plain screen has only the analog output 2 group.
TFormSingleAO::TFormSingleAO(QWidget *parent) : TFormSingleAO(u"FormSingleAO"_s, u" Analog Output "_s, false, parent) {}

TFormSingleAO::TFormSingleAO(const QString &screenName, const QString &caption, bool withOutput1, QWidget *parent)
    : ItemScreen(screenName, caption, parent)
{
    // The output 1 group is added first when asked for, so it appears above output 2.
    if (withOutput1)
        addOutput1();
    addOutput2(HelpTopics::kAnalogOutput2);
}

void TFormSingleAO::addOutput1()
{
    ItemGroup *g = addGroup(u"Analog Output 1"_s, HelpTopics::kAnalogOutput1);
    // Output 1 sends the value of the register named in "AO1_PTR". The pointer box gets its own
    // help topic instead of the group's.
    HelpContext::set(addPointer(g, u"AO1_PTR"_s, u"Register to output"_s, u"Which register's value should analog output 1 send?"_s),
                     HelpTopics::kRegisterToOutput);
    addText(g, u"MISC_DATA2"_s, u"Unit label"_s, 16, u"What is the unit of the value analog output 1 sends called?"_s);
    // These values take whatever unit the pointed register has, so no unit label is given. The
    // range is -1e9 ... 1e9 with two decimals.
    const NumberFormat any = NumberFormat::fixed(-1e9, 1e9, 2);
    addNumber(g, u"OFF_AO1"_s, u"Value = 4 mA"_s, QString(), any, u"Which value of the register should give 4 mA?"_s);
    addNumber(g, u"FS_AO1"_s, u"Value = 20 mA"_s, QString(), any, u"Which value of the register should give 20 mA?"_s);
}

void TFormSingleAO::addOutput2(int helpContext)
{
    ItemGroup *g = addGroup(u"Analog Output 2"_s, helpContext);
    m_variable = addList(g, u"MODE_FB_SRC"_s, u"Variable to output"_s,
                         {u"Position"_s, u"Liquid flow"_s, u"Upstream pressure"_s, u"Downstream pressure"_s,
                          u"delta Pressure"_s, u"Temperature"_s, u"Gas flow"_s, u"Auxiliary input (AI2)"_s},
                         0, 0, u"Which variable should the analog output send?"_s);
    // Eight pairs, sixteen registers, all in the group, so each variable keeps its own 4 mA and 20
    // mA values.
    for (int v = 0; v < kCount; ++v) {
        addRegister(g, offsetRegister(v), ItemRegister::Kind::Single);
        addRegister(g, fullScaleRegister(v), ItemRegister::Kind::Single);
    }
    // Both boxes start with the position limits and are not bound; showExtras replaces their
    // limits and values for the chosen variable.
    m_offset = new ItemNumberBox(nullptr, offsetFormat(kPosition), g);
    m_offset->setObjectName(u"Offset4mA"_s);
    m_offsetUnit = addRow(g, u"Value = 4 mA"_s, m_offset, u""_s, u"Which value of the variable should give 4 mA?"_s);
    m_fullScale = new ItemNumberBox(nullptr, fullScaleFormat(kPosition), g);
    m_fullScale->setObjectName(u"FullScale20mA"_s);
    m_fullScaleUnit = addRow(g, u"Value = 20 mA"_s, m_fullScale, u""_s, u"Which value of the variable should give 20 mA?"_s);

    connect(m_variable, &ItemSelectList::chosen, this, [this] { showExtras(); });
    // Shared by both boxes. The register is picked from the variable current at commit time, and
    // the flag chooses between the offset and the full-scale register of that pair.
    const auto store = [this](bool offset, double v) {
        const int variable = m_variable->currentCode();
        if (ItemRegister *r = reg(offset ? offsetRegister(variable) : fullScaleRegister(variable))) {
            r->setNumber(v);
            registerEdited(r);
        }
    };
    connect(m_offset, &ItemNumberBox::valueCommitted, this, [store](double v) { store(true, v); });
    connect(m_fullScale, &ItemNumberBox::valueCommitted, this, [store](double v) { store(false, v); });
}

void TFormSingleAO::showExtras()
{
    const int variable = m_variable->currentCode();
    // The limits follow the variable before its stored values are shown, e.g. choosing Temperature
    // lets the 4 mA box take -500.
    m_offset->setFormat(offsetFormat(variable));
    m_fullScale->setFormat(fullScaleFormat(variable));
    // A missing register leaves the box with its previous value.
    if (ItemRegister *r = reg(offsetRegister(variable)))
        m_offset->setValue(r->number());
    if (ItemRegister *r = reg(fullScaleRegister(variable)))
        m_fullScale->setValue(r->number());
    // Both rows show the same unit, since the 4 mA and 20 mA values are of the same variable.
    const QString unit = unitOf(variable);
    m_offsetUnit->setText(unit);
    m_fullScaleUnit->setText(unit);
}
