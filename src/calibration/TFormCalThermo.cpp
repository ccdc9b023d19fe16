// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TFormCalThermo.h"

#include "calibration/TCalMessageLine.h"
#include "calibration/core/GuidedCalMath.h"
#include "device/TqnDeviceDef.h"
#include "device/TqnSingle.h"
#include "device/TqnString.h"
#include "device/TqnWord.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {
// kHelpTopic goes to makeHelpButton. kFahrenheit is the unit code given to the converter for the
// Fahrenheit side of toF and fromF.
constexpr int kHelpTopic = 100;
constexpr int kFahrenheit = 61;

// Builds a direct-access register with no parent, then hands it to parent, so only the polled
// m_adc needs deleting in the destructor.
template <typename T>
T *directRegister(QObject *parent, const QString &name)
{
    auto *r = new T(nullptr, 0, TqnRegister::kDirect, name);
    r->setParent(parent);
    return r;
}
} // namespace

// The model chooses the intro and first-step documents and whether a calibration date is kept.
// Panels start hidden and are shown per page by leavePage and backFrom. The date, the temperature
// unit and the four constants are each read once here, with the kernel stopped, and the polled A/D
// register is created.
TFormCalThermo::TFormCalThermo(QWidget *parent)
    : TGuidedCalibrationWizard(QStringLiteral(" Thermocouple Calibration Wizard "), parent)
{
    setObjectName(QStringLiteral("FormCalThermo"));
    const QString m = model();
    const bool ii = m == u"Nemorak II";
    const bool three = m == u"Nemorak 3";
    // Either of two models gets the shared intro; the first step has three variants; only the
    // second model keeps a date.
    m_intro = ii || three ? QStringLiteral("ThermCalIntro.rtf") : QStringLiteral("SP1ThermCalIntro.rtf");
    m_firstStep = ii ? QStringLiteral("ThermCalStep1.rtf")
                     : three ? QStringLiteral("Sp3ThermCalStep1.rtf") : QStringLiteral("SP1ThermCalStep1.rtf");
    m_hasDate = three;

    auto *panels = new QVBoxLayout;
    body()->insertLayout(body()->count() - 1, panels);
    m_datePanel = new QWidget(this);
    m_datePanel->setObjectName(QStringLiteral("DatePanel"));
    auto *date = new QHBoxLayout(m_datePanel);
    date->addWidget(new QLabel(QStringLiteral("Last calibration on"), m_datePanel));
    m_dateLabel = new QLabel(m_datePanel);
    m_dateLabel->setObjectName(QStringLiteral("DateLabel"));
    date->addWidget(m_dateLabel);
    date->addStretch();
    panels->addWidget(m_datePanel);
    m_datePanel->hide();

    m_adPanel = new QGroupBox(this);
    m_adPanel->setObjectName(QStringLiteral("AdPanel"));
    auto *ad = new QGridLayout(m_adPanel);
    ad->addWidget(new QLabel(QStringLiteral("A/D value"), m_adPanel), 0, 0);
    m_ad = new QLabel(m_adPanel);
    m_ad->setObjectName(QStringLiteral("AdValue"));
    ad->addWidget(m_ad, 0, 1);
    ad->addWidget(new QLabel(QStringLiteral("Reference Temperature"), m_adPanel), 1, 0);
    m_reference = new QDoubleSpinBox(m_adPanel);
    m_reference->setObjectName(QStringLiteral("ReferenceField"));
    m_reference->setDecimals(2);
    // This wide range applies only until leavePage(1) narrows it to the offset register's limits
    // in the display unit.
    m_reference->setRange(-1.0e6, 1.0e6);
    m_reference->setKeyboardTracking(false);
    ad->addWidget(m_reference, 1, 1);
    auto *unit = new QLabel(m_adPanel);
    unit->setObjectName(QStringLiteral("TproUnit"));
    ad->addWidget(unit, 1, 2);
    panels->addWidget(m_adPanel);
    m_adPanel->hide();

    m_reviewPanel = new QGroupBox(this);
    m_reviewPanel->setObjectName(QStringLiteral("ReviewPanel"));
    auto *review = new QGridLayout(m_reviewPanel);
    review->addWidget(new QLabel(QStringLiteral("Factor"), m_reviewPanel), 0, 0);
    m_factor = new QLabel(m_reviewPanel);
    m_factor->setObjectName(QStringLiteral("Factor"));
    review->addWidget(m_factor, 1, 0);
    review->addWidget(new QLabel(QStringLiteral("A/D values"), m_reviewPanel), 0, 1, 1, 2);
    review->addWidget(new QLabel(QStringLiteral("Low"), m_reviewPanel), 1, 1);
    review->addWidget(new QLabel(QStringLiteral("High"), m_reviewPanel), 1, 2);
    m_low = new QSpinBox(m_reviewPanel);
    m_low->setObjectName(QStringLiteral("Low"));
    m_high = new QSpinBox(m_reviewPanel);
    m_high->setObjectName(QStringLiteral("High"));
    for (QSpinBox *s : {m_low, m_high}) {
        // The fields take raw A/D counts; editing either one recomputes the factor from both.
        s->setRange(0, 65535);
        connect(s, &QSpinBox::editingFinished, this, [this] { refreshFactor(); });
    }
    review->addWidget(m_low, 2, 1);
    review->addWidget(m_high, 2, 2);
    panels->addWidget(m_reviewPanel);
    m_reviewPanel->hide();

    m_calibratedPanel = new QGroupBox(QStringLiteral("Calibrated reading"), this);
    m_calibratedPanel->setObjectName(QStringLiteral("CalibratedPanel"));
    auto *cal = new QHBoxLayout(m_calibratedPanel);
    m_calibrated = new QLabel(m_calibratedPanel);
    m_calibrated->setObjectName(QStringLiteral("Calibrated"));
    cal->addWidget(m_calibrated);
    auto *calUnit = new QLabel(m_calibratedPanel);
    cal->addWidget(calUnit);
    cal->addStretch();
    panels->addWidget(m_calibratedPanel);
    m_calibratedPanel->hide();
    auto *help = new QHBoxLayout;
    help->addStretch();
    help->addWidget(makeHelpButton(kHelpTopic));
    panels->addLayout(help);

    loadPage(m_intro);
    // The date has its own stop and start bracket, before the main register reads.
    if (m_hasDate) {
        stopKernel();
        m_date = directRegister<TqnString>(this, QStringLiteral("Tpro_CAL_DATE"));
        m_date->Read();
        startKernel();
        m_dateLabel->setText(m_date->Value);
        m_datePanel->show();
    }
    stopKernel();
    m_unit = directRegister<TqnWord>(this, QStringLiteral("UNIT_Tpro"));
    m_unit->Read();
    // One unit label serves both the reference field and the calibrated reading.
    const QString label = TqnDeviceDef::UnitLabel(QStringLiteral("TPRO"), m_unit->Value, QStringLiteral("deg F"));
    unit->setText(label);
    calUnit->setText(label);
    // Tag 1 is the only polled register; registerNotice reacts to every notice without checking
    // the tag.
    m_adc = new TqnWord(this, 1, TqnRegister::kPolled, QStringLiteral("adc_Tpro"));
    m_min = directRegister<TqnWord>(this, QStringLiteral("MIN_Tpro"));
    m_max = directRegister<TqnWord>(this, QStringLiteral("MAX_Tpro"));
    m_span = directRegister<TqnSingle>(this, QStringLiteral("SPAN_Tpro"));
    m_offset = directRegister<TqnSingle>(this, QStringLiteral("OFFSET_Tpro"));
    for (TqnRegister *r : {static_cast<TqnRegister *>(m_min), static_cast<TqnRegister *>(m_max),
                           static_cast<TqnRegister *>(m_span), static_cast<TqnRegister *>(m_offset)})
        r->Read();
    startKernel();
}

