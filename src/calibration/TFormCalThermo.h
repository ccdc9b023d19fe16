// SPDX-License-Identifier: GPL-2.0-or-later
// The process temperature input calibration ("FormCalThermo"). The device reads deg F as
// (count - MIN_Tpro) * SPAN_Tpro + OFFSET_Tpro; the user applies a low and a high reference
// temperature, enters them in the configured unit, and the wizard takes the low one as the
// offset, computes the span, shows both counts for review and writes them at "Finish". The
// operating mode is not changed.
#pragma once

#include "calibration/TGuidedCalibrationWizard.h"
#include "calibration/core/TqnTempConverter.h"

class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class TqnSingle;
class TqnString;
class TqnWord;

class TFormCalThermo : public TGuidedCalibrationWizard
{
    Q_OBJECT
public:
    explicit TFormCalThermo(QWidget *parent = nullptr);
    ~TFormCalThermo() override;

    QDoubleSpinBox *referenceField() const { return m_reference; }
    QSpinBox *lowField() const { return m_low; }
    QSpinBox *highField() const { return m_high; }
    QString factorText() const;
    QString adText() const;
    QString calibratedText() const;
    QWidget *adPanel() const;
    QWidget *reviewPanel() const;
    QWidget *calibratedPanel() const;
    QWidget *datePanel() const { return m_datePanel; }

protected:
    void registerNotice(const QString &name, bool success, int tag, TqnRegister *reg) override;
    bool leavePage(int page) override;
    bool backFrom(int page) override;
    bool finish() override;
    QString introDocument() const override { return m_intro; }

private:
    float toF(double value);
    double fromF(double fahrenheit);
    bool review();
    void refreshFactor();
    /// MIN_Tpro, MAX_Tpro and SPAN_Tpro from the review fields.
    void takeReview();

    QString m_intro;
    QString m_firstStep;
    bool m_hasDate = false;
    double m_highF = 0;
    TqnTempConverter m_converter;
    TqnWord *m_unit = nullptr;
    TqnWord *m_adc = nullptr;
    TqnWord *m_min = nullptr;
    TqnWord *m_max = nullptr;
    TqnSingle *m_span = nullptr;
    TqnSingle *m_offset = nullptr;
    TqnString *m_date = nullptr;

    QWidget *m_datePanel = nullptr;
    QLabel *m_dateLabel = nullptr;
    QGroupBox *m_adPanel = nullptr;
    QLabel *m_ad = nullptr;
    QDoubleSpinBox *m_reference = nullptr;
    QGroupBox *m_reviewPanel = nullptr;
    QLabel *m_factor = nullptr;
    QSpinBox *m_low = nullptr;
    QSpinBox *m_high = nullptr;
    QGroupBox *m_calibratedPanel = nullptr;
    QLabel *m_calibrated = nullptr;
};
