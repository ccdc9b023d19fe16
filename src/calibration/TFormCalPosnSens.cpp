// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TFormCalPosnSens.h"

#include "device/DeviceRestore.h"
#include "calibration/TCalDocumentView.h"
#include "calibration/TCalMessageLine.h"
#include "device/CountRegister.h"
#include "calibration/core/SweepMath.h"
#include "device/TqnSingle.h"
#include "device/TqnWord.h"
#include "foundation/widgets/TqnDisplayPanel.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// The help topic number is handed to makeHelpButton.
constexpr int kHelpTopic = 80;
// These are the intro, the two air-action procedures and the stroke-length page, loaded step by
// step.
const QString kIntro = QStringLiteral("SP1PosnSensCalIntro.rtf");
const QString kAirToOpen = QStringLiteral("SP1PosnSensATO.rtf");
const QString kAirToClose = QStringLiteral("SP1PosnSensATC.rtf");
const QString kStrokeLength = QStringLiteral("SP1PosnSensStrokeLen.rtf");
} // namespace

// The public constructor always passes false for sixteenBit.
TFormCalPosnSens::TFormCalPosnSens(QWidget *parent)
    : TFormCalPosnSens(false, parent)
{
    setObjectName(QStringLiteral("FormCalPosnSens"));
}

