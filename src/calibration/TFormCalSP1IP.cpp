// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TFormCalSP1IP.h"

#include "device/DeviceRestore.h"
#include "calibration/TCalMessageLine.h"
#include "calibration/core/GuidedCalMath.h"
#include "device/TqnDeviceDef.h"
#include "device/TqnSingle.h"
#include "device/TqnWord.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <cmath>

namespace {
// Builds a direct-access register with no parent, then hands it to parent so QObject ownership
// deletes it with the wizard; the destructor therefore deletes only the queued and polled
// registers.
template <typename T>
T *directRegister(QObject *parent, const QString &name)
{
    auto *r = new T(nullptr, 0, TqnRegister::kDirect, name);
    r->setParent(parent);
    return r;
}

// The bar's text shows the raw value ("%v") rather than a percentage. The range starts at 0 to 1,
// so each caller must set the real range: 0 to 100 for position, and the converted supply pressure
// (in firstShow) for the actuator bars.
QProgressBar *meter(QWidget *parent, const QString &name)
{
    auto *m = new QProgressBar(parent);
    m->setObjectName(name);
    m->setOrientation(Qt::Vertical);
    m->setRange(0, 1);
    m->setValue(0);
    m->setTextVisible(true);
    m->setFormat(QStringLiteral("%v"));
    return m;
}
} // namespace

