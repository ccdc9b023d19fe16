// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TAnalogCalWizard.h"

#include "calibration/TCalMessageLine.h"
#include "device/CountRegister.h"
#include "device/TqnSingle.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVariant>

namespace {
// Shown blinking by showReview() when the held MAX count is not above the held ZERO count.
const QString kDefaultsMessage = QStringLiteral("100% mA value must be > 0% mA value.  Using defaults.");
}

TAnalogCalWizard::TAnalogCalWizard(const QString &heading, bool output, QWidget *parent)
    : TGuidedCalibrationWizard(heading, parent)
    , m_output(output)
    , m_channel(channelOf(parent))
{
}

// Walks from `parent` up the object tree, and the first object with an ACalType property decides.
// A value of 2 gives channel 2; any other value, such as 0 or 3, gives 1. With no such ancestor
// the channel is also 1.
int TAnalogCalWizard::channelOf(QWidget *parent)
{
    for (QObject *o = parent; o; o = o->parent()) {
        const QVariant v = o->property("ACalType");
        if (v.isValid())
            return v.toInt() == 2 ? 2 : 1;
    }
    return 1;
}

void TAnalogCalWizard::buildPanels(const QString &titleLine, int helpTopic)
{
    m_title = new QLabel(titleLine, this);
    m_title->setObjectName(QStringLiteral("TitleLine"));
    // The title goes at the very top of the body, above anything the derived wizard added before
    // this call.
    body()->insertWidget(0, m_title);
    auto *panels = new QVBoxLayout;
    // The panels go in just before the body's last item. With an empty body the index is -1, and
    // QBoxLayout then appends.
    body()->insertLayout(body()->count() - 1, panels);
    m_valuePanel = new QGroupBox(this);
    m_valuePanel->setObjectName(QStringLiteral("ValuePanel"));
    auto *value = new QHBoxLayout(m_valuePanel);
    m_value = new QLabel(m_valuePanel);
    m_value->setObjectName(QStringLiteral("Value"));
    value->addWidget(m_value);
    value->addStretch();
    panels->addWidget(m_valuePanel);
    // All three panels start hidden; leavePage() and backFrom() show and hide them page by page.
    m_valuePanel->hide();

    m_reviewPanel = new QGroupBox(this);
    m_reviewPanel->setObjectName(QStringLiteral("ReviewPanel"));
    auto *review = new QGridLayout(m_reviewPanel);
    review->addWidget(new QLabel(QStringLiteral("Factor"), m_reviewPanel), 0, 0);
    review->addWidget(new QLabel(QStringLiteral("0%"), m_reviewPanel), 0, 1);
    review->addWidget(new QLabel(QStringLiteral("100%"), m_reviewPanel), 0, 2);
    m_factor = new QLabel(m_reviewPanel);
    m_factor->setObjectName(QStringLiteral("Factor"));
    m_zeroField = new QSpinBox(m_reviewPanel);
    m_zeroField->setObjectName(QStringLiteral("ZeroField"));
    m_maxField = new QSpinBox(m_reviewPanel);
    m_maxField->setObjectName(QStringLiteral("MaxField"));
    for (QSpinBox *s : {m_zeroField, m_maxField}) {
        // Output counts take the unsigned 16-bit range 0..65535; input counts take the signed
        // range -32768..32767.
        s->setRange(m_output ? 0 : -32768, m_output ? 65535 : 32767);
        // Editing either field recomputes the factor label from both fields through the derived
        // factorOf(). finish() writes that label text into SPAN.
        connect(s, &QSpinBox::editingFinished, this, [this] { setFactor(factorOf(m_zeroField->value(), m_maxField->value())); });
    }
    auto *designButton = new QPushButton(QStringLiteral("Design"), m_reviewPanel);
    designButton->setObjectName(QStringLiteral("DesignButton"));
    connect(designButton, &QPushButton::clicked, this, &TAnalogCalWizard::design);
    review->addWidget(m_factor, 1, 0);
    review->addWidget(m_zeroField, 1, 1);
    review->addWidget(m_maxField, 1, 2);
    review->addWidget(designButton, 1, 3);
    panels->addWidget(m_reviewPanel);
    m_reviewPanel->hide();

    m_calibratedPanel = new QGroupBox(QStringLiteral("Calibrated reading"), this);
    m_calibratedPanel->setObjectName(QStringLiteral("CalibratedPanel"));
    auto *cal = new QHBoxLayout(m_calibratedPanel);
    m_calibrated = new QLabel(m_calibratedPanel);
    m_calibrated->setObjectName(QStringLiteral("Calibrated"));
    cal->addWidget(m_calibrated);
    cal->addWidget(new QLabel(QStringLiteral("mA"), m_calibratedPanel));
    cal->addStretch();
    panels->addWidget(m_calibratedPanel);
    m_calibratedPanel->hide();

    auto *help = new QHBoxLayout;
    help->addStretch();
    QPushButton *helpButton = makeHelpButton(helpTopic);
    helpButton->setToolTip(QStringLiteral("Help"));
    help->addWidget(helpButton);
    panels->addLayout(help);
}

