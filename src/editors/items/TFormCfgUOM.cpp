// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormCfgUOM.h"

#include "editors/items/ItemGroup.h"
#include "editors/items/ItemSelectList.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace {
// The last entry of both flow lists carries this label. Under the header's index-plus-base rule it
// stands for code 1 + 7 = 8 in the liquid list and 20 + 6 = 26 in the gas list, which are
// kLiquidCustom and kGasCustom.
const QString kCustom = u"custom"_s;
// The process and actuator pressure lists share this one label list and both use base 40, so a
// label gives the same code in either list.
const QStringList kPressures = {u"psig"_s, u"psia"_s, u"kPa g"_s, u"kPa a"_s, u"kg/cm\u00B2 g"_s,
                                u"kg/cm\u00B2 a"_s, u"bar g"_s, u"bar a"_s};
} // namespace

TFormCfgUOM::TFormCfgUOM(QWidget *parent) : ItemScreen(u"FormCfgUOM"_s, u" Units of Measure "_s, parent)
{
    ItemGroup *g = addGroup(u"Units"_s, HelpTopics::kUnitsOfMeasure);
    // The liquid and gas lists are kept in members because applyCustomRule adds and removes their
    // custom entry; the other lists are not touched after they are built.
    m_liquid = addList(g, u"UNIT_flow_q"_s, u"Liquid flow"_s,
                       {u"US gpm"_s, u"lpm"_s, u"lb/hr"_s, u"kg/hr"_s, u"m\u00B3/hr"_s, u"bbl/d"_s, u"UK gpm"_s, kCustom}, 1, 1,
                       u"In which unit should the device give the liquid flow?"_s);
    HelpContext::set(m_liquid, HelpTopics::kUnitLiquidFlow);
    m_gas = addList(g, u"UNIT_flow_w"_s, u"Gas flow"_s,
                    {u"lb/hr"_s, u"kg/hr"_s, u"scfh"_s, u"mscfd"_s, u"scfm"_s, u"scm/hr"_s, kCustom}, 20, 20,
                    u"In which unit should the device give the gas flow?"_s);
    HelpContext::set(m_gas, HelpTopics::kUnitGasFlow);
    HelpContext::set(addList(g, u"UNIT_Ppro"_s, u"Process pressure"_s, kPressures, 40, 40,
                             u"In which unit should the device give the upstream and downstream pressures?"_s),
                     HelpTopics::kUnitProcessPressure);
    HelpContext::set(addList(g, u"UNIT_Pact"_s, u"Actuator pressure"_s, kPressures, 40, 40,
                             u"In which unit should the device give the actuator pressures?"_s),
                     HelpTopics::kUnitActuatorPressure);
    HelpContext::set(addList(g, u"UNIT_Tpro"_s, u"Temperature"_s, {u"\u00B0C"_s, u"\u00B0F"_s, u"\u00B0R"_s, u"K"_s}, 60,
                             60, u"In which unit should the device give the process temperature?"_s),
                     HelpTopics::kUnitTemperature);
    addList(g, u"UNIT_Patmos"_s, u"Atmospheric pressure"_s,
            {u"psia"_s, u"mm Hg"_s, u"bar a"_s, u"kPa a"_s, u"kg/cm\u00B2 a"_s}, 40, 40,
            u"In which unit is the atmospheric pressure given?"_s);

    // Each field added between beginSection and endSection goes into the returned box, so
    // applyCustomRule can enable or disable the custom labels, factor and time base with one call.
    m_custom = g->beginSection(u"Custom Flow Units"_s);
    addText(g, u"USR_FLW_STR"_s, u"Rate unit label"_s, 16, u"What should the custom flow rate unit be called?"_s);
    addText(g, u"USR_TOT_STR"_s, u"Total unit label"_s, 16, u"What should the custom flow total unit be called?"_s);
    addNumber(g, u"USER_FLW_FACT"_s, u"Conversion factor"_s, QString(), NumberFormat::fixed(0.00001, 1000, 5),
              u"By what factor is the flow in gpm (liquid) or lb/hr (gas) multiplied to give the custom unit?"_s);
    addList(g, u"TIME_BASE"_s, u"Time base"_s, {u"sec"_s, u"min"_s, u"hr"_s, u"day"_s}, 0, 0,
            u"Per which time unit is the custom flow rate given?"_s);
    // The note is parented to the section box, so it is disabled together with the custom fields.
    auto *note = new QLabel(u"Custom units converted from gpm or lb/hr depending on flow type."_s, m_custom);
    note->setWordWrap(true);
    g->form()->addRow(note);
    g->endSection();

    // Each choice in either flow list reruns the rule, so choosing custom in one list withdraws it
    // from the other at once.
    connect(m_liquid, &ItemSelectList::chosen, this, &TFormCfgUOM::applyCustomRule);
    connect(m_gas, &ItemSelectList::chosen, this, &TFormCfgUOM::applyCustomRule);
}

void TFormCfgUOM::showExtras()
{
    // both lists offer every entry again, then the stored codes decide
    m_liquid->insertEntry(kLiquidCustom, kCustom);
    m_gas->insertEntry(kGasCustom, kCustom);
    // The values are shown after both custom entries are back, so a stored custom code still finds
    // its entry to select. The rule then removes custom from the list that must not offer it.
    m_liquid->showValue();
    m_gas->showValue();
    applyCustomRule();
}

void TFormCfgUOM::applyCustomRule()
{
    // Both tests read the current codes before either list changes, so removing an entry below
    // cannot alter the decision. When neither flow is custom, both lists offer custom and the
    // section is disabled.
    const bool liquidCustom = m_liquid->currentCode() == kLiquidCustom;
    const bool gasCustom = m_gas->currentCode() == kGasCustom;
    // For example, liquid at code 8 removes code 26 from the gas list. Gas at code 26 removes code
    // 8 from the liquid list in the same way.
    if (liquidCustom)
        m_gas->removeEntry(kGasCustom);
    else
        m_gas->insertEntry(kGasCustom, kCustom);
    if (gasCustom)
        m_liquid->removeEntry(kLiquidCustom);
    else
        m_liquid->insertEntry(kLiquidCustom, kCustom);
    m_custom->setEnabled(liquidCustom || gasCustom);
}
