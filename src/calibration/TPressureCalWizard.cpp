// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TPressureCalWizard.h"

#include "device/DeviceRestore.h"
#include "calibration/TCalMessageLine.h"
#include "calibration/core/GuidedCalMath.h"
#include "device/TqnDeviceDef.h"
#include "device/TqnInteger.h"
#include "device/TqnSingle.h"
#include "device/TqnString.h"
#include "device/TqnWord.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {
// Topic number handed to makeHelpButton for this wizard's help button.
constexpr int kHelpTopic = 90;
constexpr quint16 kManual = 1;
// kValveOpen and kValveShut are written to NORM_DIG_CMD by the valve buttons, and the constructor
// also writes kValveOpen for a two-port calibration.
constexpr quint16 kValveOpen = 9999;
constexpr quint16 kValveShut = 0;
// Unit codes handed to TqnPressConverter; kPsig is also the lowest code unitKnown accepts and the
// code pressureUnitLabel uses when m_unitPpro is null.
constexpr int kPsig = 40;
constexpr int kPsia = 41;

template <typename T>
T *directRegister(QObject *parent, const QString &name)
{
    // Built with tag 0 in direct mode, unlike the polled A/D registers, and only then given a
    // QObject parent, so the register is deleted along with that parent.
    auto *r = new T(nullptr, 0, TqnRegister::kDirect, name);
    r->setParent(parent);
    return r;
}

QDoubleSpinBox *pressureEdit(QWidget *parent, const QString &name)
{
    // Shared editor for the atmospheric and reference pressures: two decimals, a range of plus or
    // minus a million, and no keyboard tracking; readers call interpretText before value() so that
    // text still being typed is taken.
    auto *e = new QDoubleSpinBox(parent);
    e->setObjectName(name);
    e->setDecimals(2);
    e->setRange(-1.0e6, 1.0e6);
    e->setKeyboardTracking(false);
    return e;
}

QSpinBox *countEdit(QWidget *parent, const QString &name)
{
    // The range covers both signed and unsigned 16-bit counts, from -32768 to 65535, so either
    // kind of count register fits.
    auto *e = new QSpinBox(parent);
    e->setObjectName(name);
    e->setRange(-32768, 65535);
    return e;
}
} // namespace