void TAnalogCalWizard::setRegisters(TqnRegister *zero, TqnRegister *max, TqnRegister *span)
{
    m_zero = zero;
    m_max = max;
    m_span = span;
}

QString TAnalogCalWizard::factorText() const { return m_factor->text(); }
QString TAnalogCalWizard::titleLine() const { return m_title ? m_title->text() : QString(); }
QString TAnalogCalWizard::valueText() const { return m_value->text(); }
QString TAnalogCalWizard::valueCaption() const { return m_valuePanel->title(); }
QString TAnalogCalWizard::calibratedText() const { return m_calibrated->text(); }
QWidget *TAnalogCalWizard::valuePanel() const { return m_valuePanel; }
QWidget *TAnalogCalWizard::reviewPanel() const { return m_reviewPanel; }
QWidget *TAnalogCalWizard::calibratedPanel() const { return m_calibratedPanel; }
QString TAnalogCalWizard::introDocument() const { return docPrefix() + QStringLiteral("CalIntro.rtf"); }
qint32 TAnalogCalWizard::heldZero() const { return CountRegister::value(m_zero); }
qint32 TAnalogCalWizard::heldMax() const { return CountRegister::value(m_max); }

void TAnalogCalWizard::showCount(qint32 count)
{
    // leavePage() copies this count into ZERO when page 4 is left and into MAX when page 5 is
    // left.
    m_count = count;
    m_value->setText(QString::number(count));
}

void TAnalogCalWizard::showCalibrated(const QString &text) { m_calibrated->setText(text); }

void TAnalogCalWizard::setValueCaption(bool full)
{
    m_valuePanel->setTitle(QStringLiteral("%1% mA %2 value").arg(full ? 100 : 0).arg(m_output ? QStringLiteral("D/A") : QStringLiteral("A/D")));
}

// Seven decimals: for example, 0.00123456789 shows as "0.0012346". finish() parses this text back,
// so what is shown is what is written to SPAN.
void TAnalogCalWizard::setFactor(double factor) { m_factor->setText(QString::asprintf("%1.7f", factor)); }

bool TAnalogCalWizard::showReview(qint32 defaultZero, qint32 defaultMax, bool badWhenEqual)
{
    // If the review document cannot be loaded, nothing is changed and the caller stays on its
    // page.
    if (!loadPage(docPrefix() + QStringLiteral("CalStep4.rtf")))
        return false;
    m_reviewPanel->show();
    const qint32 zero = heldZero(), max = heldMax();
    // Rejects a MAX that is not above ZERO. For example, a ZERO of 5000 and a MAX of 4000 are both
    // replaced by the defaults.
    if (badWhenEqual ? max - zero <= 0 : zero >= max) {
        messageLine()->showMessage(kDefaultsMessage, true);
        // The defaults go only into the register objects; the device is changed only by finish().
        CountRegister::setValue(m_max, defaultMax);
        CountRegister::setValue(m_zero, defaultZero);
    }
    // The fields are set from the held values after the check, so they show the defaults whenever
    // these replaced the counts.
    m_zeroField->setValue(heldZero());
    m_maxField->setValue(heldMax());
    return true;
}

void TAnalogCalWizard::design()
{
    qint32 zero = 0, max = 0;
    // The derived wizard supplies the counts. Only the fields and the factor change here; ZERO and
    // MAX stay as they are until leaving the review page is refused or finish() runs.
    designValues(zero, max);
    m_zeroField->setValue(zero);
    m_maxField->setValue(max);
    setFactor(factorOf(zero, max));
}