// m_fullScale is 65535 for a sixteen-bit drive and 4095 otherwise, and it bounds the drive slider
// and both review fields. Every panel is built hidden; leavePage and backFrom show and hide them
// page by page. The register work at the end runs with the kernel stopped, and the constructor
// does not restart it: firstShow does that once the wizard is first shown.
TFormCalSP1IP::TFormCalSP1IP(bool sixteenBit, QWidget *parent)
    : TGuidedCalibrationWizard(QStringLiteral("Calibrating I/P Command"), parent)
    , m_fullScale(sixteenBit ? 65535 : 4095)
{
    setObjectName(QStringLiteral("FormCalSP1IP"));
    skipButton()->hide();
    auto *panels = new QHBoxLayout;
    // The panels go in before body()'s last item, so that item stays below them.
    body()->insertLayout(body()->count() - 1, panels);
    auto *left = new QVBoxLayout;
    panels->addLayout(left, 1);

    m_adjustPanel = new QGroupBox(QStringLiteral("Signal to I/P"), this);
    m_adjustPanel->setObjectName(QStringLiteral("AdjustPanel"));
    auto *adjust = new QGridLayout(m_adjustPanel);
    m_drive = new QSlider(Qt::Horizontal, m_adjustPanel);
    m_drive->setObjectName(QStringLiteral("DriveSlider"));
    m_drive->setRange(0, m_fullScale);
    m_drive->setToolTip(QStringLiteral("Adjust Signal "));
    adjust->addWidget(m_drive, 0, 0, 1, 3);
    adjust->addWidget(new QLabel(QStringLiteral("Design reading"), m_adjustPanel), 1, 0);
    m_designReading = new QLabel(m_adjustPanel);
    m_designReading->setObjectName(QStringLiteral("DesignReading"));
    adjust->addWidget(m_designReading, 1, 1);
    adjust->addWidget(new QLabel(QStringLiteral("mA"), m_adjustPanel), 1, 2);
    left->addWidget(m_adjustPanel);
    m_adjustPanel->hide();

    m_reviewPanel = new QGroupBox(this);
    m_reviewPanel->setObjectName(QStringLiteral("ReviewPanel"));
    auto *review = new QGridLayout(m_reviewPanel);
    review->addWidget(new QLabel(QStringLiteral("Factor"), m_reviewPanel), 0, 0);
    review->addWidget(new QLabel(QStringLiteral("Min"), m_reviewPanel), 0, 1);
    review->addWidget(new QLabel(QStringLiteral("Max"), m_reviewPanel), 0, 2);
    m_factor = new QLabel(m_reviewPanel);
    m_factor->setObjectName(QStringLiteral("Factor"));
    m_min = new QSpinBox(m_reviewPanel);
    m_min->setObjectName(QStringLiteral("MinField"));
    m_maxField = new QSpinBox(m_reviewPanel);
    m_maxField->setObjectName(QStringLiteral("MaxField"));
    // Both fields share the drive range and recompute the factor when editing ends, so the factor
    // label always matches the typed min and max.
    for (QSpinBox *s : {m_min, m_maxField}) {
        s->setRange(0, m_fullScale);
        connect(s, &QSpinBox::editingFinished, this, [this] { setFactorFromFields(); });
    }
    m_apply = new QPushButton(QStringLiteral("Apply"), m_reviewPanel);
    m_apply->setObjectName(QStringLiteral("ApplyButton"));
    review->addWidget(m_factor, 1, 0);
    review->addWidget(m_min, 1, 1);
    review->addWidget(m_maxField, 1, 2);
    review->addWidget(m_apply, 1, 3);
    left->addWidget(m_reviewPanel);
    m_reviewPanel->hide();
    auto *designRow = new QHBoxLayout;
    m_design = new QPushButton(QStringLiteral("Design"), this);
    m_design->setObjectName(QStringLiteral("DesignButton"));
    m_design->setToolTip(QStringLiteral("Set to design values"));
    m_restore = new QPushButton(QStringLiteral("Restore"), this);
    m_restore->setObjectName(QStringLiteral("RestoreButton"));
    m_restore->setToolTip(QStringLiteral("Restore to original values."));
    designRow->addWidget(m_design);
    designRow->addWidget(m_restore);
    designRow->addStretch();
    left->addLayout(designRow);
    m_design->hide();
    m_restore->hide();

    m_checkoutPanel = new QGroupBox(QStringLiteral("Position command"), this);
    m_checkoutPanel->setObjectName(QStringLiteral("CheckoutPanel"));
    auto *checkout = new QHBoxLayout(m_checkoutPanel);
    m_checkout = new QSlider(Qt::Horizontal, m_checkoutPanel);
    m_checkout->setObjectName(QStringLiteral("CheckoutSlider"));
    m_checkout->setRange(0, 100);
    checkout->addWidget(m_checkout, 1);
    m_checkoutValue = new QLabel(m_checkoutPanel);
    m_checkoutValue->setObjectName(QStringLiteral("CheckoutValue"));
    checkout->addWidget(m_checkoutValue);
    left->addWidget(m_checkoutPanel);
    m_checkoutPanel->hide();
    left->addStretch();

    // position and actuator pressures
    auto *meters = new QGridLayout;
    // The position bar uses 0 to 100 because registerNotice clamps the position reading to that
    // range.
    m_posBar = meter(this, QStringLiteral("PositionBar"));
    m_posBar->setRange(0, 100);
    m_pos = new QLabel(this);
    m_pos->setObjectName(QStringLiteral("eng_posn"));
    m_top = meter(this, QStringLiteral("Ptop_user"));
    m_bottom = meter(this, QStringLiteral("Pbot_user"));
    meters->addWidget(new QLabel(QStringLiteral("Pos"), this), 0, 0);
    meters->addWidget(new QLabel(QStringLiteral("Actuator Top"), this), 0, 1);
    meters->addWidget(new QLabel(QStringLiteral("Actuator Bottom"), this), 0, 2);
    meters->addWidget(m_posBar, 1, 0);
    meters->addWidget(m_top, 1, 1);
    meters->addWidget(m_bottom, 1, 2);
    meters->addWidget(m_pos, 2, 0);
    m_unit = new QLabel(this);
    m_unit->setObjectName(QStringLiteral("PactUnit"));
    meters->addWidget(m_unit, 2, 1, 1, 2, Qt::AlignHCenter);
    panels->addLayout(meters);

    connect(m_drive, &QSlider::valueChanged, this, &TFormCalSP1IP::driveMoved);
    connect(m_checkout, &QSlider::valueChanged, this, &TFormCalSP1IP::checkoutMoved);
    connect(m_apply, &QPushButton::clicked, this, &TFormCalSP1IP::apply);
    connect(m_design, &QPushButton::clicked, this, &TFormCalSP1IP::design);
    connect(m_restore, &QPushButton::clicked, this, &TFormCalSP1IP::restore);

    stopKernel();
    // dac_chan1 is written through the queue, so driveMoved and checkoutMoved only set its value;
    // the kernel sends it.
    m_dac = new TqnWord(this, 0, TqnRegister::kQueuedWrite, QStringLiteral("dac_chan1"));
    m_zero = directRegister<TqnWord>(this, QStringLiteral("ZERO_dac1"));
    m_max = directRegister<TqnWord>(this, QStringLiteral("MAX_dac1"));
    m_span = directRegister<TqnSingle>(this, QStringLiteral("SPAN_dac1"));
    m_modeBase = directRegister<TqnWord>(this, QStringLiteral("MODE_BASE"));
    // The tags 0, 1 and 2 select the branch in registerNotice for top pressure, bottom pressure
    // and position.
    m_ptop = new TqnSingle(this, 0, TqnRegister::kPolled, QStringLiteral("Ptop_user"));
    m_pbot = new TqnSingle(this, 1, TqnRegister::kPolled, QStringLiteral("Pbot_user"));
    m_posn = new TqnSingle(this, 2, TqnRegister::kPolled, QStringLiteral("eng_posn"));
    // The current MODE_BASE value is saved before 0 is written; the destructor writes m_savedMode
    // back.
    m_modeBase->Read();
    m_savedMode = m_modeBase->Value;
    m_modeBase->SetValue(0);
    m_modeBase->Write();
    // MODE_AIR is read through a stack register that exists only here. A value of 1 sets
    // m_airToClose, which checkoutMoved passes on to checkoutDrive.
    TqnWord modeAir(nullptr, 0, TqnRegister::kDirect, QStringLiteral("MODE_AIR"));
    modeAir.Read();
    m_airToClose = modeAir.Value == 1;
    m_zero->Read();
    m_max->Read();
    m_span->Read();
    // The originals feed restore(). m_range feeds checkoutMoved until apply() replaces it; for
    // example, zero 800 and max 3200 give a range of 2400.
    m_origZero = m_zero->Value;
    m_origMax = m_max->Value;
    m_origSpan = m_span->Value;
    m_range = m_max->Value - m_zero->Value;
    // the kernel queue starts again when the wizard is shown
}