// buildPanels runs first because the register setup below writes into m_atmosUnit, m_pproUnit,
// m_calibratedUnit and each port's dateLabel, which it creates. Each entry of ports becomes one
// Port, and twoPort() is true when there is more than one.
TPressureCalWizard::TPressureCalWizard(const QList<int> &ports, QWidget *parent)
    : TGuidedCalibrationWizard(QStringLiteral(" Process Pressure Transducer Calibration Wizard "), parent)
{
    for (int n : ports) {
        Port p;
        p.number = n;
        m_ports << p;
    }
    buildPanels();
    loadPage(introDocument());

    // The kernel is stopped while direct registers are read and written and restarted at the end,
    // the same pattern as in writeValve, the destructor and finish.
    stopKernel();
    m_modeBase = directRegister<TqnWord>(this, QStringLiteral("MODE_BASE"));
    m_modeBase->Read();
    // The previous mode is kept so the destructor can restore it, and the device is then held in
    // kManual for the wizard's lifetime.
    m_savedMode = m_modeBase->Value;
    m_modeBase->SetValue(kManual);
    m_modeBase->Write();
    m_normDigCmd = directRegister<TqnWord>(this, QStringLiteral("NORM_DIG_CMD"));
    // Only a two-port calibration saves the valve command and forces it open; a single port leaves
    // the command to the valve buttons, so the destructor restores it only in the two-port case.
    if (twoPort()) {
        m_normDigCmd->Read();
        m_savedCommand = m_normDigCmd->Value;
        m_normDigCmd->SetValue(kValveOpen);
        m_normDigCmd->Write();
    }
    m_atmos = directRegister<TqnSingle>(this, QStringLiteral("P_ATMOS"));
    m_unitPatmos = directRegister<TqnWord>(this, QStringLiteral("UNIT_Patmos"));
    m_unitPpro = directRegister<TqnWord>(this, QStringLiteral("UNIT_Ppro"));
    m_unitPatmos->Read();
    m_unitPpro->Read();
    // UNIT_Patmos's code gives the atmosphere label, with "psi a" passed as the default text.
    m_atmosUnit->setText(TqnDeviceDef::UnitLabel(QStringLiteral("PATMOS"), m_unitPatmos->Value, QStringLiteral("psi a")));
    const QString ppro = pressureUnitLabel();
    m_pproUnit->setText(ppro);
    m_calibratedUnit->setText(ppro);
    for (Port &p : m_ports) {
        const QString n = QString::number(p.number);
        // The A/D register is polled with the port number as its tag, which registerNotice matches
        // to find the port whose labels to refresh; the destructor deletes it explicitly.
        p.adc = new TqnInteger(this, static_cast<qint16>(p.number), TqnRegister::kPolled, QStringLiteral("adc_P") + n);
        p.zero = directRegister<TqnInteger>(this, QStringLiteral("ZERO_P") + n);
        p.max = directRegister<TqnInteger>(this, QStringLiteral("MAX_P") + n);
        p.span = directRegister<TqnSingle>(this, QStringLiteral("SPAN_P") + n);
        p.date = directRegister<TqnString>(this, QStringLiteral("P%1_CAL_DATE").arg(n));
        p.date->Read();
        p.dateLabel->setText(p.date->Value);
    }
    // The stored atmosphere becomes the starting m_atmosPsia, so convert works before the user
    // enters one; zero, max and span are read so the suggestion and the review start from the
    // present constants.
    m_atmos->Read();
    m_atmosPsia = m_atmos->Value;
    for (Port &p : m_ports) {
        p.zero->Read();
        p.max->Read();
        p.span->Read();
    }
    startKernel();
}

TPressureCalWizard::~TPressureCalWizard()
{
    // Restores in the reverse order of the constructor: the valve command first (two-port only),
    // then the mode, each through DeviceRestore::write with a description naming this wizard.
    stopKernel();
    if (twoPort()) {
        m_normDigCmd->SetValue(m_savedCommand);
        DeviceRestore::write(m_normDigCmd, QStringLiteral("the calibration ") + objectName());
    }
    m_modeBase->SetValue(m_savedMode);
    DeviceRestore::write(m_modeBase, QStringLiteral("the calibration ") + objectName());
    // The polled A/D registers are deleted before the kernel restarts, and their pointers are
    // nulled.
    for (Port &p : m_ports) {
        delete p.adc;
        p.adc = nullptr;
    }
    startKernel();
}