TFormCalPosnSens::TFormCalPosnSens(bool sixteenBit, QWidget *parent)
    : TCalibrationWizard(QStringLiteral(" Position Sensor Calibration Wizard "), parent)
    , m_sixteenBit(sixteenBit)
{
    // The A/D reading with its Abort button, the air-action row and the stroke-length row are each
    // built hidden. The steps show and hide them later.
    m_page = new TCalDocumentView(this);
    body()->addWidget(m_page, 1);

    m_adPanel = new QWidget(this);
    m_adPanel->setObjectName(QStringLiteral("ADPanel"));
    auto *adRow = new QHBoxLayout(m_adPanel);
    adRow->addWidget(new QLabel(QStringLiteral("Position Sensor A/D value"), m_adPanel));
    m_reading = new TqnDisplayPanel(m_adPanel);
    m_reading->setObjectName(QStringLiteral("adc_posn"));
    m_reading->setKind(dtInt);
    m_reading->setFormat(QStringLiteral("%d"));
    adRow->addWidget(m_reading);
    m_abort = new QPushButton(QStringLiteral("Abort"), m_adPanel);
    m_abort->setObjectName(QStringLiteral("AbortButton"));
    m_abort->hide();
    adRow->addWidget(m_abort);
    adRow->addStretch();
    m_adPanel->hide();
    body()->addWidget(m_adPanel);

    m_airPanel = new QWidget(this);
    m_airPanel->setObjectName(QStringLiteral("AirActionPanel"));
    auto *airRow = new QHBoxLayout(m_airPanel);
    m_changeAir = new QPushButton(QStringLiteral("Change Air Action"), m_airPanel);
    m_changeAir->setObjectName(QStringLiteral("ChangeAirAction"));
    m_airText = new QLabel(m_airPanel);
    m_airText->setObjectName(QStringLiteral("AirActionText"));
    m_airText->setFrameShape(QFrame::Panel);
    m_airText->setFrameShadow(QFrame::Sunken);
    airRow->addWidget(m_changeAir);
    airRow->addWidget(m_airText);
    airRow->addStretch();
    m_airPanel->hide();
    body()->addWidget(m_airPanel);

    m_strokePanel = new QWidget(this);
    m_strokePanel->setObjectName(QStringLiteral("StrokePanel"));
    auto *strokeRow = new QHBoxLayout(m_strokePanel);
    strokeRow->addWidget(new QLabel(QStringLiteral("Stroke length"), m_strokePanel));
    m_stroke = new QDoubleSpinBox(m_strokePanel);
    m_stroke->setObjectName(QStringLiteral("MECH_STROKE"));
    m_stroke->setDecimals(3);
    m_stroke->setRange(0.001, 100);
    strokeRow->addWidget(m_stroke);
    strokeRow->addWidget(new QLabel(QStringLiteral("in."), m_strokePanel));
    strokeRow->addStretch();
    m_strokePanel->hide();
    body()->addWidget(m_strokePanel);

    auto *buttons = new QHBoxLayout;
    m_back = new QPushButton(QStringLiteral("Back"), this);
    m_back->setObjectName(QStringLiteral("BackButton"));
    m_next = new QPushButton(QStringLiteral("Next"), this);
    m_next->setObjectName(QStringLiteral("NextButton"));
    buttons->addWidget(makeHelpButton(kHelpTopic));
    buttons->addStretch();
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    body()->addLayout(buttons);
    connect(m_next, &QPushButton::clicked, this, &TFormCalPosnSens::next);
    connect(m_back, &QPushButton::clicked, this, &TFormCalPosnSens::back);
    connect(m_changeAir, &QPushButton::clicked, this, &TFormCalPosnSens::changeAirAction);
    // Abort only sets the step to 0. The step machine acts on it at the next A/D reading.
    connect(m_abort, &QPushButton::clicked, this, [this] { m_step = 0; });

    // The wizard starts on step 1, the intro page, with Back disabled.
    load(kIntro);
    m_step = 1;
    m_back->setEnabled(false);

    stopKernel();
    auto direct = [this](const QString &name) {
        auto *w = new TqnWord(nullptr, 0, TqnRegister::kDirect, name);
        w->setParent(this);
        return w;
    };
    m_modeAir = direct(QStringLiteral("MODE_AIR"));
    m_modeBase = direct(QStringLiteral("MODE_BASE"));
    m_strokeReg = new TqnSingle(nullptr, 0, TqnRegister::kDirect, QStringLiteral("MECH_STROKE"));
    m_strokeReg->setParent(this);
    // MODE_BASE is saved for the destructor, and MODE_AIR and the stroke are each read once.
    // MODE_BASE is then set to 0. All of this happens with the kernel stopped.
    m_modeBase->Read();
    m_savedMode = m_modeBase->Value;
    m_modeAir->Read();
    m_strokeReg->Read();
    m_stroke->setValue(m_strokeReg->Value);
    // This is taken after setValue, so it holds the spin box's clamped and rounded value. For
    // example, a device stroke of 0 shows as 0.001 and m_strokeRead is also 0.001, so an untouched
    // box is not taken as an edit in step 9.
    m_strokeRead = m_stroke->value();
    m_modeBase->SetValue(0);
    m_modeBase->Write();
    m_dac = direct(QStringLiteral("dac_chan1"));
    // The A/D, zero and max registers are created through CountRegister according to the bit
    // width, and are read and set only through its helpers. The zero, max and span registers have
    // no parent and are deleted in the destructor.
    m_adc = CountRegister::create(m_sixteenBit, this, 0, TqnRegister::kPolled, QStringLiteral("adc_posn"));
    m_span = new TqnSingle(nullptr, 0, TqnRegister::kDirect, QStringLiteral("SPAN_posn"));
    m_zero = CountRegister::create(m_sixteenBit, nullptr, 0, TqnRegister::kDirect, QStringLiteral("ZERO_posn"));
    m_max = CountRegister::create(m_sixteenBit, nullptr, 0, TqnRegister::kDirect, QStringLiteral("MAX_posn"));
    startKernel();
}

TFormCalPosnSens::~TFormCalPosnSens()
{
    // With the kernel stopped, the calibration registers are deleted and MODE_BASE is restored.
    // The A/D register is deleted last.
    stopKernel();
    delete m_max;
    delete m_zero;
    delete m_span;
    m_modeBase->SetValue(m_savedMode);
    DeviceRestore::write(m_modeBase, QStringLiteral("the calibration ") + objectName());
    delete m_adc;
    m_adc = nullptr;
    startKernel();
}

