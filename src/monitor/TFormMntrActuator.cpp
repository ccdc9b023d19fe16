// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/TFormMntrActuator.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnDeviceDef.h"
#include "device/TqnRegister.h"
#include "foundation/widgets/TqnDisplayPanel.h"
#include "monitor/core/MonitorRegisters.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The captions double as the object names of the value panels. panel() and notice() look the
// panels up by these exact strings.
const char *const kPressures[] = {"Port 1 pressure", "Port 2 pressure", "Pressure difference", "Balance pressure"};
// Fifteen significant digits in 'g' format, so 12.5 prints "12.5" and 1e-7 prints "1e-07".
QString number(double v) { return QString::number(v, 'g', 15); }
} // namespace

TFormMntrActuator::TFormMntrActuator(QWidget *parent)
    : TFormMntrView(QStringLiteral("FormMntrActuator"), QStringLiteral("Actuator"), parent)
{
    auto *layout = new QVBoxLayout(body);
    auto *grid = new QGridLayout;
    int row = 0;
    for (const char *c : kPressures) {
        const QString caption = QString::fromLatin1(c);
        grid->addWidget(new QLabel(caption, body), row, 0);
        // Each row has a caption, the panel named by that caption, and a unit label that start()
        // fills.
        grid->addWidget(valuePanel(caption), row, 1);
        auto *unit = new QLabel(body);
        m_pressureUnits << unit;
        grid->addWidget(unit, row, 2);
        ++row;
    }
    layout->addLayout(grid);

    m_misc = new QGroupBox(QStringLiteral("Miscellaneous "), body);
    m_misc->setObjectName(QStringLiteral("Miscellaneous"));
    // The cycle and travel panels are found again in notice() by object name under m_misc, so
    // their names must match the strings used there.
    auto *mg = new QGridLayout(m_misc);
    auto *cycles = new TqnDisplayPanel(m_misc);
    cycles->setObjectName(QStringLiteral("Cycle count"));
    cycles->setKind(dtFloat);
    cycles->setSigFig(true);
    auto *travel = new TqnDisplayPanel(m_misc);
    travel->setObjectName(QStringLiteral("Travel accumulator"));
    travel->setKind(dtFloat);
    travel->setSigFig(true);
    m_travelUnit = new QLabel(m_misc);
    m_resetCycles = new QPushButton(QStringLiteral("Reset"), m_misc);
    m_resetCycles->setObjectName(QStringLiteral("ResetCycles"));
    m_resetCycles->setToolTip(QStringLiteral("Reset cycle counter."));
    m_resetTravel = new QPushButton(QStringLiteral("Reset"), m_misc);
    m_resetTravel->setObjectName(QStringLiteral("ResetTravel"));
    m_resetTravel->setToolTip(QStringLiteral("Reset travel accumulator."));
    mg->addWidget(new QLabel(QStringLiteral("Cycle count"), m_misc), 0, 0);
    mg->addWidget(cycles, 0, 1);
    mg->addWidget(m_resetCycles, 0, 3);
    mg->addWidget(new QLabel(QStringLiteral("Travel accumulator"), m_misc), 1, 0);
    mg->addWidget(travel, 1, 1);
    mg->addWidget(m_travelUnit, 1, 2);
    mg->addWidget(m_resetTravel, 1, 3);
    layout->addWidget(m_misc);
    // Visibility is decided once at construction from the configured model. start() creates the
    // counter and flag registers under the same model test, so on any other model those pointers
    // stay null.
    m_misc->setVisible(DeviceCfg && DeviceCfg->Model == u"Nemorak 3");
    // A reset writes 1 to the queued-write flag register. Before start(), or on another model, the
    // flag pointer is null and the click does nothing.
    connect(m_resetCycles, &QPushButton::clicked, this, [this] {
        if (m_cycleFlag)
            MonitorRegisters::setNumber(m_cycleFlag, 1);
    });
    connect(m_resetTravel, &QPushButton::clicked, this, [this] {
        if (m_travelFlag)
            MonitorRegisters::setNumber(m_travelFlag, 1);
    });
}

TqnDisplayPanel *TFormMntrActuator::panel(const QString &caption) const
{
    return body->findChild<TqnDisplayPanel *>(caption);
}

void TFormMntrActuator::start()
{
    // If UNIT_Pact cannot be read, unit stays 0 and that code is passed to UnitLabel. All four
    // pressure rows get the same label text.
    double unit = 0;
    MonitorRegisters::readNumber(QStringLiteral("UNIT_Pact"), unit);
    const QString text = TqnDeviceDef::UnitLabel(QStringLiteral("PACT"), static_cast<int>(unit), QString());
    for (QLabel *l : m_pressureUnits)
        l->setText(text);
    // Both pressures are polled. notice() repaints all four panels only when the bottom register
    // reports, using the latest top value with it.
    m_top = addRegister(QStringLiteral("Ptop_user"), TqnRegister::kPolled);
    m_bottom = addRegister(QStringLiteral("Pbot_user"), TqnRegister::kPolled);
    if (DeviceCfg && DeviceCfg->Model == u"Nemorak 3") {
        double stroke = 0;
        MonitorRegisters::readNumber(QStringLiteral("UNIT_stroke"), stroke);
        m_travelUnit->setText(TqnDeviceDef::UnitLabel(QStringLiteral("STROKE"), static_cast<int>(stroke), QStringLiteral("???")));
        m_cycles = addRegister(QStringLiteral("CYCLE_COUNT"), TqnRegister::kPolled);
        m_travel = addRegister(QStringLiteral("TRAVEL_ACC"), TqnRegister::kPolled);
        m_cycleFlag = addRegister(QStringLiteral("rst_cycle_flg"), TqnRegister::kQueuedWrite);
        m_travelFlag = addRegister(QStringLiteral("rst_travel_flg"), TqnRegister::kQueuedWrite);
    }
}

void TFormMntrActuator::notice(TqnRegister *reg)
{
    // Example: top 60 and bottom 20 give Port 1 60, Port 2 20, difference 40 and balance (60 + 20)
    // / 2 = 40.
    if (reg == m_bottom) {
        const double top = MonitorRegisters::number(m_top);
        const double bottom = MonitorRegisters::number(m_bottom);
        panel(QStringLiteral("Port 1 pressure"))->setValue(number(top));
        panel(QStringLiteral("Port 2 pressure"))->setValue(number(bottom));
        panel(QStringLiteral("Pressure difference"))->setValue(number(top - bottom));
        panel(QStringLiteral("Balance pressure"))->setValue(number((top + bottom) / 2));
    } else if (reg == m_cycles) {
        // The counter values are shown as the register's number, with the same 15-digit formatting
        // as the pressures.
        m_misc->findChild<TqnDisplayPanel *>(QStringLiteral("Cycle count"))->setValue(number(MonitorRegisters::number(reg)));
    } else if (reg == m_travel) {
        m_misc->findChild<TqnDisplayPanel *>(QStringLiteral("Travel accumulator"))->setValue(number(MonitorRegisters::number(reg)));
    }
}