void TPressureCalWizard::buildPanels()
{
    auto *panels = new QVBoxLayout;
    // The panels go just before the last item of the base class's body layout.
    body()->insertLayout(body()->count() - 1, panels);

    // last calibration dates
    auto *dates = new QHBoxLayout;
    // One caption and date label per port: a single port gets a generic caption, and two ports get
    // captions naming P1 or P2.
    for (Port &p : m_ports) {
        QString caption = QStringLiteral("Last calibrated on");
        if (twoPort())
            caption = p.number == 1 ? QStringLiteral("P1 last calibrated") : QStringLiteral("P2 last calibrated ");
        dates->addWidget(new QLabel(caption, this));
        p.dateLabel = new QLabel(this);
        p.dateLabel->setObjectName(QStringLiteral("DateP%1").arg(p.number));
        dates->addWidget(p.dateLabel);
    }
    dates->addStretch();
    panels->addLayout(dates);

    m_atmosPanel = new QWidget(this);
    m_atmosPanel->setObjectName(QStringLiteral("AtmosPanel"));
    auto *atmos = new QHBoxLayout(m_atmosPanel);
    atmos->addWidget(new QLabel(QStringLiteral("Atmospheric pressure"), m_atmosPanel));
    m_atmosField = pressureEdit(m_atmosPanel, QStringLiteral("AtmosField"));
    atmos->addWidget(m_atmosField);
    m_atmosUnit = new QLabel(m_atmosPanel);
    m_atmosUnit->setObjectName(QStringLiteral("AtmosUnit"));
    atmos->addWidget(m_atmosUnit);
    atmos->addStretch();
    panels->addWidget(m_atmosPanel);

    m_valvePanel = new QWidget(this);
    m_valvePanel->setObjectName(QStringLiteral("ValvePanel"));
    auto *valve = new QHBoxLayout(m_valvePanel);
    auto *open = new QPushButton(QStringLiteral("Open valve"), m_valvePanel);
    open->setObjectName(QStringLiteral("OpenValveButton"));
    auto *shut = new QPushButton(QStringLiteral("Shut valve"), m_valvePanel);
    shut->setObjectName(QStringLiteral("ShutValveButton"));
    valve->addWidget(open);
    valve->addWidget(shut);
    valve->addStretch();
    // Each button writes its value straight to NORM_DIG_CMD through writeValve and reports the new
    // state on the message line.
    connect(open, &QPushButton::clicked, this, [this] { writeValve(kValveOpen, QStringLiteral("Valve open")); });
    connect(shut, &QPushButton::clicked, this, [this] { writeValve(kValveShut, QStringLiteral("Valve closed")); });
    panels->addWidget(m_valvePanel);

    m_adPanel = new QGroupBox(this);
    m_adPanel->setObjectName(QStringLiteral("AdPanel"));
    auto *ad = new QGridLayout(m_adPanel);
    int row = 0;
    // One A/D row per port, then the reference row; row keeps counting so the reference field
    // lands below the last port.
    for (Port &p : m_ports) {
        ad->addWidget(new QLabel(twoPort() ? QStringLiteral("P%1 A/D value").arg(p.number) : QStringLiteral("A/D value"),
                                 m_adPanel), row, 0);
        p.ad = new QLabel(m_adPanel);
        p.ad->setObjectName(QStringLiteral("AdValueP%1").arg(p.number));
        ad->addWidget(p.ad, row++, 1);
    }
    ad->addWidget(new QLabel(twoPort() ? QStringLiteral("Reference pressure") : QStringLiteral("Reference pressures"),
                             m_adPanel), row, 0);
    m_reference = pressureEdit(m_adPanel, QStringLiteral("ReferenceField"));
    ad->addWidget(m_reference, row, 1);
    m_pproUnit = new QLabel(m_adPanel);
    m_pproUnit->setObjectName(QStringLiteral("PproUnit"));
    ad->addWidget(m_pproUnit, row, 2);
    panels->addWidget(m_adPanel);

    m_reviewPanel = new QWidget(this);
    m_reviewPanel->setObjectName(QStringLiteral("ReviewPanel"));
    auto *review = new QGridLayout(m_reviewPanel);
    const QStringList heads = {QStringLiteral("Factor"), QStringLiteral("Minimum"), QStringLiteral("Low"), QStringLiteral("High")};
    for (int c = 0; c < heads.size(); ++c)
        review->addWidget(new QLabel(heads[c], m_reviewPanel), 0, c + 1);
    row = 1;
    // Row 0 holds the headings from column 1 on, and each port takes a row with its name in column
    // 0; Minimum and High are editable spin boxes, while Factor and Low are labels.
    for (Port &p : m_ports) {
        const QString n = QString::number(p.number);
        review->addWidget(new QLabel(QStringLiteral("P") + n, m_reviewPanel), row, 0);
        p.factorLabel = new QLabel(m_reviewPanel);
        p.factorLabel->setObjectName(QStringLiteral("FactorP") + n);
        p.minimum = countEdit(m_reviewPanel, QStringLiteral("MinimumP") + n);
        p.low = new QLabel(m_reviewPanel);
        p.low->setObjectName(QStringLiteral("LowP") + n);
        p.high = countEdit(m_reviewPanel, QStringLiteral("HighP") + n);
        review->addWidget(p.factorLabel, row, 1);
        review->addWidget(p.minimum, row, 2);
        review->addWidget(p.low, row, 3);
        review->addWidget(p.high, row, 4);
        ++row;
    }
    panels->addWidget(m_reviewPanel);

    m_calibratedPanel = new QGroupBox(QStringLiteral("Calibrated readings"), this);
    m_calibratedPanel->setObjectName(QStringLiteral("CalibratedPanel"));
    auto *cal = new QHBoxLayout(m_calibratedPanel);
    // Port captions appear only for two ports, and the single unit label follows all the readings.
    for (Port &p : m_ports) {
        if (twoPort())
            cal->addWidget(new QLabel(QStringLiteral("P%1").arg(p.number), m_calibratedPanel));
        p.calibrated = new QLabel(m_calibratedPanel);
        p.calibrated->setObjectName(QStringLiteral("CalibratedP%1").arg(p.number));
        cal->addWidget(p.calibrated);
    }
    m_calibratedUnit = new QLabel(m_calibratedPanel);
    cal->addWidget(m_calibratedUnit);
    cal->addStretch();
    panels->addWidget(m_calibratedPanel);

    auto *help = new QHBoxLayout;
    help->addStretch();
    help->addWidget(makeHelpButton(kHelpTopic));
    panels->addLayout(help);

    // All five panels start hidden, and the page handlers show the ones their page needs.
    skipButton()->setToolTip(QStringLiteral("Skip this step"));
    m_atmosPanel->hide();
    m_valvePanel->hide();
    m_adPanel->hide();
    m_reviewPanel->hide();
    m_calibratedPanel->hide();
}

