// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TFormCalAI.h"

#include "calibration/core/GuidedCalMath.h"
#include "device/TqnInteger.h"
#include "device/TqnSingle.h"

#include <QSpinBox>

// Channel 2 gets its own heading number and its own second argument to buildPanels; any other
// channel gets those of channel 1.
TFormCalAI::TFormCalAI(QWidget *parent)
    : TAnalogCalWizard(QStringLiteral(" Analog Input Calibration Wizard "), false, parent)
{
    setObjectName(QStringLiteral("FormCalAI"));
    buildPanels(QStringLiteral("Calibrating Analog Input #%1").arg(channel()), channel() == 2 ? 60 : 50);
    loadPage(introDocument());
    stopKernel();
    // Every register name is built from this suffix. Channel 2 polls adc_aux and keeps ZERO_aux,
    // MAX_aux and SPAN_aux; any other channel uses the _cmd names.
    const QString suffix = channel() == 2 ? QStringLiteral("aux") : QStringLiteral("cmd");
    m_adc = new TqnInteger(this, 0, TqnRegister::kPolled, QStringLiteral("adc_") + suffix);
    auto direct = [this](TqnRegister *r) {
        r->setParent(this);
        return r;
    };
    setRegisters(direct(new TqnInteger(nullptr, 0, TqnRegister::kDirect, QStringLiteral("ZERO_") + suffix)),
                 direct(new TqnInteger(nullptr, 0, TqnRegister::kDirect, QStringLiteral("MAX_") + suffix)),
                 direct(new TqnSingle(nullptr, 0, TqnRegister::kDirect, QStringLiteral("SPAN_") + suffix)));
    startKernel();
}

TFormCalAI::~TFormCalAI()
{
    stopKernel();
    // The A/D register is deleted with the kernel stopped and its pointer cleared, so the null
    // check in registerNotice drops any notice that still arrives.
    delete m_adc;
    m_adc = nullptr;
    startKernel();
}

QString TFormCalAI::firstStepDocument() const
{
    const QString m = model();
    const QString channel2 = channel() == 2 ? QStringLiteral("AI2") : QStringLiteral("AI");
    // Nemorak II gets the bare name, Nemorak 3 an SP3 prefix and any other model SP1. For example,
    // channel 2 on a Nemorak 3 loads SP3AI2CalStep1.rtf.
    if (m == u"Nemorak II")
        return channel2 + QStringLiteral("CalStep1.rtf");
    if (m == u"Nemorak 3")
        return QStringLiteral("SP3") + channel2 + QStringLiteral("CalStep1.rtf");
    return QStringLiteral("SP1") + channel2 + QStringLiteral("CalStep1.rtf");
}

bool TFormCalAI::review()
{
    if (!showReview(GuidedCalMath::kInputDefaultZero, GuidedCalMath::kInputDefaultMax, true))
        return false;
    // The span is set only when the review is accepted. It is computed from the held zero and max
    // counts, stored in the SPAN register and shown as the factor.
    const double span = GuidedCalMath::inputSpan(heldZero(), heldMax());
    static_cast<TqnSingle *>(m_span)->SetValue(span);
    setFactor(span);
    return true;
}

double TFormCalAI::factorOf(qint32 zero, qint32 max) const { return GuidedCalMath::inputFactor(zero, max); }

void TFormCalAI::designValues(qint32 &zero, qint32 &max) const { GuidedCalMath::inputDesign(model(), zero, max); }

void TFormCalAI::registerNotice(const QString &name, bool, int, TqnRegister *)
{
    if (!m_adc || name != m_adc->Name)
        return;
    showCount(m_adc->Value);
    // The calibrated current is shown only on page 7. It uses the live count, the zero field and
    // the factor text, and factor text that does not parse as a number counts as 0.
    if (page() == 7)
        showCalibrated(QString::asprintf(
            "%1.1f", GuidedCalMath::inputMilliamps(m_adc->Value, zeroField()->value(), factorText().toDouble())));
}
