// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TFormSP1ActCal.h"

#include "device/DeviceRestore.h"
#include "calibration/TCalMessageLine.h"
#include "calibration/TSupplyPressureField.h"
#include "device/CountRegister.h"
#include "device/TqnDeviceDef.h"
#include "device/TqnSingle.h"
#include "device/TqnWord.h"
#include "foundation/widgets/TqnDisplayPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kHelpTopic = 70;
} // namespace

// Delegates with an 8-bit drive and names the screen afterwards. Subclasses that call the
// two-argument constructor directly, such as the NT variant, set their own name instead.
TFormSP1ActCal::TFormSP1ActCal(QWidget *parent)
    : TFormSP1ActCal(false, parent)
{
    setObjectName(QStringLiteral("FormSP1ActCal"));
}

// The widgets are built first. Then, with the kernel queue stopped, the units, supply and
// atmospheric pressure are read for the supply field, MODE_BASE is saved and set to 0, and the
// count registers are created. The queue restarts only once the polled A/D registers exist.
TFormSP1ActCal::TFormSP1ActCal(bool sixteenBit, QWidget *parent)
    : TCalibrationWizard(QStringLiteral(" Calibrate Actuator Transducers"), parent)
    , m_sixteenBit(sixteenBit)
{
    auto *text = new QLabel(QStringLiteral("The Pellorin software performs the entire operation.  Enter the supply "
                                           "pressure and click Start.  The calibration will commence and take ~2-4 "
                                           "minutes."),
                            this);
    text->setObjectName(QStringLiteral("Instruction"));
    text->setWordWrap(true);
    body()->addWidget(text);
    m_supplyField = new TSupplyPressureField(this);
    body()->addWidget(m_supplyField);
    m_topPanel = addCountPanel(QStringLiteral("Actuator top A/D value"), QStringLiteral("adc_Ptop"));
    m_bottomPanel = addCountPanel(QStringLiteral("Actuator bottom A/D value"), QStringLiteral("adc_Pbot"));
    addStartAbortRow(kHelpTopic, m_start, m_abort);
    connect(m_start, &QPushButton::clicked, this, &TFormSP1ActCal::start);
    // Abort only resets the step; the sweep ends at the next polled reading, in runStep.
    connect(m_abort, &QPushButton::clicked, this, [this] { m_step = 0; });

    stopKernel();
    auto direct = [this](const QString &name) {
        auto *w = new TqnWord(nullptr, 0, TqnRegister::kDirect, name);
        w->setParent(this);
        return w;
    };
    m_dac = direct(QStringLiteral("dac_chan1"));
    m_unitPact = direct(QStringLiteral("UNIT_Pact"));
    m_supply = new TqnSingle(nullptr, 0, TqnRegister::kDirect, QStringLiteral("SUPPLY_PRESS"));
    m_supply->setParent(this);
    m_modeAir = direct(QStringLiteral("MODE_AIR"));
    m_modeBase = direct(QStringLiteral("MODE_BASE"));
    m_unitPact->Read();
    m_supply->Read();
    TqnSingle atmos(nullptr, 0, TqnRegister::kDirect, QStringLiteral("P_ATMOS"));
    atmos.Read();
    const int unit = m_unitPact->Value;
    m_supplyField->setUp(unit, TqnDeviceDef::UnitLabel(QStringLiteral("PACT"), unit, QStringLiteral("psig")),
                         atmos.Value, m_supply->Minimum, m_supply->Maximum, m_supply->Value);
    m_modeAir->Read();
    m_modeBase->Read();
    // The saved value is written back by the destructor.
    m_savedMode = m_modeBase->Value;
    m_modeBase->SetValue(0);
    m_modeBase->Write();
    // CountRegister picks the register width from m_sixteenBit. Only registers given an owner, the
    // two polled A/D ones, are created with this form as owner.
    auto count = [this](const QString &name, quint8 mode, QObject *owner) {
        TqnRegister *r = CountRegister::create(m_sixteenBit, owner, 0, mode, name);
        r->setParent(this);
        return r;
    };
    m_zeroTop = count(QStringLiteral("ZERO_Ptop"), TqnRegister::kDirect, nullptr);
    m_zeroBottom = count(QStringLiteral("ZERO_Pbot"), TqnRegister::kDirect, nullptr);
    m_maxTop = count(QStringLiteral("MAX_Ptop"), TqnRegister::kDirect, nullptr);
    m_maxBottom = count(QStringLiteral("MAX_Pbot"), TqnRegister::kDirect, nullptr);
    m_spanTop = new TqnSingle(nullptr, 0, TqnRegister::kDirect, QStringLiteral("SPAN_Ptop"));
    m_spanTop->setParent(this);
    m_spanBottom = new TqnSingle(nullptr, 0, TqnRegister::kDirect, QStringLiteral("SPAN_Pbot"));
    m_spanBottom->setParent(this);
    m_adcTop = count(QStringLiteral("adc_Ptop"), TqnRegister::kPolled, this);
    m_adcBottom = count(QStringLiteral("adc_Pbot"), TqnRegister::kPolled, this);
    startKernel();
}

// MODE_BASE is restored and the polled A/D registers are deleted while the queue is stopped, and
// only then is the queue restarted.
TFormSP1ActCal::~TFormSP1ActCal()
{
    stopKernel();
    m_modeBase->SetValue(m_savedMode);
    DeviceRestore::write(m_modeBase, QStringLiteral("the calibration ") + objectName());
    delete m_adcTop;
    delete m_adcBottom;
    m_adcTop = m_adcBottom = nullptr;
    startKernel();
}

