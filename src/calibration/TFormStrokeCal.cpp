// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TFormStrokeCal.h"

#include "calibration/TCalMessageLine.h"
#include "device/CountRegister.h"
#include "calibration/core/DeviceRunStart.h"
#include "calibration/core/DeviceRunStatus.h"
#include "calibration/core/StrokeReadings.h"
#include "device/TqnDeviceDef.h"
#include "device/TqnInteger.h"
#include "device/TqnSingle.h"
#include "device/TqnWord.h"
#include "foundation/widgets/TqnDisplayPanel.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kHelpTopic = 80;

// Builds a direct register object with no owner and no tag for one read, and returns its Value;
// the object is gone when the function returns.
double readSingle(const QString &name)
{
    TqnSingle r(nullptr, 0, TqnRegister::kDirect, name);
    r.Read();
    return r.Value;
}

// The factory picks the register type from the definition of `name`; the object is deleted once
// its count is taken, so the caller keeps only the number.
qint32 readCount(const QString &name)
{
    TqnRegister *r = CountRegister::createByDefinition(nullptr, 0, TqnRegister::kDirect, name);
    r->Read();
    const qint32 v = CountRegister::value(r);
    delete r;
    return v;
}
} // namespace

TFormStrokeCal::TFormStrokeCal(QWidget *parent)
    : TCalibrationWizard(QStringLiteral(" Calibrate Stroke"), parent)
{
    setObjectName(QStringLiteral("FormStrokeCal"));
    // An exact text match. It decides whether saturation is editable and whether the stroke unit
    // or the saturation register is read below.
    m_model3 = model() == QStringLiteral("Nemorak 3");

    auto *text = new QLabel(QStringLiteral("The Nemorak II & 3 perform the entire operation.  Enter the mechanical "
                                           "stroke length and cylinder saturation level then click Start.  The "
                                           "calibration will commence and take ~2-4 minutes.  You may press Abort at "
                                           "anytime to stop the calibration."),
                            this);
    text->setObjectName(QStringLiteral("Instruction"));
    text->setWordWrap(true);
    body()->addWidget(text);
    auto *grid = new QGridLayout;
    m_saturation = new QDoubleSpinBox(this);
    m_saturation->setObjectName(QStringLiteral("POSNER_SAT"));
    m_saturation->setDecimals(2);
    m_saturation->setRange(0, 100);
    m_stroke = new QDoubleSpinBox(this);
    m_stroke->setObjectName(QStringLiteral("MECH_STROKE"));
    m_stroke->setDecimals(3);
    // The lower bound is 0.001, so a stroke of zero cannot be entered.
    m_stroke->setRange(0.001, 100);
    m_strokeUnit = new QLabel(QStringLiteral("in."), this);
    m_strokeUnit->setObjectName(QStringLiteral("StrokeUnit"));
    grid->addWidget(new QLabel(QStringLiteral("Cylinder saturation level"), this), 0, 0);
    grid->addWidget(m_saturation, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Stroke length"), this), 1, 0);
    grid->addWidget(m_stroke, 1, 1);
    grid->addWidget(m_strokeUnit, 1, 2);
    // Pressure panels show floats with two decimals; the position panel shows a plain integer
    // count.
    auto makePanel = [this](const QString &name, bool pressure) {
        auto *p = new TqnDisplayPanel(this);
        p->setObjectName(name);
        p->setKind(pressure ? dtFloat : dtInt);
        p->setFormat(pressure ? QStringLiteral("%1.2f") : QStringLiteral("%d"));
        return p;
    };
    m_port1Panel = makePanel(QStringLiteral("Port1Pressure"), true);
    m_port2Panel = makePanel(QStringLiteral("Port2Pressure"), true);
    m_positionPanel = makePanel(QStringLiteral("adc_posn"), false);
    auto *unit1 = new QLabel(this);
    auto *unit2 = new QLabel(this);
    grid->addWidget(new QLabel(QStringLiteral("Port 1 pressure"), this), 2, 0);
    grid->addWidget(m_port1Panel, 2, 1);
    grid->addWidget(unit1, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Port 2 pressure"), this), 3, 0);
    grid->addWidget(m_port2Panel, 3, 1);
    grid->addWidget(unit2, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("Positioner A/D value"), this), 4, 0);
    grid->addWidget(m_positionPanel, 4, 1);
    body()->addLayout(grid);
    auto *explain = new QLabel(QStringLiteral("Explanation:  Saturation level = Percentage of supply pressure used to "
                                              "saturate the actuator at both extents of travel."),
                               this);
    explain->setWordWrap(true);
    body()->addWidget(explain);
    addStartAbortRow(kHelpTopic, m_start, m_abort);
    connect(m_start, &QPushButton::clicked, this, &TFormStrokeCal::start);
    connect(m_abort, &QPushButton::clicked, this, &TFormStrokeCal::abort);

    // The constructor's register setup and direct reads run between stopKernel() and
    // startKernel(), the same bracket that start() and finish() use around their direct writes and
    // reads.
    stopKernel();
    m_command = new TqnWord(this, TagCommand, TqnRegister::kQueuedWrite, QStringLiteral("calibration_reg"));
    m_status = new TqnWord(this, TagStatus, TqnRegister::kPolled, QStringLiteral("calibration_reg"));
    // Created without owner or tag and then given the form as parent; it only serves direct reads
    // and writes, so no notice reaches registerNotice from it.
    m_strokeReg = new TqnSingle(nullptr, 0, TqnRegister::kDirect, QStringLiteral("MECH_STROKE"));
    m_strokeReg->setParent(this);
    m_strokeReg->Read();
    m_stroke->setValue(m_strokeReg->Value);
    // On "Nemorak 3" m_saturationReg stays null. start() touches it only when m_model3 is false.
    if (m_model3) {
        m_saturation->setEnabled(false);
        TqnWord strokeUnit(nullptr, 0, TqnRegister::kDirect, QStringLiteral("UNIT_stroke"));
        strokeUnit.Read();
        m_strokeUnit->setText(StrokeReadings::strokeUnitLabel(strokeUnit.Value));
    } else {
        m_saturationReg = new TqnSingle(nullptr, 0, TqnRegister::kDirect, QStringLiteral("POSNER_SAT"));
        m_saturationReg->setParent(this);
        m_saturationReg->Read();
        m_saturation->setValue(m_saturationReg->Value);
    }
    TqnWord unit(nullptr, 0, TqnRegister::kDirect, QStringLiteral("UNIT_Pact"));
    unit.Read();
    // Replaces the default of 40; showPort() passes it to the pressure conversion, and the unit
    // label comes from the same value.
    m_unitPact = unit.Value;
    const QString label = TqnDeviceDef::UnitLabel(QStringLiteral("PACT"), m_unitPact, QStringLiteral("psig"));
    unit1->setText(label);
    unit2->setText(label);
    // Zero, span and atmospheric values are read only once, here. The port displays keep using
    // these even after a run writes new constants.
    m_zeroTop = readCount(QStringLiteral("ZERO_Ptop"));
    m_zeroBottom = readCount(QStringLiteral("ZERO_Pbot"));
    m_spanTop = readSingle(QStringLiteral("SPAN_Ptop"));
    m_spanBottom = readSingle(QStringLiteral("SPAN_Pbot"));
    m_atmos = readSingle(QStringLiteral("P_ATMOS"));
    // Polled count registers; their tags send each notice to the matching panel in
    // registerNotice().
    m_port1 = CountRegister::createByDefinition(this, TagPort1, TqnRegister::kPolled, QStringLiteral("adc_Ptop"));
    m_port2 = CountRegister::createByDefinition(this, TagPort2, TqnRegister::kPolled, QStringLiteral("adc_Pbot"));
    m_position = CountRegister::createByDefinition(this, TagPosition, TqnRegister::kPolled, QStringLiteral("adc_posn"));
    startKernel();
}

// Deletes the tagged registers while the kernel is stopped. The two spin-box registers are left to
// their parent.
TFormStrokeCal::~TFormStrokeCal()
{
    stopKernel();
    delete m_command;
    delete m_status;
    delete m_port1;
    delete m_port2;
    delete m_position;
    m_command = m_status = nullptr;
    m_port1 = m_port2 = m_position = nullptr;
    startKernel();
}

// lockedOut() is true from start() until finish(), so outside a run this does nothing.
void TFormStrokeCal::stopAction()
{
    if (lockedOut())
        abort();
}

void TFormStrokeCal::start()
{
    stopKernel();
    // The snapshot is taken before the inputs are written, so that finish() can record the change
    // against the pre-run constants.
    m_constants.takeBefore(CalibrationSnapshot::positionConstants());
    if (!m_model3) {
        // interpretText() commits text still being typed, so value() returns what the user sees
        // rather than the last committed value.
        m_saturation->interpretText();
        m_saturationReg->SetValue(m_saturation->value());
        m_saturationReg->Write();
    }
    m_stroke->interpretText();
    m_strokeReg->SetValue(m_stroke->value());
    m_strokeReg->Write();
    // Armed before the command is queued, so the status notices that follow are evaluated rather
    // than ignored.
    m_armed = true;
    m_run.started();
    startKernel();
    m_abort->setEnabled(true);
    m_start->setEnabled(false);
    messageLine()->showMessage(QStringLiteral("Calibrating..."), false);
    setLockout(true);
    // The command goes last, after the lockout. Its notice counts toward the run only while Value
    // still equals kStroke.
    m_command->SetValue(DeviceRunStatus::kStroke);
}

// m_armed stays set, so the polled status still ends the run through finish(), which clears the
// lockout.
void TFormStrokeCal::abort()
{
    m_start->setEnabled(true);
    m_run.abortRequested();
    m_command->SetValue(DeviceRunStatus::kCompleted);
    m_abort->setEnabled(false);
}

void TFormStrokeCal::finish(const QString &message)
{
    m_armed = false;
    // Constants are recorded only when the end message is the Completed text. An aborted or failed
    // run leaves the snapshot unrecorded.
    if (message == DeviceRunStart::endMessage(DeviceRunStart::Verdict::Completed)) {
        stopKernel();
        m_constants.recordAfter(objectName());
        startKernel();
    }
    messageLine()->showMessage(message, true);
    m_abort->setEnabled(false);
    m_start->setEnabled(true);
    setLockout(false);
}

void TFormStrokeCal::showPort(TqnDisplayPanel *panel, TqnRegister *reading, double zero, double span)
{
    // Converts the raw count with that port's zero and span, the actuator pressure unit and
    // atmospheric pressure, then shows it with seven decimals.
    const double value = StrokeReadings::portPressure(CountRegister::value(reading), zero, span, m_unitPact, m_atmos);
    panel->setValue(QString::asprintf("%1.7f", value));
}

void TFormStrokeCal::registerNotice(const QString &, bool success, int tag, TqnRegister *reg)
{
    switch (tag) {
    case TagCommand:
        // A write without an answer may still have reached the device: the status decides.
        if (reg == m_command && m_armed && m_command->Value == DeviceRunStatus::kStroke)
            m_run.commandWritten(success);
        break;
    case TagStatus:
        if (!m_armed || reg != m_status)
            break;
        // A non-empty end message from the run state ends the run. Status polls before Start or
        // after finish() are dropped because m_armed is false.
        if (const QString end = DeviceRunStart::endMessage(m_run.statusRead(success, m_status->Value)); !end.isEmpty())
            finish(end);
        break;
    case TagPort1:
        showPort(m_port1Panel, reg, m_zeroTop, m_spanTop);
        break;
    case TagPort2:
        showPort(m_port2Panel, reg, m_zeroBottom, m_spanBottom);
        break;
    case TagPosition:
        // The position is shown as the raw count, with no conversion.
        m_positionPanel->setValue(QString::number(CountRegister::value(reg)));
        break;
    default:
        break;
    }
}
