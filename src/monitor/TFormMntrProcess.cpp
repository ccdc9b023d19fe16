// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/TFormMntrProcess.h"

#include "device/TqnDeviceDef.h"
#include "device/TqnRegister.h"
#include "foundation/widgets/TqnDisplayPanel.h"
#include "monitor/core/MonitorRegisters.h"
#include "monitor/core/MonitorRules.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// Value rows: caption, register polled for it.
struct Row
{
    // Text shown in the row's caption label; it is also the object name of the row's value panel
    // and, after "Unit ", of its unit label, so panel(), unitLabel() and notice() find the widgets
    // by this exact string.
    const char *caption;
    // Name of the polled register whose number fills the row's value panel.
    const char *reg;
};
// The position of each row is its index in m_values, so the rows must stay in step with kRowCount,
// kTimeIndex and the order list in createValueRegisters().
constexpr Row kRows[] = {{"Liquid flow", "flow_q"},         {"Gas flow", "flow_w"},
                         {"Upstream pressure", "P1_isa"},   {"Downstream pressure", "P2_isa"},
                         {"Pressure drop", "dP_isa"},       {"Temperature", "eng_Tpro"},
                         {"Total flow", "FLW_TOTALIZER"}};
// Must equal the number of kRows entries; m_values[0..6] hold their registers.
constexpr int kRowCount = 7;
// The slot in m_values after the seven rows, for the elapsed time shown in m_time rather than in a
// panel; m_values therefore has eight entries.
constexpr int kTimeIndex = 7; // FLW_TOT_TIME
} // namespace

TFormMntrProcess::TFormMntrProcess(QWidget *parent)
    : TFormMntrView(QStringLiteral("FormMntrProcess"), QStringLiteral("Process readings"), parent)
{
    // Row 0 holds the fluid name, rows 1 to 7 the kRows values, and row kRowCount + 1 the elapsed
    // time and the Reset button.
    auto *grid = new QGridLayout(body);
    grid->addWidget(new QLabel(QStringLiteral("Fluid"), body), 0, 0);
    m_fluid = new QLabel(body);
    m_fluid->setObjectName(QStringLiteral("FluidName"));
    grid->addWidget(m_fluid, 0, 1, 1, 2);
    for (int i = 0; i < kRowCount; ++i) {
        const QString caption = QString::fromLatin1(kRows[i].caption);
        grid->addWidget(new QLabel(caption, body), i + 1, 0);
        grid->addWidget(valuePanel(caption), i + 1, 1);
        auto *unit = new QLabel(body);
        unit->setObjectName(QStringLiteral("Unit ") + caption);
        grid->addWidget(unit, i + 1, 2);
    }
    grid->addWidget(new QLabel(QStringLiteral("Time since last totalizer reset"), body), kRowCount + 1, 0);
    m_time = new QLabel(body);
    m_time->setObjectName(QStringLiteral("TotalTime"));
    grid->addWidget(m_time, kRowCount + 1, 1);
    m_reset = new QPushButton(QStringLiteral("Reset"), body);
    m_reset->setObjectName(QStringLiteral("ResetTotal"));
    grid->addWidget(m_reset, kRowCount + 1, 2);
    // m_resetFlag stays null until createValueRegisters() has run, so a click before the totaliser
    // mode is known does nothing.
    connect(m_reset, &QPushButton::clicked, this, [this] {
        if (m_resetFlag)
            MonitorRegisters::setNumber(m_resetFlag, 1);
    });
}

TqnDisplayPanel *TFormMntrProcess::panel(const QString &caption) const
{
    return body->findChild<TqnDisplayPanel *>(caption);
}

QLabel *TFormMntrProcess::unitLabel(const QString &caption) const
{
    return body->findChild<QLabel *>(QStringLiteral("Unit ") + caption);
}

// Only the fluid, unit and mode registers are created here; the value registers wait for the
// MODE_TOTAL notice. The two user strings are read once and later passed as the user text for the
// flow and total units.
void TFormMntrProcess::start()
{
    m_fluidName = addRegister(QStringLiteral("FLUID_NAME"), TqnRegister::kPolled);
    m_unitQ = addRegister(QStringLiteral("UNIT_flow_q"), TqnRegister::kPolled);
    m_unitW = addRegister(QStringLiteral("UNIT_flow_w"), TqnRegister::kPolled);
    m_unitP = addRegister(QStringLiteral("UNIT_Ppro"), TqnRegister::kPolled);
    m_unitT = addRegister(QStringLiteral("UNIT_Tpro"), TqnRegister::kPolled);
    m_modeTotal = addRegister(QStringLiteral("MODE_TOTAL"), TqnRegister::kPolled);
    MonitorRegisters::readText(QStringLiteral("USR_FLW_STR"), m_userFlow);
    MonitorRegisters::readText(QStringLiteral("USR_TOT_STR"), m_userTotal);
}