bool TAnalogCalWizard::leavePage(int page)
{
    // `page` is the page being left, and false keeps the wizard on it. Pages 1 to 6 are handled;
    // any other page refuses.
    switch (page) {
    case 1:
        if (!loadPage(docPrefix() + QStringLiteral("CalPrep.rtf")))
            return false;
        messageLine()->clearMessage();
        return true;
    case 2:
        return loadPage(firstStepDocument());
    case 3:
        if (!loadPage(docPrefix() + QStringLiteral("CalStep2.rtf")))
            return false;
        setValueCaption(false);
        m_valuePanel->show();
        enteringPoint(false);
        return true;
    case 4:
        // The count shown at the 0 % point becomes ZERO before the next document loads, so it is
        // kept even when that load fails.
        CountRegister::setValue(m_zero, m_count);
        if (!loadPage(docPrefix() + QStringLiteral("CalStep3.rtf")))
            return false;
        setValueCaption(true);
        enteringPoint(true);
        return true;
    case 5:
        // Likewise the count shown at the 100 % point becomes MAX.
        CountRegister::setValue(m_max, m_count);
        // a review page that cannot be shown keeps this page
        if (!review())
            return false;
        m_valuePanel->hide();
        return true;
    case 6:
        // Commits any text typed but not yet accepted, so value() matches what the user sees.
        m_zeroField->interpretText();
        m_maxField->interpretText();
        // When the derived wizard checks the fields and rejects them, they are stored into ZERO
        // and MAX and the review is shown again. That may swap in the defaults, and the wizard
        // stays on the review page.
        if (checksReview() && !reviewOk(m_zeroField->value(), m_maxField->value())) {
            CountRegister::setValue(m_zero, m_zeroField->value());
            CountRegister::setValue(m_max, m_maxField->value());
            review();
            return false;
        }
        if (!loadPage(docPrefix() + QStringLiteral("CalStep5.rtf")))
            return false;
        m_calibratedPanel->show();
        messageLine()->clearMessage();
        // Marks the calibrated-reading page as the last one; backFrom(7) clears the mark again.
        setLastPage(true);
        m_reviewPanel->hide();
        return true;
    default:
        return false;
    }
}

bool TAnalogCalWizard::backFrom(int page)
{
    // `page` is the page being returned from. Each case restores the document and panels of the
    // page before it, and page 1 or any unknown page refuses.
    switch (page) {
    case 2:
        return loadPage(introDocument());
    case 3:
        return loadPage(docPrefix() + QStringLiteral("CalPrep.rtf"));
    case 4:
        if (!loadPage(firstStepDocument()))
            return false;
        m_valuePanel->hide();
        return true;
    case 5:
        if (!loadPage(docPrefix() + QStringLiteral("CalStep2.rtf")))
            return false;
        setValueCaption(false);
        return true;
    case 6:
        if (!loadPage(docPrefix() + QStringLiteral("CalStep3.rtf")))
            return false;
        setValueCaption(true);
        m_valuePanel->show();
        m_reviewPanel->hide();
        messageLine()->clearMessage();
        return true;
    case 7:
        // The review is rebuilt from the held ZERO and MAX, so the fields show those register
        // values again.
        if (!review())
            return false;
        setLastPage(false);
        m_calibratedPanel->hide();
        return true;
    default:
        return false;
    }
}

bool TAnalogCalWizard::finish()
{
    // The fields are committed and copied into ZERO and MAX, so values typed on the review page
    // are what gets written.
    m_zeroField->interpretText();
    m_maxField->interpretText();
    CountRegister::setValue(m_zero, m_zeroField->value());
    CountRegister::setValue(m_max, m_maxField->value());
    // SPAN must be a TqnSingle. It takes the factor label's text, and a text that cannot be parsed
    // gives 0.
    static_cast<TqnSingle *>(m_span)->SetValue(m_factor->text().toDouble());
    stopKernel();
    // The kernel is started again whether or not the write succeeded. A failed write keeps the
    // calibrated panel shown and returns false.
    const bool written = writeResults({m_zero, m_max, m_span});
    startKernel();
    if (!written)
        return false;
    m_calibratedPanel->hide();
    return true;
}
