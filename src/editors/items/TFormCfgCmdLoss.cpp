// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormCfgCmdLoss.h"

#include "editors/items/ItemGroup.h"
#include "editors/items/ItemRadioGroup.h"
#include "foundation/HelpTopics.h"

#include <QFormLayout>
#include <QRadioButton>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
// Shows the single signed register "LOC_FAIL_RATE" through two unbound widgets, a magnitude box
// and an Open/Close radio. Changing either one folds both back into the register's size and sign,
// and showExtras() splits the stored value out again.
constexpr int kOpen = 0;
constexpr int kClose = 1;
} // namespace

TFormCfgCmdLoss::TFormCfgCmdLoss(QWidget *parent) : ItemScreen(u"FormCfgCmdLoss"_s, u"Command Loss "_s, parent)
{
    ItemGroup *g = addGroup(u"Settings"_s, HelpTopics::kCommandLoss);
    addNumber(g, u"LOC_HOLD_TIME"_s, u"Hold time"_s, u"sec."_s, NumberFormat::integer(0, 9999),
              u"How long should the positioner wait after losing its command before it moves the closure member?"_s);
    ItemRegister *rate = addRegister(g, u"LOC_FAIL_RATE"_s, ItemRegister::Kind::Single);
    // Not given the register: the box's value reaches it only through the handler below, with the
    // sign added.
    m_rate = new ItemNumberBox(nullptr, NumberFormat::fixed(0, 1000000, 2), g);
    m_rate->setObjectName(u"LOC_FAIL_RATE"_s);
    addRow(g, u"Ramp rate"_s, m_rate, u"%/min."_s,
           u"How fast should the positioner move the closure member after losing its command?"_s);
    m_action = new ItemRadioGroup(nullptr, u"Action"_s, {u"Open"_s, u"Close"_s}, {}, g);
    m_action->setObjectName(u"Action"_s);
    m_action->button(kOpen)->setToolTip(u"Should the closure member open after the command is lost?"_s);
    m_action->button(kClose)->setToolTip(u"Should the closure member close after the command is lost?"_s);
    g->form()->addRow(m_action);

    connect(m_rate, &ItemNumberBox::valueCommitted, this, [this, rate](double magnitude) {
        // Magnitude 5 with Close checked stores -5; with Open checked it stores 5.
        rate->setNumber(m_action->checkedTag() == kClose ? -magnitude : magnitude);
        registerEdited(rate);
    });
    connect(m_action, &ItemRadioGroup::chosen, this, [this, rate](int tag) {
        // Flipping the way keeps the size: a stored -5 becomes 5 on Open.
        const double magnitude = std::fabs(rate->number());
        rate->setNumber(tag == kClose ? -magnitude : magnitude);
        registerEdited(rate);
    });
}

void TFormCfgCmdLoss::showExtras()
{
    const double value = reg(u"LOC_FAIL_RATE"_s)->number();
    m_rate->setValue(std::fabs(value));
    // Zero counts as Open, since only a negative rate selects Close.
    m_action->setCheckedTag(value < 0 ? kClose : kOpen);
}