// Only the polled A/D register is deleted, with the kernel stopped; the direct registers go with
// their parent.
TFormCalThermo::~TFormCalThermo()
{
    stopKernel();
    delete m_adc;
    m_adc = nullptr;
    startKernel();
}

QString TFormCalThermo::factorText() const { return m_factor->text(); }
QString TFormCalThermo::adText() const { return m_ad->text(); }
QString TFormCalThermo::calibratedText() const { return m_calibrated->text(); }
QWidget *TFormCalThermo::adPanel() const { return m_adPanel; }
QWidget *TFormCalThermo::reviewPanel() const { return m_reviewPanel; }
QWidget *TFormCalThermo::calibratedPanel() const { return m_calibratedPanel; }

// Converts from the device's temperature unit to Fahrenheit. OFFSET_Tpro and m_highF are held in
// Fahrenheit, and fromF converts back for display. The converter is shared, so each call sets both
// units.
float TFormCalThermo::toF(double value)
{
    m_converter.UnitIn = m_unit->Value;
    m_converter.UnitOut = kFahrenheit;
    m_converter.Convert(static_cast<float>(value));
    return m_converter.Result;
}

double TFormCalThermo::fromF(double fahrenheit)
{
    m_converter.UnitIn = kFahrenheit;
    m_converter.UnitOut = m_unit->Value;
    m_converter.Convert(static_cast<float>(fahrenheit));
    return m_converter.Result;
}