// Linear search by port number; it returns nullptr for a number not given to the constructor,
// which the accessors below turn into nullptr or an empty string.
const TPressureCalWizard::Port *TPressureCalWizard::port(int number) const
{
    for (const Port &p : m_ports)
        if (p.number == number)
            return &p;
    return nullptr;
}

QSpinBox *TPressureCalWizard::minimumField(int n) const { return port(n) ? port(n)->minimum : nullptr; }
QSpinBox *TPressureCalWizard::highField(int n) const { return port(n) ? port(n)->high : nullptr; }
QString TPressureCalWizard::factorText(int n) const { return port(n) ? port(n)->factorLabel->text() : QString(); }
QString TPressureCalWizard::lowText(int n) const { return port(n) ? port(n)->low->text() : QString(); }
QString TPressureCalWizard::adText(int n) const { return port(n) ? port(n)->ad->text() : QString(); }
QString TPressureCalWizard::calibratedText(int n) const { return port(n) ? port(n)->calibrated->text() : QString(); }
QString TPressureCalWizard::dateText(int n) const { return port(n) ? port(n)->dateLabel->text() : QString(); }

QString TPressureCalWizard::pressureUnitLabel() const
{
    // While m_unitPpro is still null the psig code is used, labelled "psig" by default.
    return TqnDeviceDef::UnitLabel(QStringLiteral("PPRO"), m_unitPpro ? m_unitPpro->Value : kPsig, QStringLiteral("psig"));
}

QString TPressureCalWizard::introDocument() const { return QStringLiteral("PPCalIntro.rtf"); }

void TPressureCalWizard::writeValve(quint16 value, const QString &message)
{
    // The kernel is paused around the direct write, as in the constructor.
    stopKernel();
    m_normDigCmd->SetValue(value);
    m_normDigCmd->Write();
    startKernel();
    messageLine()->showMessage(message, false);
}

// Accepts codes from kPsig up to last inclusive; with last 44, code 45 is rejected with an error
// naming the register, and the caller then stays on its page.
bool TPressureCalWizard::unitKnown(int code, int last, const QString &registerName)
{
    // A unit code the converter does not know would leave its previous result in the field,
    // shown as if it were the reading.
    if (code >= kPsig && code <= last)
        return true;
    messageLine()->showMessage(QStringLiteral("Unknown pressure unit code %1 in \"%2\".").arg(code).arg(registerName), true);
    return false;
}

