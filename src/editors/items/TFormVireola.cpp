// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormVireola.h"

#include "editors/items/ItemGroup.h"
#include "foundation/Globals.h"
#include "foundation/OnlineState.h"
#include "foundation/HelpTopics.h"
#include "foundation/TqnPellorin.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QShowEvent>

#include <cmath>

using namespace Qt::Literals::StringLiterals;


// "\r\r" makes an empty line between the two sentences of the message box.
QString TFormVireola::activationQuestion() { return u"Activating Vireola position control algorithm.\r\rContinue?"_s; }

TFormVireola::TFormVireola(QWidget *parent) : ItemScreen(u"FormVireola"_s, u"Vireola"_s, parent)
{
    ItemGroup *g = addGroup(u"Position Control"_s, HelpTopics::kIndex);
    // The lock window runs from 0 to 200 percent and the unlock window from 0 to 9999 percent,
    // both with one decimal.
    addNumber(g, u"VRLockPct"_s, u"Lock window"_s, u"%"_s, NumberFormat::fixed(0, 200, 1),
              u"Vireola locks when within this percentage of target."_s);
    addNumber(g, u"VRUnLockPct"_s, u"Unlock window"_s, u"%"_s, NumberFormat::fixed(0, 9999, 1),
              u"Vireola unlocks when outside this percentage of target."_s);
    // The register belongs to no group, so the group's own read does not include it; readGroup
    // reads it separately and switchTo writes it.
    addRegister(nullptr, u"vireolaEnabled"_s, ItemRegister::Kind::Integer);
    m_switch = new QCheckBox(u"On"_s, g);
    m_switch->setObjectName(u"vireolaEnabled"_s);
    addRow(g, u"State"_s, m_switch, QString(), u"Activated/deactivate Vireola control algorithm."_s);
    connect(m_switch, &QCheckBox::clicked, this, &TFormVireola::switchTo);
}

void TFormVireola::updateCommands()
{
    ItemScreen::updateCommands();
    // Whatever the base class enabled, the switch follows the online state alone, so it can only
    // be clicked while connected.
    m_switch->setEnabled(OnlineState::online());
}

void TFormVireola::showExtras()
{
    // The value is rounded first, so 0.9999 counts as on; any value that does not round to 1 shows
    // the switch off.
    m_switch->setChecked(std::lround(reg(u"vireolaEnabled"_s)->number()) == 1);
    updateCommands();
}

// Apply is refused for every group while the checkbox is checked.
bool TFormVireola::applyAllowed(const ItemGroup *) const { return !m_switch->isChecked(); }

void TFormVireola::readGroup(ItemGroup *group, QStringList &failed)
{
    ItemScreen::readGroup(group, failed);
    // The switch register is read after the group's registers, and its failures go into the same
    // failed list.
    readRegisters({reg(u"vireolaEnabled"_s)}, failed);
}

void TFormVireola::switchTo(bool on)
{
    // The click has already changed the checkbox, so going offline means restoring the state it
    // had before the click.
    if (!OnlineState::online()) {
        m_switch->setChecked(!on);
        return;
    }
    // Only turning on asks; any answer but Yes unchecks the box and writes nothing, while turning
    // off is written without asking.
    if (on && QMessageBox::warning(this, u"Vireola"_s, activationQuestion(), QMessageBox::Yes | QMessageBox::No)
                  != QMessageBox::Yes) {
        m_switch->setChecked(false);
        return;
    }
    ItemRegister *state = reg(u"vireolaEnabled"_s);
    // The value is marked as edited in the table and written at once, instead of waiting for
    // Apply.
    state->setNumber(on ? 1 : 0);
    registerEdited(state);
    writeNow({state});
    // updateCommands runs after the write, so the enabled state follows the new checkbox state.
    updateCommands();
}