// If the captured high count is not above the low count, for example when both captures read the
// same value, defaults replace both and a message says so. The span is then computed from m_highF,
// the offset and the two counts, and shown with seven decimals.
bool TFormCalThermo::review()
{
    if (!loadPage(QStringLiteral("ThermCalStep4.rtf")))
        return false;
    m_reviewPanel->show();
    if (m_max->Value <= m_min->Value) {
        messageLine()->showMessage(QStringLiteral("High value must be > Low value. Using defaults."), true);
        m_max->SetValue(GuidedCalMath::kTempDefaultMax);
        m_min->SetValue(GuidedCalMath::kTempDefaultMin);
    }
    m_low->setValue(m_min->Value);
    m_high->setValue(m_max->Value);
    m_span->SetValue(GuidedCalMath::temperatureSpan(m_highF, m_offset->Value, m_min->Value, m_max->Value));
    m_factor->setText(QString::asprintf("%1.7f", m_span->Value));
    return true;
}

// Recomputes only the label from the edited fields; takeReview copies the label into SPAN_Tpro.
void TFormCalThermo::refreshFactor()
{
    m_factor->setText(QString::asprintf(
        "%1.7f", GuidedCalMath::temperatureFactor(m_highF, m_offset->Value, m_low->value(), m_high->value())));
}