float TPressureCalWizard::convert(float value, int unitIn, int unitOut)
{
    // The atmosphere is reset from m_atmosPsia on every call because toAtmosPage and toValvePage
    // leave the shared converter with other atmosphere units and values.
    m_converter.AtmosUnitIn = kPsig;
    m_converter.SetAtmosphere(static_cast<float>(m_atmosPsia));
    m_converter.UnitIn = static_cast<quint16>(unitIn);
    m_converter.UnitOut = static_cast<quint16>(unitOut);
    m_converter.Convert(value);
    return m_converter.Result;
}

double TPressureCalWizard::referencePsia()
{
    // interpretText commits any pending text, then the reference is converted from the UNIT_Ppro
    // unit to psia.
    m_reference->interpretText();
    return convert(static_cast<float>(m_reference->value()), m_unitPpro->Value, kPsia);
}

bool TPressureCalWizard::toAtmosPage()
{
    // The unit is checked before the page loads, so an unknown code leaves the wizard where it
    // was.
    if (!unitKnown(m_unitPatmos->Value, 44, QStringLiteral("UNIT_Patmos")))
        return false;
    if (!loadPage(QStringLiteral("PPCalStep1.rtf")))
        return false;
    // The stored atmosphere goes in and comes out through AtmosOut in the UNIT_Patmos unit, which
    // fills the field.
    m_converter.AtmosUnitIn = kPsig;
    m_converter.AtmosUnitOut = m_unitPatmos->Value;
    m_converter.SetAtmosphere(static_cast<float>(m_atmos->Value));
    m_atmosField->setValue(m_converter.AtmosOut);
    m_atmosPanel->show();
    return true;
}

bool TPressureCalWizard::toValvePage()
{
    m_atmosPanel->hide();
    if (!loadPage(QStringLiteral("PPCalStep2.rtf")))
        return false;
    // The reverse of toAtmosPage: the field's value, in the UNIT_Patmos unit, is converted back
    // and kept as m_atmosPsia for every later conversion and for finish.
    m_atmosField->interpretText();
    m_converter.AtmosUnitIn = m_unitPatmos->Value;
    m_converter.AtmosUnitOut = kPsig;
    m_converter.SetAtmosphere(static_cast<float>(m_atmosField->value()));
    m_atmosPsia = m_converter.AtmosOut;
    // The valve buttons are offered only for a single port, because two ports have had the valve
    // held open since construction.
    m_valvePanel->setVisible(!twoPort());
    skipButton()->setEnabled(true);
    return true;
}

bool TPressureCalWizard::toReferencePage()
{
    if (!unitKnown(m_unitPpro->Value, 47, QStringLiteral("UNIT_Ppro")))
        return false;
    m_valvePanel->hide();
    if (!loadPage(QStringLiteral("PPCalStep3.rtf")))
        return false;
    // the gauge reading expected with the transducer open to the atmosphere
    m_reference->setValue(convert(static_cast<float>(m_atmosPsia), kPsia, m_unitPpro->Value));
    m_adPanel->show();
    skipButton()->setEnabled(true);
    return true;
}

// capture is true from Next and false from Skip: Next copies each port's live A/D count into its
// zero register, while Skip keeps the stored zero.
bool TPressureCalWizard::toHighPage(bool capture)
{
    if (!loadPage(QStringLiteral("PPCalStep4.rtf")))
        return false;
    if (capture)
        for (Port &p : m_ports)
            p.zero->SetValue(p.adc->Value);
    // The low reference is taken in psia before the field is overwritten with the suggestion
    // below.
    m_lowPsia = referencePsia();
    // the pressure the present constants give at the high count, as a suggestion
    const Port &first = m_ports.first();
    // The suggestion uses the first port only. Example: max 3000, zero 1000 and span 0.05 give
    // (3000 - 1000) * 0.05 = 100 psig, shown in the UNIT_Ppro unit.
    const double psig = (first.max->Value - first.zero->Value) * first.span->Value;
    m_reference->setValue(convert(static_cast<float>(psig), kPsig, m_unitPpro->Value));
    skipButton()->setEnabled(true);
    return true;
}