void TFormMntrProcess::notice(TqnRegister *reg)
{
    // `caption` must be one of the kRows captions, because the unit label is looked up by that
    // name.
    const auto setUnit = [this](const char *caption, const QString &kind, int code, const QString &user) {
        unitLabel(QString::fromLatin1(caption))->setText(TqnDeviceDef::UnitLabel(kind, code, user));
    };
    // Computed for every register but used only by the unit and mode branches; the cast drops any
    // fraction.
    const int code = static_cast<int>(MonitorRegisters::number(reg));
    if (reg == m_fluidName) {
        m_fluid->setText(reg->AsText().trimmed());
        // Each unit or name register is read once: retire() removes it from the view after this
        // first notice.
        retire(m_fluidName);
    } else if (reg == m_unitQ) {
        // Kept so that the total row can later use the liquid flow unit.
        m_liquidUnit = code;
        setUnit("Liquid flow", QStringLiteral("FLOWQ"), code, m_userFlow);
        retire(m_unitQ);
    } else if (reg == m_unitW) {
        m_gasUnit = code;
        setUnit("Gas flow", QStringLiteral("FLOWW"), code, m_userFlow);
        retire(m_unitW);
    } else if (reg == m_unitP) {
        // The three pressure rows share one unit code.
        for (const char *c : {"Upstream pressure", "Downstream pressure", "Pressure drop"})
            setUnit(c, QStringLiteral("PPRO"), code, QString());
        retire(m_unitP);
    } else if (reg == m_unitT) {
        setUnit("Temperature", QStringLiteral("TPRO"), code, QString());
        retire(m_unitT);
    } else if (reg == m_modeTotal) {
        // The totaliser counts gas (MODE_TOTAL not 0) or liquid (0) in the unit of that flow.
        if (code != 0)
            setUnit("Total flow", QStringLiteral("FLOWTW"), m_gasUnit, m_userTotal);
        else
            setUnit("Total flow", QStringLiteral("FLOWTQ"), m_liquidUnit, m_userTotal);
        // The total unit reads m_gasUnit or m_liquidUnit as they stand now; a flow unit whose
        // notice has not yet arrived still holds 0.
        retire(m_modeTotal);
        // Registers cannot be added while this notice is being handled, so creation is deferred
        // until after it, with the queue stopped around it.
        withQueueStopped([this] { createValueRegisters(); });
    } else {
        for (int i = 0; i < kRowCount; ++i) {
            if (reg == m_values[i]) {
                // 'g' with 15 significant digits gives, for example, 12.5 as "12.5" and 1e20 as
                // "1e+20".
                panel(QString::fromLatin1(kRows[i].caption))->setValue(QString::number(MonitorRegisters::number(reg), 'g', 15));
                return;
            }
        }
        // The time register is checked after the row loop because it has no panel.
        if (reg == m_values[kTimeIndex]) {
            const MonitorRules::Elapsed e = MonitorRules::elapsed(MonitorRegisters::number(reg));
            m_time->setText(QStringLiteral("%1 days %2 hours %3 minutes %4 seconds")
                                .arg(e.days).arg(e.hours).arg(e.minutes).arg(e.seconds));
        }
    }
}

void TFormMntrProcess::createValueRegisters()
{
    // flow_w, flow_q, P1_isa, P2_isa, dP_isa, eng_Tpro, FLW_TOTALIZER, FLW_TOT_TIME
    const int order[] = {1, 0, 2, 3, 4, 5, 6};
    // Each register goes to m_values[i] for kRows[i], so only the order of creation changes (gas
    // flow before liquid flow), not where a register is stored.
    for (int i : order)
        m_values[i] = addRegister(QString::fromLatin1(kRows[i].reg), TqnRegister::kPolled);
    m_values[kTimeIndex] = addRegister(QStringLiteral("FLW_TOT_TIME"), TqnRegister::kPolled);
    // A queued write register, used only by the Reset button.
    m_resetFlag = addRegister(QStringLiteral("rst_total_flg"), TqnRegister::kQueuedWrite);
}