// The kernel is stopped, the saved mode is written back, and the queued and polled registers are
// deleted and nulled before the kernel restarts. The direct registers go with their QObject
// parent.
TFormCalSP1IP::~TFormCalSP1IP()
{
    stopKernel();
    m_modeBase->SetValue(m_savedMode);
    DeviceRestore::write(m_modeBase, QStringLiteral("the calibration ") + objectName());
    for (TqnRegister *r : {static_cast<TqnRegister *>(m_dac), static_cast<TqnRegister *>(m_ptop),
                           static_cast<TqnRegister *>(m_pbot), static_cast<TqnRegister *>(m_posn)})
        delete r;
    m_dac = nullptr;
    m_ptop = m_pbot = m_posn = nullptr;
    startKernel();
}

QString TFormCalSP1IP::factorText() const { return m_factor->text(); }
QString TFormCalSP1IP::designReadingText() const { return m_designReading->text(); }
QString TFormCalSP1IP::positionText() const { return m_pos->text(); }
QString TFormCalSP1IP::unitText() const { return m_unit->text(); }

void TFormCalSP1IP::showEvent(QShowEvent *event)
{
    TGuidedCalibrationWizard::showEvent(event);
    // m_shown limits firstShow to the first show; later hide and show cycles only reach the base
    // class.
    if (!m_shown) {
        m_shown = true;
        firstShow();
    }
}