void TFormCalPosnSens::stopAction()
{
    // This acts only during the sweep, while the lockout set at step 4 holds.
    if (lockedOut())
        m_step = 0; // as Abort: the next reading ends the sweep
}

// This reads the cached MODE_AIR value, which is read in the constructor and flipped by
// changeAirAction. Only 1 means air-to-close.
bool TFormCalPosnSens::airToClose() const { return m_modeAir->Value == 1; }

bool TFormCalPosnSens::load(const QString &document)
{
    QString error;
    if (m_page->loadDocument(document, &error))
        return true;
    messageLine()->showMessage(error, false);
    return false;
}

// This writes D/A 0, shows the reading and air-action panels, and loads the procedure for the
// current air action. Next uses it from step 1 and Back uses it from step 3.
bool TFormCalPosnSens::pageOneAction()
{
    messageLine()->clearMessage();
    // the one write made while the kernel queue runs
    m_dac->SetValue(0);
    m_dac->Write();
    m_adPanel->show();
    m_airPanel->show();
    m_airText->setText(airToClose() ? QStringLiteral("Air-to-Close") : QStringLiteral("Air-to-Open"));
    return load(airToClose() ? kAirToClose : kAirToOpen);
}

// Steps 1 to 3 advance only on Next: step 1 goes to the air-action page, step 2 to the stroke
// page, and step 3 to step 4, after which A/D readings drive the sweep. A failed page load returns
// before the increment and leaves the step unchanged.
void TFormCalPosnSens::next()
{
    m_back->setEnabled(true);
    switch (m_step) {
    case 1:
        if (!pageOneAction())
            return;
        break;
    case 2:
        m_airPanel->hide();
        // Both drive values are fixed here from the bit width and the air action as it stands at
        // this step. Once the air panel is hidden, only running this step again changes them.
        m_firstDrive = SweepMath::positionDrive(m_sixteenBit, airToClose(), false);
        m_secondDrive = SweepMath::positionDrive(m_sixteenBit, airToClose(), true);
        m_strokePanel->show();
        if (!load(kStrokeLength))
            return;
        break;
    case 3:
        m_abort->show();
        messageLine()->showMessage(QStringLiteral("Calibrating position sensor"), true);
        m_strokePanel->hide();
        break;
    default:
        return;
    }
    ++m_step;
}

void TFormCalPosnSens::back()
{
    // Back undoes one page from step 2 or 3. Step 2 returns to the intro and disables Back; step 3
    // reloads the air-action page, which writes D/A 0 again. Other steps ignore Back.
    switch (m_step) {
    case 2:
        if (!load(kIntro))
            return;
        m_adPanel->hide();
        m_airPanel->hide();
        m_back->setEnabled(false);
        break;
    case 3:
        m_strokePanel->hide();
        if (!pageOneAction())
            return;
        break;
    default:
        return;
    }
    --m_step;
}

void TFormCalPosnSens::changeAirAction()
{
    stopKernel();
    // Any value other than 1 becomes 1, and 1 becomes 0. The label is updated before the direct
    // write.
    m_modeAir->SetValue(m_modeAir->Value == 1 ? 0 : 1);
    m_airText->setText(m_modeAir->Value == 1 ? QStringLiteral("Air-to-Close") : QStringLiteral("Air-to-Open"));
    m_modeAir->Write();
    startKernel();
}

// Each drive writes the D/A value directly with the kernel stopped, then restarts the settle watch
// at the current tick.
void TFormCalPosnSens::drive(quint16 value)
{
    stopKernel();
    m_dac->SetValue(value);
    m_dac->Write();
    startKernel();
    m_watch.start(tickMs());
}

void TFormCalPosnSens::release()
{
    setLockout(false);
}

void TFormCalPosnSens::registerNotice(const QString &, bool, int, TqnRegister *reg)
{
    // Only the polled A/D register counts here. Each of its readings updates the display and
    // advances the sweep by at most one step.
    if (reg != m_adc)
        return;
    const qint32 reading = CountRegister::value(reg);
    m_reading->setValue(QString::number(reading));
    runStep(reading);
}

