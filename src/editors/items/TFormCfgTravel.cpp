// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormCfgTravel.h"

#include "editors/items/ItemGroup.h"
#include "foundation/HelpTopics.h"

#include <QFormLayout>
#include <QLabel>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
// The UNIT_stroke value for which the travel limit is labelled in degrees instead of inches.
constexpr int kAngleStroke = 74;

} // namespace

TFormCfgTravel::TFormCfgTravel(QWidget *parent) : ItemScreen(u"FormCfgTravel"_s, u" Travel Settings "_s, parent)
{
    ItemGroup *g = addGroup(u"Travel"_s, HelpTopics::kAlarmConfiguration);
    const QString mask = u"ALERT_MASK"_s;
    // Positions may run from -20 to 120 percent, beyond the 0 to 100 range of the dead bands.
    const NumberFormat percent = NumberFormat::fixed(-20, 120, 1);
    const NumberFormat band = NumberFormat::fixed(0, 100, 1);
    const NumberFormat limit = NumberFormat::general(0.1, 1e20);

    g->beginSection(u"Travel Alert"_s);
    // The three Enable boxes are bits 512, 1024 and 2048 of ALERT_MASK, one per section.
    addBit(g, mask, 512, u"Enable"_s, u"Should the device alert when the position leaves the band below?"_s);
    addNumber(g, u"PALERT_MAX"_s, u"Maximum before alert"_s, u"%"_s, percent,
              u"Above which position should the travel alert be raised?"_s);
    addNumber(g, u"PALERT_MIN"_s, u"Minimum before alert"_s, u"%"_s, percent,
              u"Below which position should the travel alert be raised?"_s);

    g->beginSection(u"Travel Accumulator"_s);
    addBit(g, mask, 1024, u"Enable"_s, u"Should the device alert when the accumulated travel reaches its limit?"_s);
    addNumber(g, u"TRAVEL_DB"_s, u"Dead band"_s, u"%"_s, band,
              u"How far must the closure member move before the movement is added to the accumulated travel?"_s);
    addNumber(g, u"TRAVEL_LIMIT"_s, u"Limit before alert"_s, u"in."_s, limit,
              u"How much accumulated travel should raise the travel accumulator alert?"_s);
    // Looked up by the object name addNumber gives the unit label; it may be null, which
    // showExtras checks.
    m_limitUnit = findChild<QLabel *>(u"TRAVEL_LIMITUnit"_s);

    g->beginSection(u"Cycle Count"_s);
    addBit(g, mask, 2048, u"Enable"_s, u"Should the device alert when the cycle count reaches its limit?"_s);
    addNumber(g, u"CYCLE_DB"_s, u"Dead band"_s, u"%"_s, band,
              u"How far must the closure member reverse before the reversal counts as a cycle?"_s);
    // CYCLE_LIMIT counts cycles, so it has no unit; it shares the limit format with TRAVEL_LIMIT.
    addNumber(g, u"CYCLE_LIMIT"_s, u"Limit before alert"_s, QString(), limit,
              u"How many cycles should raise the cycle count alert?"_s);

    g->endSection();
    // read only: shown, never written
    addRegister(nullptr, u"UNIT_stroke"_s, ItemRegister::Kind::Word);
}

void TFormCfgTravel::showExtras()
{
    // Rounds the stored number before comparing, so only a value that rounds to kAngleStroke
    // switches the label to degrees.
    const bool angle = std::lround(reg(u"UNIT_stroke"_s)->number()) == kAngleStroke;
    if (m_limitUnit)
        m_limitUnit->setText(angle ? u"\u00B0"_s : u"in."_s);
}

void TFormCfgTravel::readGroup(ItemGroup *group, QStringList &failed)
{
    ItemScreen::readGroup(group, failed);
    // UNIT_stroke is read after the group's registers so showExtras labels the limit from the
    // device's current stroke unit; writeGroup is not overridden, so it is never written from
    // here.
    readRegisters({reg(u"UNIT_stroke"_s)}, failed);
}