bool TPressureCalWizard::toReviewPage(bool capture)
{
    m_adPanel->hide();
    // The high value is kept as entered so that Back from the review page can put it back in the
    // field.
    m_reference->interpretText();
    m_highEntered = m_reference->value();
    // As with the low point, Next captures the live A/D counts, here into max, while Skip keeps
    // the stored max.
    if (capture)
        for (Port &p : m_ports)
            p.max->SetValue(p.adc->Value);
    m_highPsia = referencePsia();
    if (!loadPage(QStringLiteral("PPCalStep5.rtf")))
        return false;
    QString message;
    bool blink = false;
    for (Port &p : m_ports) {
        // computePressure works from both counts and the low, high and atmospheric pressures in
        // psia; when it reports defaults, its max, zero and factor replace the register values.
        const GuidedCalMath::PressurePoint r = GuidedCalMath::computePressure(
            model(), p.number, p.zero->Value, p.max->Value, m_lowPsia, m_highPsia, m_atmosPsia);
        if (r.defaults) {
            p.max->SetValue(r.max);
            p.zero->SetValue(r.zero);
            p.span->SetValue(r.factor);
        }
        p.factor = r.factor;
        // Messages from the ports are joined with two spaces and shown once, as an error, after
        // the loop.
        if (!r.message.isEmpty()) {
            message = message.isEmpty() ? r.message : message + QStringLiteral("  ") + r.message;
            blink = true;
        }
        // Low shows the zero register as it now stands, Minimum the zero from computePressure, and
        // High the max register.
        p.low->setText(QString::number(p.zero->Value));
        p.minimum->setValue(r.zero);
        p.high->setValue(p.max->Value);
        p.factorLabel->setText(QString::asprintf("%1.7f", p.factor));
    }
    if (blink)
        messageLine()->showMessage(message, true);
    m_reviewPanel->show();
    return true;
}

void TPressureCalWizard::applyReview()
{
    // The reviewed spin box values become the zero and max registers, and the span is recomputed
    // from them with the high reference and atmosphere in psia, so edits made on the review page
    // change the span too.
    for (Port &p : m_ports) {
        p.minimum->interpretText();
        p.high->interpretText();
        p.zero->SetValue(p.minimum->value());
        p.max->SetValue(p.high->value());
        p.span->SetValue(GuidedCalMath::pressureSpan(m_highPsia, m_atmosPsia, p.zero->Value, p.max->Value));
    }
}

// page is the page being left; each case prepares the next page's document and panels, and a false
// return keeps the wizard on the current page.
bool TPressureCalWizard::leavePage(int page)
{
    skipButton()->setEnabled(false);
    switch (page) {
    case 1:
        if (!loadPage(QStringLiteral("PPCalPrep.rtf")))
            return false;
        messageLine()->clearMessage();
        return true;
    case 2:
        return toAtmosPage();
    case 3:
        return toValvePage();
    case 4:
        return toReferencePage();
    case 5:
        return toHighPage(true);
    case 6:
        return toReviewPage(true);
    case 7: {
        bool ok = true;
        // ok short-circuits, so once one port fails reviewOk the next port is not checked,
        // although its text is still interpreted.
        for (Port &p : m_ports) {
            p.minimum->interpretText();
            p.high->interpretText();
            ok = ok && reviewOk(p.minimum->value(), p.high->value());
        }
        // When the check fails, the review page is built again and the wizard stays on it.
        if (!ok) {
            toReviewPage(true);
            return false;
        }
        m_reviewPanel->hide();
        applyReview();
        if (!loadPage(QStringLiteral("PPCalStep6.rtf")))
            return false;
        m_calibratedPanel->show();
        // applyReview has run before the final page, so the calibrated readings that
        // registerNotice shows on page 8 use the reviewed constants.
        setLastPage(true);
        return true;
    }
    default:
        return false;
    }
}

