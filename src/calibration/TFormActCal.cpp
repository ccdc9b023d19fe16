// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TFormActCal.h"

#include "calibration/TCalMessageLine.h"
#include "calibration/TSupplyPressureField.h"
#include "device/CountRegister.h"
#include "calibration/core/DeviceRunStart.h"
#include "calibration/core/DeviceRunStatus.h"
#include "device/TqnDeviceDef.h"
#include "device/TqnSingle.h"
#include "device/TqnString.h"
#include "device/TqnWord.h"
#include "foundation/widgets/TqnDisplayPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kHelpTopic = 70;
constexpr int kSupplyHelpTopic = 1670;
} // namespace

// The default kind is the full actuator calibration. It is not quick and sends
// DeviceRunStatus::kActuator.
TFormActCal::TFormActCal(QWidget *parent)
    : TFormActCal(Kind{QStringLiteral(" Calibrate Actuator Transducers"),
                       QStringLiteral("The Nemorak II & 3 perform the entire operation.  Enter the supply pressure "
                                      "and click Start.  The calibration will commence and take ~2-5 minutes."),
                       DeviceRunStatus::kActuator, false},
                  parent)
{
    setObjectName(QStringLiteral("FormActCal"));
}

TFormActCal::TFormActCal(const Kind &kind, QWidget *parent)
    : TCalibrationWizard(kind.heading, parent)
    , m_kind(kind)
{
    build();
    // The model only decides whether the last calibration date is shown.
    const bool model3 = model() == QStringLiteral("Nemorak 3");

    // The kernel stays stopped through all the direct reads below and while the polled registers
    // join the queue.
    stopKernel();
    auto *dates = new QGridLayout;
    int dateRow = 0;
    // Each call reads one date register directly and adds one captioned row to the date grid.
    auto showDate = [&](const QString &caption, const QString &reg) {
        TqnString date(nullptr, 0, TqnRegister::kDirect, reg);
        date.Read();
        auto *panel = new TqnDisplayPanel(this);
        panel->setObjectName(reg);
        panel->setCaption(date.Value.trimmed());
        dates->addWidget(new QLabel(caption, this), dateRow, 0);
        dates->addWidget(panel, dateRow, 1);
        ++dateRow;
    };
    // The quick kind shows both dates, the full kind on a Nemorak 3 shows the actuator date, and
    // any other model shows none.
    if (m_kind.quick) {
        showDate(QStringLiteral("Actuator last calibrated on"), QStringLiteral("ACT_CAL_DATE"));
        showDate(QStringLiteral("Position last calibrated on"), QStringLiteral("POSN_CAL_DATE"));
    } else if (model3) {
        showDate(QStringLiteral("Last calibrated on"), QStringLiteral("ACT_CAL_DATE"));
    }
    // Index 1 places the dates just after the instruction text, above the supply field.
    body()->insertLayout(1, dates);

    m_command = new TqnWord(this, 0, TqnRegister::kQueuedWrite, QStringLiteral("calibration_reg"));
    m_unitPact = new TqnWord(nullptr, 0, TqnRegister::kDirect, QStringLiteral("UNIT_Pact"));
    m_unitPact->setParent(this);
    m_unitPact->Read();
    m_atmos = new TqnSingle(nullptr, 0, TqnRegister::kDirect, QStringLiteral("P_ATMOS"));
    m_atmos->setParent(this);
    m_atmos->Read();
    m_supply = new TqnSingle(nullptr, 0, TqnRegister::kDirect, QStringLiteral("SUPPLY_PRESS"));
    m_supply->setParent(this);
    m_supply->Read();
    // The pressure unit read from UNIT_Pact sets both the supply field's unit and its label;
    // P_ATMOS and SUPPLY_PRESS's range and value come along with it.
    const int unit = m_unitPact->Value;
    m_supplyField->setUp(unit, TqnDeviceDef::UnitLabel(QStringLiteral("PACT"), unit, QStringLiteral("psig")),
                         m_atmos->Value, m_supply->Minimum, m_supply->Maximum, m_supply->Value);
    // Each poll of these A/D registers comes back through registerNotice() and updates its panel;
    // adc_posn exists only in the quick kind.
    m_adcTop = CountRegister::createByDefinition(this, 0, TqnRegister::kPolled, QStringLiteral("adc_Ptop"));
    m_adcBottom = CountRegister::createByDefinition(this, 0, TqnRegister::kPolled, QStringLiteral("adc_Pbot"));
    if (m_kind.quick)
        m_adcPosn = CountRegister::createByDefinition(this, 0, TqnRegister::kPolled, QStringLiteral("adc_posn"));
    startKernel();
}

TFormActCal::~TFormActCal()
{
    // The kernel is stopped while the queued and polled objects are freed. m_adcPosn is null in
    // the full kind, and deleting null does nothing.
    stopKernel();
    // the register objects leave the kernel queue as they are freed
    delete m_command;
    delete m_adcTop;
    delete m_adcBottom;
    delete m_adcPosn;
    m_command = nullptr;
    m_adcTop = m_adcBottom = m_adcPosn = nullptr;
    startKernel();
}

