// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormCfgAI.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/core/Ai2Function.h"
#include "editors/items/ItemGroup.h"
#include "editors/items/ItemRadioGroup.h"
#include "foundation/HelpTopics.h"

#include <QComboBox>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
// Builds the analog input screen from two register groups and keeps two combo boxes that are not
// bound to registers in step with the flow input pointers. Choosing a function or a flow variable
// reads the pointer registers into a list, lets Ai2Function rewrite it around the "units_aux"
// register, writes it back as one edit and refreshes the extras. showExtras() derives the combo
// boxes from the pointers in the opposite direction, and enables polarity only while the stored
// command source is analog.
constexpr int kAnalogSource = 0;
} // namespace

TFormCfgAI::TFormCfgAI(QWidget *parent) : ItemScreen(u"FormCfgAI"_s, u" Analog Input"_s, parent)
{
    ItemGroup *ai1 = addGroup(u"Analog 1 Input (Setpoint)"_s, HelpTopics::kAnalogInput1);
    ItemRadioGroup *source = addRadio(ai1, u"MODE_CMD_SRC"_s, u"Command Source"_s, {u"Analog"_s, u"Digital"_s, u"Remote"_s},
                                      {u"Should the command come from the 4-20 mA input?"_s,
                                       u"Should the command come from the digital position command register?"_s,
                                       u"Should the command come from the remote setpoint register?"_s});
    m_polarity = addRadio(ai1, u"MODE_ACMD"_s, u"4-20 mA Signal Polarity"_s, {u"Normal"_s, u"Inverted"_s},
                          {u"Should 4 mA stand for 0 % and 20 mA for 100 %?"_s,
                           u"Should 4 mA stand for 100 % and 20 mA for 0 %?"_s});
    // Enabling follows the user's choice at once; showExtras() repeats the check from the stored
    // register whenever values are shown.
    connect(source, &ItemRadioGroup::chosen, this, [this](int tag) { m_polarity->setEnabled(tag == kAnalogSource); });

    ItemGroup *ai2 = addGroup(u"Analog 2 Input (AUX IN)"_s, HelpTopics::kAnalogInput2);
    // A wide two-decimal range, so the 4 and 20 mA values may take either sign.
    const NumberFormat any = NumberFormat::fixed(-1e9, 1e9, 2);
    addNumber(ai2, u"OFF_AUX"_s, u"Value at 4 mA"_s, QString(), any, u"Which value should 4 mA on analog input 2 stand for?"_s);
    addNumber(ai2, u"FS_AUX"_s, u"Value at 20 mA"_s, QString(), any, u"Which value should 20 mA on analog input 2 stand for?"_s);
    addText(ai2, u"MISC_DATA1"_s, u"Abbreviated unit label"_s, 16, u"What is the unit of analog input 2 called, in short?"_s);
    m_function = new QComboBox(ai2);
    m_function->setObjectName(u"Function"_s);
    m_function->addItems({u"Input to PID controller"_s, u"Input to flow calculation"_s});
    addRow(ai2, u"Function"_s, m_function, QString(), u"Does analog input 2 feed the PID controller or the flow calculation?"_s);
    m_variable = new QComboBox(ai2);
    m_variable->setObjectName(u"FlowVariable"_s);
    m_variable->addItems(Ai2Function::variableCaptions());
    addRow(ai2, u"Flow calc. variable"_s, m_variable, QString(),
           u"Which variable of the flow calculation does analog input 2 give?"_s);
    // The pointer registers get no widgets; being in the group lets its Apply write them, and
    // setOrder puts them ahead of the visible values.
    for (const QString &name : Ai2Function::pointerNames())
        addRegister(ai2, name, ItemRegister::Kind::Integer);
    ai2->setOrder(Ai2Function::pointerNames() + QStringList{u"OFF_AUX"_s, u"FS_AUX"_s, u"MISC_DATA1"_s});

    connect(m_function, &QComboBox::activated, this, [this](int function) {
        QList<int> p = pointers();
        const int aux = auxRegister();
        // Release runs for either choice; only the flow input then chooses variable 0, so picking
        // PID leaves the pointers as released.
        Ai2Function::release(p, aux);
        if (function == kFlowInput)
            Ai2Function::choose(p, aux, 0);
        setPointers(p);
        showExtras();
    });
    connect(m_variable, &QComboBox::activated, this, [this](int variable) {
        QList<int> p = pointers();
        // No release here: picking a variable goes straight to choose with the current pointers.
        Ai2Function::choose(p, auxRegister(), variable);
        setPointers(p);
        showExtras();
    });
}

// -1 when no device configuration is loaded.
int TFormCfgAI::auxRegister() const { return ConfigInMemory ? ConfigInMemory->FindRegister(u"units_aux"_s) : -1; }

QList<int> TFormCfgAI::pointers() const
{
    QList<int> values;
    for (const QString &name : Ai2Function::pointerNames())
        values << static_cast<int>(std::lround(reg(name)->number()));
    return values;
}

void TFormCfgAI::setPointers(const QList<int> &values)
{
    QList<ItemRegister *> changed;
    const QStringList &names = Ai2Function::pointerNames();
    // Stops at the shorter of the two lists, so a short value list leaves later pointers
    // untouched.
    for (int i = 0; i < names.size() && i < values.size(); ++i) {
        ItemRegister *r = reg(names.at(i));
        r->setNumber(values.at(i));
        changed << r;
    }
    // All written pointers are reported in one call rather than one per register.
    registersEdited(changed);
}

void TFormCfgAI::showExtras()
{
    // Reads the register, not the radio, so the state also holds right after values are loaded.
    m_polarity->setEnabled(std::lround(reg(u"MODE_CMD_SRC"_s)->number()) == kAnalogSource);
    const int variable = Ai2Function::variableOf(pointers(), auxRegister());
    // A negative variable means no pointer selects the aux register; this is shown as PID input,
    // with the variable box disabled at its first entry.
    m_function->setCurrentIndex(variable < 0 ? kPidInput : kFlowInput);
    m_variable->setEnabled(variable >= 0);
    m_variable->setCurrentIndex(variable < 0 ? 0 : variable);
}