// Only pages 5 and 6 differ when skipped: they run their step without capturing A/D counts, and
// any other page behaves as Next.
bool TPressureCalWizard::skipPage(int page)
{
    skipButton()->setEnabled(false);
    switch (page) {
    case 5:
        return toHighPage(false);
    case 6:
        return toReviewPage(false);
    default:
        return leavePage(page);
    }
}

// page is the page being left on the way back; each case hides the panels of that page and
// rebuilds the earlier one, reusing the forward handlers where they fit.
bool TPressureCalWizard::backFrom(int page)
{
    skipButton()->setEnabled(false);
    switch (page) {
    case 2:
        return loadPage(introDocument());
    case 3:
        m_atmosPanel->hide();
        return loadPage(QStringLiteral("PPCalPrep.rtf"));
    case 4:
        m_atmosPanel->show();
        if (!toAtmosPage())
            return false;
        m_valvePanel->hide();
        return true;
    case 5:
        m_valvePanel->setVisible(!twoPort());
        if (!toValvePage())
            return false;
        m_adPanel->hide();
        return true;
    case 6:
        if (!toReferencePage())
            return false;
        messageLine()->clearMessage();
        return true;
    // Going back to the high-pressure page restores the value entered there, kept in
    // m_highEntered, rather than the suggestion toHighPage would compute.
    case 7:
        m_reviewPanel->hide();
        m_adPanel->show();
        if (!loadPage(QStringLiteral("PPCalStep4.rtf")))
            return false;
        m_reference->setValue(m_highEntered);
        return true;
    // Leaving the final page backwards rebuilds the review through toReviewPage with capture on.
    case 8:
        m_reviewPanel->show();
        m_calibratedPanel->hide();
        setLastPage(false);
        messageLine()->clearMessage();
        return toReviewPage(true);
    default:
        return false;
    }
}

bool TPressureCalWizard::finish()
{
    // applyReview is repeated so the registers match the review fields at the moment of writing,
    // and the stored atmosphere is replaced with the one entered.
    applyReview();
    stopKernel();
    const QString date = calibrationDate();
    m_atmos->SetValue(m_atmosPsia);
    QList<TqnRegister *> constants;
    QList<const Port *> ports;
    // Two ports write P1 zero, P2 zero, P2 max and P1 max, then both spans and the atmosphere; a
    // single port writes zero, max, span and atmosphere.
    if (twoPort()) {
        const Port &p1 = *port(1);
        const Port &p2 = *port(2);
        constants = {p1.zero, p2.zero, p2.max, p1.max, p1.span, p2.span, m_atmos};
        ports = {&p1, &p2};
    } else {
        const Port &p = m_ports.first();
        constants = {p.zero, p.max, p.span, m_atmos};
        ports = {&p};
    }
    // the dates are written only once every constant has been taken
    bool written = writeResults(constants);
    // Date labels change only when both writes succeed; the kernel restarts on every path before
    // returning, and a failed write keeps the calibrated panel visible.
    if (written) {
        QList<TqnRegister *> dates;
        for (const Port *p : ports) {
            p->date->SetValue(date);
            dates << p->date;
        }
        written = writeResults(dates);
        if (written) {
            for (const Port *p : ports)
                p->dateLabel->setText(date);
        }
    }
    startKernel();
    if (!written)
        return false;
    m_calibratedPanel->hide();
    return true;
}

void TPressureCalWizard::registerNotice(const QString &, bool, int tag, TqnRegister *)
{
    // tag is the port number given to the polled A/D register, so only that port's labels change.
    for (Port &p : m_ports) {
        if (p.number != tag)
            continue;
        p.ad->setText(QString::number(p.adc->Value));
        // The calibrated reading is computed only on page 8. Example: count 2000, zero 1000 and
        // span 0.05 give 50 psig, which is then converted to the UNIT_Ppro unit and shown with two
        // decimals.
        if (page() == 8) {
            const double psig = (p.adc->Value - p.zero->Value) * p.span->Value;
            p.calibrated->setText(QString::asprintf("%1.2f", convert(static_cast<float>(psig), kPsig, m_unitPpro->Value)));
        }
    }
}