// Loads the intro page, then reads supply pressure, atmosphere and the pressure unit once through
// stack registers. The supply pressure is converted into that unit to size both pressure bars, and
// the drive slider is seeded from the current dac_chan1 value. Only after that is page 1 set and
// the kernel restarted.
void TFormCalSP1IP::firstShow()
{
    loadPage(introDocument());
    TqnSingle supply(nullptr, 0, TqnRegister::kDirect, QStringLiteral("SUPPLY_PRESS"));
    TqnSingle atmos(nullptr, 0, TqnRegister::kDirect, QStringLiteral("P_ATMOS"));
    TqnWord unit(nullptr, 0, TqnRegister::kDirect, QStringLiteral("UNIT_Pact"));
    supply.Read();
    atmos.Read();
    unit.Read();
    m_unit->setText(TqnDeviceDef::UnitLabel(QStringLiteral("PACT"), unit.Value, QStringLiteral("psig")));
    m_converter.AtmosUnitIn = 40;
    m_converter.SetAtmosphere(static_cast<float>(atmos.Value));
    m_converter.UnitIn = 40;
    m_converter.UnitOut = unit.Value;
    m_converter.Convert(static_cast<float>(supply.Value));
    // Truncation and the floor of 1 keep the bar range non-empty: a converted supply of 35.7 gives
    // 0 to 35, and 0.4 gives 0 to 1.
    const int top = std::max(1, static_cast<int>(std::trunc(m_converter.Result)));
    m_top->setRange(0, top);
    m_bottom->setRange(0, top);
    TqnWord dac(nullptr, 0, TqnRegister::kDirect, QStringLiteral("dac_chan1"));
    dac.Read();
    {
        // Blocking signals keeps driveMoved from queuing the value just read back to dac_chan1.
        // min() caps a device value above the slider's full scale.
        const QSignalBlocker block(m_drive);
        m_drive->setValue(std::min<int>(dac.Value, m_fullScale));
    }
    // The drive is shown as 0 to 24 mA: on the 12-bit drive, 2048 / 4095 * 24 shows "12.00".
    m_designReading->setText(QString::asprintf("%1.2f", static_cast<double>(m_drive->value()) / m_fullScale * 24.0));
    setPage(1);
    startKernel();
}

// Each slider move sets the queued dac_chan1 value and the mA reading; for example, 4095 on the
// 12-bit drive shows "24.00".
void TFormCalSP1IP::driveMoved(int position)
{
    m_dac->SetValue(static_cast<quint16>(position));
    m_designReading->setText(QString::asprintf("%1.2f", static_cast<double>(position) / m_fullScale * 24.0));
}

// The label follows the slider on any page, but the valve is driven only on page 6, the check-out
// page entered from leavePage(5). The drive comes from checkoutDrive, using the current zero,
// m_range and the air action.
void TFormCalSP1IP::checkoutMoved(int percent)
{
    m_checkoutValue->setText(QString::number(percent));
    if (page() != 6)
        return;
    m_dac->SetValue(static_cast<quint16>(GuidedCalMath::checkoutDrive(m_zero->Value, m_range, percent, m_airToClose)));
}

void TFormCalSP1IP::showReviewControls(bool on)
{
    m_design->setVisible(on);
    m_restore->setVisible(on);
    m_reviewPanel->setVisible(on);
}

// The factor is shown with seven decimals. apply() parses this text back, so SPAN_dac1 receives
// the rounded value shown.
void TFormCalSP1IP::setFactorFromFields()
{
    m_factor->setText(QString::asprintf("%1.7f", GuidedCalMath::outputSpan(m_min->value(), m_maxField->value())));
}


// Fills the fields with outputDesign's values for the full scale and recomputes the factor.
// Nothing reaches the device until Apply.
void TFormCalSP1IP::design()
{
    qint32 zero = 0, max = 0;
    GuidedCalMath::outputDesign(m_fullScale, zero, max);
    m_min->setValue(zero);
    m_maxField->setValue(max);
    setFactorFromFields();
}

// Puts back the values read in the constructor. The original span is shown as read, not recomputed
// from the fields.
void TFormCalSP1IP::restore()
{
    m_min->setValue(m_origZero);
    m_maxField->setValue(m_origMax);
    m_factor->setText(QString::asprintf("%1.7f", m_origSpan));
}

void TFormCalSP1IP::apply()
{
    // interpretText commits typed text that has not yet produced editingFinished, so the
    // comparison and the write use what is on screen.
    m_min->interpretText();
    m_maxField->interpretText();
    // Equal or reversed values disable Next and write nothing.
    if (m_min->value() >= m_maxField->value()) {
        nextButton()->setEnabled(false);
        messageLine()->showMessage(QStringLiteral("Max must be greater than min."), true);
        return;
    }
    // With the kernel stopped, the three constants are written together. m_range is refreshed so
    // the check-out uses the new span; for example, min 800 and max 3200 give 2400.
    stopKernel();
    m_zero->SetValue(static_cast<quint16>(m_min->value()));
    m_max->SetValue(static_cast<quint16>(m_maxField->value()));
    m_span->SetValue(m_factor->text().toDouble());
    // the check-out goes on only with constants the device has taken
    nextButton()->setEnabled(writeResults({m_zero, m_max, m_span}));
    m_range = m_maxField->value() - m_min->value();
    startKernel();
}