void TFormActCal::stopAction()
{
    // Only a running calibration is aborted, so this does nothing otherwise.
    if (m_running)
        abort();
}

void TFormActCal::build()
{
    auto *text = new QLabel(m_kind.instruction, this);
    text->setObjectName(QStringLiteral("Instruction"));
    text->setWordWrap(true);
    body()->addWidget(text);
    m_supplyField = new TSupplyPressureField(this);
    if (m_kind.quick)
        m_supplyField->setProperty(kHelpTopicProperty, kSupplyHelpTopic);
    body()->addWidget(m_supplyField);
    m_topPanel = addCountPanel(QStringLiteral("Port 1 A/D value"), QStringLiteral("adc_Ptop"));
    m_bottomPanel = addCountPanel(QStringLiteral("Port 2 A/D value"), QStringLiteral("adc_Pbot"));
    if (m_kind.quick)
        m_posnPanel = addCountPanel(QStringLiteral("Positioner A/D value"), QStringLiteral("adc_posn"));
    addStartAbortRow(kHelpTopic, m_start, m_abort);
    connect(m_start, &QPushButton::clicked, this, &TFormActCal::start);
    connect(m_abort, &QPushButton::clicked, this, &TFormActCal::abort);
}

void TFormActCal::start()
{
    stopKernel();
    // The before-values are read while the kernel is stopped. The quick kind also covers the
    // position constants, since it calibrates both.
    m_constants.takeBefore(m_kind.quick ? CalibrationSnapshot::actuatorConstants() + CalibrationSnapshot::positionConstants()
                                        : CalibrationSnapshot::actuatorConstants());
    m_abort->setEnabled(true);
    m_start->setEnabled(false);
    messageLine()->showMessage(QStringLiteral("Calibrating..."), false);
    m_running = true;
    m_run.started();
    setLockout(true);
    // The entered supply pressure is written directly, before the command is queued.
    m_supply->SetValue(m_supplyField->psig());
    m_supply->Write();
    // The command goes out as a queued write; registerNotice() switches the register to polled
    // once its write is reported.
    m_command->PollMode = TqnRegister::kQueuedWrite;
    m_command->SetValue(m_kind.command);
    startKernel();
}

void TFormActCal::abort()
{
    // The quick kind ends by queueing kCompleted without stopping the kernel. The full kind queues
    // kAborted with the kernel stopped.
    m_run.abortRequested();
    if (m_kind.quick) {
        m_command->PollMode = TqnRegister::kQueuedWrite;
        m_command->SetValue(DeviceRunStatus::kCompleted);
        return;
    }
    stopKernel();
    m_command->PollMode = TqnRegister::kQueuedWrite;
    m_command->SetValue(DeviceRunStatus::kAborted);
    startKernel();
}

void TFormActCal::finish(const QString &message)
{
    // m_running is cleared first, so status notices that arrive later are ignored.
    m_running = false;
    // nothing more to watch: the register stays in the queue without being read
    m_command->PollMode = TqnRegister::kQueuedWrite;
    m_command->ClearModified();
    // Only a completed run records the constants in the history; an aborted or failed run just
    // shows its message.
    if (message == DeviceRunStart::endMessage(DeviceRunStart::Verdict::Completed)) {
        stopKernel();
        m_constants.recordAfter(objectName());
        startKernel();
    }
    // The end message blinks, and releasing the lock-out gives the commands back to the user.
    messageLine()->showMessage(message, true);
    m_abort->setEnabled(false);
    m_start->setEnabled(true);
    setLockout(false);
}

// The tag is not used. A/D notices update their panels whether or not a calibration is running.
void TFormActCal::registerNotice(const QString &name, bool success, int, TqnRegister *reg)
{
    if (reg == m_adcTop) {
        m_topPanel->setValue(QString::number(CountRegister::value(reg)));
    } else if (reg == m_adcBottom) {
        m_bottomPanel->setValue(QString::number(CountRegister::value(reg)));
    } else if (m_adcPosn && reg == m_adcPosn) {
        m_posnPanel->setValue(QString::number(CountRegister::value(reg)));
    } else if (reg == m_command && name == QStringLiteral("calibration_reg")) {
        if (m_command->PollMode == TqnRegister::kQueuedWrite) {
            // The command (or abort) has been sent: from now on the status is read. A write
            // without an answer may still have reached the device, so only the status tells
            // whether the run started.
            if (m_command->Value == m_kind.command)
                m_run.commandWritten(success);
            m_command->PollMode = TqnRegister::kPolled;
            return;
        }
        // Status reads after the run has finished are ignored.
        if (!m_running)
            return;
        // statusRead() combines the read's success with the status value; an empty end message
        // means the run is still going.
        if (const QString end = DeviceRunStart::endMessage(m_run.statusRead(success, m_command->Value)); !end.isEmpty())
            finish(end);
    }
}
