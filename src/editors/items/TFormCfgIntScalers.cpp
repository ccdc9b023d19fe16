// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormCfgIntScalers.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/core/UnitLabels.h"
#include "editors/items/ItemGroup.h"
#include "foundation/HelpTopics.h"

#include <QGridLayout>
#include <QLabel>

#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {
// Chooses how showExtras finds a row's unit text: AuxLabel from the device's own text in
// MISC_DATA1, the others from the configuration in memory.
enum class Unit { AuxLabel, Pressure, GasFlow, LiquidFlow, Temperature };

// One table row: the suffix makes the register names, e.g. "flow_w" gives "SCL_MIN_flow_w" and
// "SCL_MAX_flow_w".
struct Variable
{
    const char16_t *suffix;
    const char16_t *caption;
    Unit unit;
};

// The row order here is the grid's row order and the order of m_units, and showExtras indexes this
// array with m_units' index.
const Variable kVariables[] = {
    {u"aux", u"Analog input 2 (AUX IN)", Unit::AuxLabel},
    {u"P2_isa", u"Downstream pressure", Unit::Pressure},
    {u"flow_w", u"Gas flow", Unit::GasFlow},
    {u"flow_q", u"Liquid flow", Unit::LiquidFlow},
    {u"dP_isa", u"Pressure drop", Unit::Pressure},
    {u"P1_isa", u"Upstream pressure", Unit::Pressure},
    {u"Tpro", u"Temperature", Unit::Temperature},
};
} // namespace

TFormCfgIntScalers::TFormCfgIntScalers(QWidget *parent) : ItemScreen(u"FormCfgIntScalers"_s, u" Integer Scalers "_s, parent)
{
    ItemGroup *g = addGroup(u"Scaling"_s, HelpTopics::kIntegerScalers);
    auto *text = new QLabel(u"Scaling is performed over the range of 0 to 9999."_s, g);
    g->addWidget(text);
    auto *table = new QWidget(g);
    auto *grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(u"Value for 0"_s, table), 0, 1);
    grid->addWidget(new QLabel(u"Value for 9999"_s, table), 0, 2);
    // Row 0 holds the column headings, so the variables start at row 1.
    int row = 1;
    for (const Variable &v : kVariables) {
        const QString suffix = QString::fromUtf16(v.suffix);
        const QString caption = QString::fromUtf16(v.caption);
        const bool temperature = v.unit == Unit::Temperature;
        const bool aux = v.unit == Unit::AuxLabel;
        // Temperature and the aux input take negative values. The other variables' high end
        // differs from their low end only in its first bound, 0.1 against 0.
        const NumberFormat low = temperature ? NumberFormat::fixed(-500, 5000, 2)
                               : aux         ? NumberFormat::fixed(-1e9, 1e9, 2)
                                             : NumberFormat::fixed(0, 1e9, 2);
        const NumberFormat high = temperature ? NumberFormat::fixed(-500, 5000, 2)
                                : aux         ? NumberFormat::fixed(-1e9, 1e9, 2)
                                              : NumberFormat::fixed(0.1, 1e9, 2);
        auto *name = new QLabel(caption, table);
        grid->addWidget(name, row, 0);
        int column = 1;
        // Fills columns 1 and 2 with the 0 end and the 9999 end. For "Tpro" the tooltip reads
        // "Which temperature value should the integer 9999 stand for?".
        for (const auto &[prefix, format, what] :
             {std::tuple{u"SCL_MIN_"_s, low, u"0"_s}, std::tuple{u"SCL_MAX_"_s, high, u"9999"_s}}) {
            const QString reg = prefix + suffix;
            auto *box = new ItemNumberBox(addRegister(g, reg, ItemRegister::Kind::Single), format, table);
            box->setObjectName(reg);
            box->setToolTip(u"Which %1 value should the integer %2 stand for?"_s.arg(caption.toLower(), what));
            grid->addWidget(box, row, column++);
            bind(box);
        }
        // The unit label starts empty; showExtras gives it its text once values are shown.
        auto *unit = new QLabel(table);
        unit->setObjectName(u"Unit_"_s + suffix);
        unit->setMinimumWidth(50);
        grid->addWidget(unit, row, 3);
        m_units << unit;
        ++row;
    }
    g->addWidget(table);
    // This register has no group and no widget; showExtras only reads its text to label the aux
    // row's unit.
    addRegister(nullptr, u"MISC_DATA1"_s, ItemRegister::Kind::Text);
}

void TFormCfgIntScalers::showExtras()
{
    for (int i = 0; i < m_units.size(); ++i) {
        QString unit;
        // The aux input's unit is the trimmed text the device holds; every other unit follows the
        // units of the configuration in memory.
        switch (kVariables[i].unit) {
        case Unit::AuxLabel:
            unit = reg(u"MISC_DATA1"_s)->text().trimmed();
            break;
        case Unit::Pressure:
            unit = UnitLabels::processPressure(ConfigInMemory);
            break;
        case Unit::GasFlow:
            unit = UnitLabels::gasFlow(ConfigInMemory);
            break;
        case Unit::LiquidFlow:
            unit = UnitLabels::liquidFlow(ConfigInMemory);
            break;
        case Unit::Temperature:
            unit = UnitLabels::temperature(ConfigInMemory);
            break;
        }
        m_units[i]->setText(unit);
    }
}

void TFormCfgIntScalers::writeGroup(ItemGroup *group, QStringList &failed)
{
    // The group's values are written first and the flag after them. The flag is a local register,
    // so it is written on each apply, even when earlier writes are listed in failed.
    ItemScreen::writeGroup(group, failed);
    // the device takes the new scaling when the flag is set
    ItemRegister flag(u"scaler_set_flg"_s, ItemRegister::Kind::Word);
    flag.setNumber(1);
    writeRegisters({&flag}, failed);
}