// Returning false keeps the page. Leaving page 4 captures the low count and the offset; leaving
// page 5 captures the high count and the high reference.
bool TFormCalThermo::leavePage(int page)
{
    switch (page) {
    case 1: {
        m_datePanel->hide();
        if (!loadPage(QStringLiteral("ThermCalPrep.rtf")))
            return false;
        messageLine()->clearMessage();
        // the reference may lie anywhere in the offset register's range
        if (m_offset->Maximum > m_offset->Minimum) {
            const double lo = fromF(m_offset->Minimum), hi = fromF(m_offset->Maximum);
            m_reference->setRange(std::min(lo, hi), std::max(lo, hi));
        }
        return true;
    }
    case 2:
        return loadPage(m_firstStep);
    case 3:
        if (!loadPage(QStringLiteral("ThermCalStep2.rtf")))
            return false;
        // The reference starts at the current offset, shown in the display unit.
        m_reference->setValue(fromF(m_offset->Value));
        m_adPanel->show();
        return true;
    case 4:
        m_min->SetValue(m_adc->Value);
        m_reference->interpretText();
        m_offset->SetValue(toF(m_reference->value()));
        if (!loadPage(QStringLiteral("ThermCalStep3.rtf")))
            return false;
        // Presets the high reference with the reading the old constants predict. For example, max
        // 3000, min 1000, span 0.1 and offset 32 give 232 °F, shown converted.
        m_reference->setValue(fromF((m_max->Value - m_min->Value) * m_span->Value + m_offset->Value));
        return true;
    case 5:
        m_max->SetValue(m_adc->Value);
        m_reference->interpretText();
        m_highF = toF(m_reference->value());
        // a review page that cannot be shown keeps this page
        if (!review())
            return false;
        m_adPanel->hide();
        return true;
    case 6:
        m_low->interpretText();
        m_high->interpretText();
        // When reviewOk rejects the fields, they are pushed back into the registers and review()
        // recomputes the span, possibly restoring the defaults. The page stays.
        if (!reviewOk(m_low->value(), m_high->value())) {
            m_min->SetValue(m_low->value());
            m_max->SetValue(m_high->value());
            review();
            return false;
        }
        if (!loadPage(QStringLiteral("ThermCalStep5.rtf")))
            return false;
        // the calibrated reading shows what "Finish" will write
        takeReview();
        m_calibratedPanel->show();
        messageLine()->clearMessage();
        setLastPage(true);
        m_reviewPanel->hide();
        return true;
    default:
        return false;
    }
}

bool TFormCalThermo::backFrom(int page)
{
    switch (page) {
    case 2:
        return loadPage(m_intro);
    case 3:
        return loadPage(QStringLiteral("ThermCalPrep.rtf"));
    case 4:
        if (!loadPage(m_firstStep))
            return false;
        m_adPanel->hide();
        return true;
    case 5:
        return loadPage(QStringLiteral("ThermCalStep2.rtf"));
    case 6:
        if (!loadPage(QStringLiteral("ThermCalStep3.rtf")))
            return false;
        m_adPanel->show();
        m_reviewPanel->hide();
        messageLine()->clearMessage();
        return true;
    case 7:
        if (!review())
            return false;
        setLastPage(false);
        m_calibratedPanel->hide();
        return true;
    default:
        return false;
    }
}

// Copies the review fields into the registers. The span comes from the factor text, so the
// seven-decimal value shown is what gets written.
void TFormCalThermo::takeReview()
{
    m_low->interpretText();
    m_high->interpretText();
    m_min->SetValue(m_low->value());
    m_max->SetValue(m_high->value());
    m_span->SetValue(m_factor->text().toDouble());
}

// The four constants are written with the kernel stopped. The date is set and written only if they
// all succeed, and the label changes only if the date write succeeds. On any failure it returns
// false and leaves the calibrated panel shown.
bool TFormCalThermo::finish()
{
    takeReview();
    stopKernel();
    // the date is written only once every constant has been taken
    bool written = writeResults({m_min, m_max, m_span, m_offset});
    if (written && m_hasDate && m_date) {
        m_date->SetValue(calibrationDate());
        written = writeResults({m_date});
        if (written)
            m_dateLabel->setText(m_date->Value);
    }
    startKernel();
    if (!written)
        return false;
    m_calibratedPanel->hide();
    return true;
}

// The A/D text updates on every notice. The calibrated reading appears only on page 7, using the
// constants takeReview set: adc 2000, min 1000, span 0.1 and offset 32 give 132 °F, shown in the
// display unit.
void TFormCalThermo::registerNotice(const QString &, bool, int, TqnRegister *)
{
    m_ad->setText(QString::number(m_adc->Value));
    if (page() == 7)
        m_calibrated->setText(QString::asprintf(
            "%1.1f", fromF((m_adc->Value - m_min->Value) * m_span->Value + m_offset->Value)));
}
