// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormModeSelector.h"

#include "editors/items/ItemGroup.h"
#include "editors/items/ItemRadioGroup.h"
#include "foundation/HelpTopics.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QRadioButton>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
// These are the values of "MODE_SOURCE". kDigital has no radio button of its own; the "Digital"
// box shows it.
constexpr int kDigital = 0;
constexpr int kDiscrete = 1;
constexpr int kRemote = 2;
} // namespace

TFormModeSelector::TFormModeSelector(QWidget *parent) : ItemScreen(u"FormModeSelector"_s, u" Mode Selector "_s, parent)
{
    ItemGroup *g = addGroup(u"Mode Source "_s, HelpTopics::kModeSource);
    ItemRegister *source = addRegister(g, u"MODE_SOURCE"_s, ItemRegister::Kind::Word);
    m_digital = new QCheckBox(u"Digital"_s, g);
    m_digital->setObjectName(u"Digital"_s);
    m_digital->setToolTip(u"Should the operating mode be set digitally, by the mode chosen below?"_s);
    g->form()->addRow(m_digital);
    // The radio group gets no register (null). Its two buttons carry tags 1 and 2, and the
    // handlers below write the chosen tag into "MODE_SOURCE" by hand.
    m_source = new ItemRadioGroup(nullptr, QString(), {u"Discrete"_s, u"Remote"_s}, {kDiscrete, kRemote}, g);
    m_source->setObjectName(u"MODE_SOURCE"_s);
    m_source->button(0)->setToolTip(u"Mode change can occur only from energizing Discrete Input 1."_s);
    m_source->button(1)->setToolTip(u"Mode change can only occur by writing to register 70549."_s);
    g->form()->addRow(m_source);
    m_base = addRadio(g, u"MODE_BASE"_s, u"Operating Mode"_s, {u"Test"_s, u"Manual"_s, u"Auto"_s},
                      {u"Should the device start in test mode?"_s, u"Should the device start in manual mode?"_s,
                       u"Should the device start in automatic mode?"_s});
    addNumber(g, u"REMOTE_MODE"_s, u"Manual < 80 < Auto"_s, QString(), NumberFormat::fixed(0, 30000, 2),
              u"Which remote mode value is written: below 80 gives manual, above 80 automatic?"_s);

    ItemGroup *remote = addGroup(u"Remote Settings "_s, HelpTopics::kRemoteSettings);
    addNumber(remote, u"RMT_RFS_RATE"_s, u"Refresh rate"_s, QString(), NumberFormat::integer(0, 30000),
              u"Within how many seconds must the remote setpoint be written again before it counts as lost?"_s);
    addNumber(remote, u"remote_cmd"_s, u"Setpoint"_s, u"%"_s, NumberFormat::fixed(-50, 150, 1),
              u"Which setpoint should the device follow in remote operation?"_s);

    // Checking the box gives 0 and unchecking gives 1 (Discrete), never 2. Both handlers follow
    // the same order: set the register, update the widgets, then report the edit.
    connect(m_digital, &QCheckBox::clicked, this, [this, source](bool checked) {
        source->setNumber(checked ? kDigital : kDiscrete);
        showSource(checked ? kDigital : kDiscrete);
        registerEdited(source);
    });
    connect(m_source, &ItemRadioGroup::chosen, this, [this, source](int tag) {
        source->setNumber(tag);
        showSource(tag);
        registerEdited(source);
    });
}

// With source 0 the box is checked, the radio group is disabled with no button checked (tag -1),
// and the operating mode is enabled. With source 2 the box is unchecked, "Remote" is checked, and
// the operating mode is disabled, since "MODE_BASE" is only enabled for the digital source.
void TFormModeSelector::showSource(int source)
{
    const bool digital = source == kDigital;
    m_digital->setChecked(digital);
    m_source->setEnabled(!digital);
    m_source->setCheckedTag(digital ? -1 : source);
    m_base->setEnabled(digital);
}

// The register's number is rounded to the nearest whole number before it picks the source. For
// example, 1.6 becomes 2 and shows "Remote".
void TFormModeSelector::showExtras() { showSource(static_cast<int>(std::lround(reg(u"MODE_SOURCE"_s)->number()))); }
