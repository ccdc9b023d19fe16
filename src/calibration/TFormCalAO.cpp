// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TFormCalAO.h"

#include "device/DeviceRestore.h"
#include "calibration/core/GuidedCalMath.h"
#include "device/TqnSingle.h"
#include "device/TqnWord.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

TFormCalAO::TFormCalAO(QWidget *parent)
    : TAnalogCalWizard(QStringLiteral(" Analog Output Calibration Wizard "), true, parent)
{
    setObjectName(QStringLiteral("FormCalAO"));
    // The model's D/A full scale bounds the slider range, the preset points and the clamp on the
    // first reading.
    m_fullScale = GuidedCalMath::outputFullScale(model());
    auto *output = new QGridLayout;
    output->addWidget(new QLabel(QStringLiteral("Signal output"), this), 0, 0);
    m_signal = new QLabel(this);
    m_signal->setObjectName(QStringLiteral("SignalOutput"));
    output->addWidget(m_signal, 0, 1);
    output->addWidget(new QLabel(QStringLiteral("Design reading"), this), 0, 2);
    m_designReading = new QLabel(this);
    m_designReading->setObjectName(QStringLiteral("DesignReading"));
    output->addWidget(m_designReading, 0, 3);
    output->addWidget(new QLabel(QStringLiteral("mA"), this), 0, 4);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("OutputSlider"));
    m_slider->setRange(0, m_fullScale);
    output->addWidget(m_slider, 1, 0, 1, 5);
    body()->insertLayout(body()->count() - 1, output);
    buildPanels(QStringLiteral("Calibrating Analog Output #%1").arg(channel()), channel() == 2 ? 30 : 20);
    loadPage(introDocument());

    // MODE_BASE is read and written directly with the kernel stopped. Its old value is kept in
    // m_savedMode so the destructor can restore it, and then 0 is written.
    stopKernel();
    m_modeBase = new TqnWord(nullptr, 0, TqnRegister::kDirect, QStringLiteral("MODE_BASE"));
    m_modeBase->setParent(this);
    m_modeBase->Read();
    m_savedMode = m_modeBase->Value;
    m_modeBase->SetValue(0);
    m_modeBase->Write();
    const QString dac = QStringLiteral("dac_chan%1").arg(channel());
    // A one-off direct read of the output register places the slider where the device already is.
    // A value above full scale starts the slider at full scale.
    TqnWord first(nullptr, 0, TqnRegister::kDirect, dac);
    first.Read();
    // Two registers share the D/A name. Tag 0 takes the slider position as a queued write, and tag
    // 1 polls the read-back that registerNotice displays.
    m_outWrite = new TqnWord(this, 0, TqnRegister::kQueuedWrite, dac);
    m_outRead = new TqnWord(this, 1, TqnRegister::kPolled, dac);
    m_slider->setValue(std::min<int>(first.Value, m_fullScale));
    // Moving the slider only sets the value of the queued-write register. The guard skips this
    // once the destructor has deleted that register.
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        if (m_outWrite)
            m_outWrite->SetValue(static_cast<quint16>(position));
    });
    const QString n = QString::number(channel());
    auto direct = [this](TqnRegister *r) {
        r->setParent(this);
        return r;
    };
    setRegisters(direct(new TqnWord(nullptr, 0, TqnRegister::kDirect, QStringLiteral("ZERO_dac") + n)),
                 direct(new TqnWord(nullptr, 0, TqnRegister::kDirect, QStringLiteral("MAX_dac") + n)),
                 direct(new TqnSingle(nullptr, 0, TqnRegister::kDirect, QStringLiteral("SPAN_dac") + n)));
    startKernel();
}

TFormCalAO::~TFormCalAO()
{
    // With the kernel stopped, the calibration and D/A registers are deleted and cleared first.
    // Then the saved MODE_BASE is set back and written through DeviceRestore before the kernel
    // restarts.
    stopKernel();
    delete m_span;
    delete m_max;
    delete m_zero;
    m_span = m_max = m_zero = nullptr;
    delete m_outWrite;
    m_outWrite = nullptr;
    delete m_outRead;
    m_outRead = nullptr;
    m_modeBase->SetValue(m_savedMode);
    DeviceRestore::write(m_modeBase, QStringLiteral("the calibration ") + objectName());
    startKernel();
}

QString TFormCalAO::signalText() const { return m_signal->text(); }
QString TFormCalAO::designReadingText() const { return m_designReading->text(); }

QString TFormCalAO::firstStepDocument() const
{
    const QString m = model();
    // Channel 1 has no Nemorak II variant. On channel 2, any model other than Nemorak II and
    // Nemorak 3 falls back to SP1AOCalStep1.rtf.
    if (channel() == 1)
        return m == u"Nemorak 3" ? QStringLiteral("SP3AOCalStep1.rtf") : QStringLiteral("AOCalStep1.rtf");
    if (m == u"Nemorak II")
        return QStringLiteral("AO2CalStep1.rtf");
    return m == u"Nemorak 3" ? QStringLiteral("SP3AO2CalStep1.rtf") : QStringLiteral("SP1AOCalStep1.rtf");
}

void TFormCalAO::enteringPoint(bool full)
{
    qint32 zero = 0, max = 0;
    GuidedCalMath::outputDesign(m_fullScale, zero, max);
    // Entering the full point moves the slider to the design max, otherwise to the design zero,
    // never beyond full scale. The slider's change signal then sets the output value.
    m_slider->setValue(std::min(full ? max : zero, m_fullScale));
}

bool TFormCalAO::review()
{
    qint32 zero = 0, max = 0;
    GuidedCalMath::outputDesign(m_fullScale, zero, max);
    // The design points serve as the review defaults, and the span is set only if the review is
    // accepted.
    if (!showReview(zero, max, false))
        return false;
    const double span = GuidedCalMath::outputSpan(heldZero(), heldMax());
    static_cast<TqnSingle *>(m_span)->SetValue(span);
    setFactor(span);
    return true;
}

// This uses outputSpan just as review does, so the factor for a pair of counts equals the span
// stored for that pair.
double TFormCalAO::factorOf(qint32 zero, qint32 max) const { return GuidedCalMath::outputSpan(zero, max); }

void TFormCalAO::designValues(qint32 &zero, qint32 &max) const
{
    // "Nemorak II" and "Nemorak 3" drive 16 bits; the others by their own full scale
    GuidedCalMath::outputDesign(m_fullScale, zero, max);
}

void TFormCalAO::registerNotice(const QString &, bool, int tag, TqnRegister *)
{
    // Only the tag 1 read-back register updates the display. Tag 0 notices, and any notices after
    // deletion, are dropped.
    if (tag != 1 || !m_outRead)
        return;
    const qint32 n = m_outRead->Value;
    m_signal->setText(QString::number(n));
    showCount(n);
    // Each read-back is shown raw, as the design current for the model's full scale, and, on page
    // 7 only, as the current calibrated by the held zero and max.
    m_designReading->setText(QString::asprintf("%1.2f", GuidedCalMath::outputDesignMilliamps(model(), n, m_fullScale)));
    if (page() == 7)
        showCalibrated(QString::asprintf("%1.2f", GuidedCalMath::outputMilliamps(n, heldZero(), heldMax())));
}