// Shared by leavePage(3) and backFrom(5). It re-enables Next, which toReview disables, and clears
// any "Max must be greater" message left from the review page.
bool TFormCalSP1IP::toSecondPoint()
{
    if (!loadPage(QStringLiteral("SP1IPCalStep2.rtf")))
        return false;
    showReviewControls(false);
    nextButton()->setEnabled(true);
    messageLine()->clearMessage();
    m_adjustPanel->show();
    return true;
}

// The smaller captured drive becomes min, so capture order does not matter: first 3200 and second
// 800 give min 800 and max 3200. Next stays disabled until apply() writes the constants.
bool TFormCalSP1IP::toReview()
{
    if (!loadPage(QStringLiteral("SP1IPCalStep3.rtf")))
        return false;
    m_min->setValue(std::min(m_first, m_second));
    m_maxField->setValue(std::max(m_first, m_second));
    setFactorFromFields();
    showReviewControls(true);
    nextButton()->setEnabled(false);
    m_checkoutPanel->hide();
    m_adjustPanel->hide();
    return true;
}

// Returning false keeps the current page. Leaving page 3 captures the first drive value, and
// leaving page 4 captures the second.
bool TFormCalSP1IP::leavePage(int page)
{
    switch (page) {
    case 1:
        return loadPage(QStringLiteral("SP1IPCalPrep.rtf"));
    case 2:
        if (!loadPage(QStringLiteral("SP1IPCalStep1.rtf")))
            return false;
        m_adjustPanel->show();
        return true;
    case 3:
        m_first = m_drive->value();
        return toSecondPoint();
    case 4:
        m_second = m_drive->value();
        return toReview();
    case 5: {
        // The check-out slider starts at the current position with signals blocked, so entering
        // the page does not move the valve. For example, a position of 57.8 starts the slider at
        // 57.
        const QSignalBlocker block(m_checkout);
        m_checkout->setValue(static_cast<int>(std::trunc(m_position)));
        m_checkoutValue->setText(QString::number(m_checkout->value()));
        if (!loadPage(QStringLiteral("SP1IPCalStep4.rtf")))
            return false;
        showReviewControls(false);
        m_checkoutPanel->show();
        setLastPage(true);
        return true;
    }
    default:
        return false;
    }
}

// Mirrors leavePage for the page being left backwards. Going back from page 6 clears the last-page
// state before toReview disables Next again.
bool TFormCalSP1IP::backFrom(int page)
{
    switch (page) {
    case 2:
        return loadPage(introDocument());
    case 3:
        if (!loadPage(QStringLiteral("SP1IPCalPrep.rtf")))
            return false;
        m_adjustPanel->hide();
        return true;
    case 4:
        return loadPage(QStringLiteral("SP1IPCalStep1.rtf"));
    case 5:
        return toSecondPoint();
    case 6:
        setLastPage(false);
        return toReview();
    default:
        return false;
    }
}

// Only hides the check-out panel; the constants were already written by apply().
bool TFormCalSP1IP::finish()
{
    m_checkoutPanel->hide();
    return true;
}

// The tag set at register creation picks the display. Pressures are truncated and clamped into the
// bar's range. The position is kept in m_position for leavePage(5) and shown with one decimal:
// 57.8 shows "57.8", and the bar shows 57.
void TFormCalSP1IP::registerNotice(const QString &name, bool, int tag, TqnRegister *)
{
    switch (tag) {
    case 0:
        if (name == m_ptop->Name)
            m_top->setValue(std::clamp(static_cast<int>(std::trunc(m_ptop->Value)), m_top->minimum(), m_top->maximum()));
        break;
    case 1:
        m_bottom->setValue(std::clamp(static_cast<int>(std::trunc(m_pbot->Value)), m_bottom->minimum(), m_bottom->maximum()));
        break;
    case 2:
        m_position = m_posn->Value;
        m_pos->setText(QString::asprintf("%1.1f", m_position));
        m_posBar->setValue(std::clamp(static_cast<int>(std::trunc(m_position)), 0, 100));
        break;
    default:
        break;
    }
}