void TFormCalPosnSens::runStep(qint32 reading)
{
    switch (m_step) {
    // Step 4 starts the sweep on the first reading after Next. It locks out, disables Back and
    // Next, and drives to the first end.
    case 4:
        messageLine()->showMessage(QStringLiteral("Calibrating position sensor..."), true);
        setLockout(true);
        m_secondPass = false;
        m_back->setEnabled(false);
        m_next->setEnabled(false);
        m_step = 5;
        drive(m_firstDrive);
        break;
    case 5:
    case 6:
        // Steps 5 and 6 feed every reading to the settle watch until it reports settled. Until
        // then, the step number follows the watch's phase.
        if (m_watch.feed({reading}, tickMs()) == SettleWatch::Result::Settled)
            m_step = 7;
        else
            m_step = m_watch.phase() == SettleWatch::Phase::Settle ? 5 : 6;
        break;
    case 7:
        // The settled reading is stored as zero while the D/A still holds the first drive value,
        // and as max otherwise.
        if (m_dac->Value == m_firstDrive)
            CountRegister::setValue(m_zero, reading);
        else
            CountRegister::setValue(m_max, reading);
        m_step = 8;
        // The spread is checked only on the second pass, once both ends are stored. A failed check
        // goes to step 10 without writing anything.
        if (m_secondPass && !SweepMath::positionSpreadOk(CountRegister::value(m_zero), CountRegister::value(m_max))) {
            messageLine()->showMessage(QStringLiteral("Position sensor malfunctioned"), false);
            m_step = 10;
        }
        break;
    case 8:
        // After the first end, the sweep drives to the second end and settles again from step 5.
        // After the second end, it moves on to writing.
        if (!m_secondPass) {
            m_secondPass = true;
            m_step = 5;
            drive(m_secondDrive);
        } else {
            m_step = 9;
        }
        break;
    case 9: {
        stopKernel();
        const qint32 zero = CountRegister::value(m_zero);
        const qint32 max = CountRegister::value(m_max);
        // The span is computed from the two stored counts while the kernel is stopped for the
        // direct writes.
        m_span->SetValue(SweepMath::positionSpan(zero, max));
        // the stroke length the user edited on the stroke page goes with the calibration
        m_stroke->interpretText();
        const bool strokeEdited = m_stroke->value() != m_strokeRead;
        // the constants as the device held them, then the sweep's; recorded when all were written
        QStringList names{QStringLiteral("ZERO_posn"), QStringLiteral("MAX_posn"), QStringLiteral("SPAN_posn")};
        if (strokeEdited)
            names << QStringLiteral("MECH_STROKE");
        // The device's current values are taken before writing. MECH_STROKE is included only when
        // the stroke was edited.
        m_constants.takeBefore(names);
        // Each Write is called before its result is combined, so a failed write does not skip the
        // later ones. written stays true only if every write succeeds, and only then is the
        // before-and-after record made.
        bool written = m_max->Write();
        written = m_zero->Write() && written;
        written = m_span->Write() && written;
        if (strokeEdited) {
            m_strokeReg->SetValue(m_stroke->value());
            written = m_strokeReg->Write() && written;
            // This is updated so a later run does not write the same stroke again.
            m_strokeRead = m_stroke->value();
        }
        if (written)
            m_constants.recordAfter(objectName());
        m_step = 0;
        startKernel();
        break;
    }
    // Step 0 is reached after writing, or by Abort or stopAction. It hides Abort, releases the
    // lockout, re-enables Next and moves to step 10.
    case 0:
        m_abort->hide();
        release();
        m_next->setEnabled(true);
        messageLine()->showMessage(QStringLiteral("Calibration Completed"), false);
        m_step = 10;
        break;
    // Step 10 returns to step 1 and releases the lockout, also after a malfunction.
    case 10:
        m_step = 1;
        release();
        break;
    default:
        break;
    }
}