void TFormSP1ActCal::stopAction()
{
    if (lockedOut())
        m_step = 0; // as Abort: the next reading ends the sweep
}

// The supply pressure entered is written first, because step 6 computes the spans from that
// register. Clearing the points and setting step 1 makes the next A/D reading begin the sweep.
void TFormSP1ActCal::start()
{
    m_abort->setEnabled(true);
    m_start->setEnabled(false);
    messageLine()->showMessage(QStringLiteral("Calibrating"), false);
    setLockout(true);
    stopKernel();
    m_supply->SetValue(m_supplyField->psig());
    m_supply->Write();
    m_points = {};
    m_step = 1;
    startKernel();
}

// Each drive change writes the DAC with the queue stopped and then re-arms the settle watch. Steps
// 2 and 3 then wait on it.
void TFormSP1ActCal::drive(quint16 value)
{
    stopKernel();
    m_dac->SetValue(value);
    m_dac->Write();
    startKernel();
    m_watch.start(tickMs());
}

void TFormSP1ActCal::release()
{
    m_abort->setEnabled(false);
    m_start->setEnabled(true);
    setLockout(false);
}

// Each notice from either A/D register updates its panel and advances the sequence once, so one
// poll cycle of both registers gives two runStep calls.
void TFormSP1ActCal::registerNotice(const QString &, bool, int, TqnRegister *reg)
{
    if (reg == m_adcTop)
        m_topPanel->setValue(QString::number(CountRegister::value(reg)));
    else if (reg == m_adcBottom)
        m_bottomPanel->setValue(QString::number(CountRegister::value(reg)));
    else
        return;
    runStep();
}

// Steps: 1 drives the first level; 2–3 wait to settle; 4 captures the points; 5 starts the second
// pass or moves on; 6 computes and writes the constants; 0 ends normally; 7 ends after a sensor
// failure; 8 and any other value do nothing.
void TFormSP1ActCal::runStep()
{
    const qint32 top = CountRegister::value(m_adcTop);
    const qint32 bottom = CountRegister::value(m_adcBottom);
    switch (m_step) {
    case 1:
        m_secondPass = false;
        m_step = 2;
        drive(SweepMath::actuatorDrive(m_sixteenBit, false));
        break;
    case 2:
    case 3:
        // Anything short of Settled keeps waiting; the watch's phase only picks step 2 or 3, and
        // both are handled the same here.
        if (m_watch.feed({top, bottom}, tickMs()) == SettleWatch::Result::Settled)
            m_step = 4;
        else
            m_step = m_watch.phase() == SettleWatch::Phase::Settle ? 2 : 3;
        break;
    case 4:
        SweepMath::captureActuator(m_points, top, bottom);
        m_step = 5;
        // The spread can only be checked after the second pass, once both drive levels have been
        // captured.
        if (m_secondPass) {
            switch (SweepMath::checkActuatorSpread(m_points)) {
            case SweepMath::ActuatorSpread::TopFailed:
                messageLine()->showMessage(QStringLiteral("Actuator top sensor malfunctioned"), false);
                m_step = 7;
                break;
            case SweepMath::ActuatorSpread::BottomFailed:
                messageLine()->showMessage(QStringLiteral("Actuator bottom sensor malfunctioned"), false);
                m_step = 7;
                break;
            case SweepMath::ActuatorSpread::Ok:
                break;
            }
        }
        break;
    case 5:
        if (!m_secondPass) {
            m_secondPass = true;
            m_step = 2;
            drive(SweepMath::actuatorDrive(m_sixteenBit, true));
        } else {
            m_step = 6;
        }
        break;
    case 6: {
        stopKernel();
        const double supply = m_supply->Value;
        m_spanTop->SetValue(SweepMath::span(supply, m_points.zeroTop, m_points.maxTop));
        m_spanBottom->SetValue(SweepMath::span(supply, m_points.zeroBottom, m_points.maxBottom));
        CountRegister::setValue(m_zeroTop, m_points.zeroTop);
        CountRegister::setValue(m_maxTop, m_points.maxTop);
        CountRegister::setValue(m_zeroBottom, m_points.zeroBottom);
        CountRegister::setValue(m_maxBottom, m_points.maxBottom);
        // the constants as the device held them, then the sweep's; recorded when all were written
        m_constants.takeBefore({QStringLiteral("ZERO_Ptop"), QStringLiteral("MAX_Ptop"), QStringLiteral("SPAN_Ptop"),
                                QStringLiteral("ZERO_Pbot"), QStringLiteral("MAX_Pbot"), QStringLiteral("SPAN_Pbot")});
        bool written = true;
        // Write() comes before && so that every register is still written after an earlier
        // failure. The record is taken only when all six succeeded.
        for (TqnRegister *r : {m_zeroTop, m_maxTop, static_cast<TqnRegister *>(m_spanTop), m_zeroBottom,
                               m_maxBottom, static_cast<TqnRegister *>(m_spanBottom)})
            written = r->Write() && written;
        if (written)
            m_constants.recordAfter(objectName());
        // The message "Calibration Completed" and the release happen at the next A/D reading, in
        // case 0.
        m_step = 0;
        startKernel();
        break;
    }
    case 0:
        release();
        messageLine()->showMessage(QStringLiteral("Calibration Completed"), false);
        m_step = 8;
        break;
    // The failure message was already shown in step 4; here the buttons and lockout are only
    // released.
    case 7:
        m_step = 8;
        release();
        break;
    default:
        break;
    }
}
