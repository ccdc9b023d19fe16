// SPDX-License-Identifier: GPL-2.0-or-later
// The page flow the analog input and analog output calibrations share: introduction,
// preparation, the channel's first step, the 0 % (4 mA) point, the 100 % (20 mA) point, the
// review of the two counts with their factor and a "Design" choice, and the calibrated
// reading; "Finish" writes ZERO, MAX and SPAN of the channel. The channel (1 or 2) comes from
// the calibration screen's ACalType.
#pragma once

#include "calibration/TGuidedCalibrationWizard.h"

class QGroupBox;
class QLabel;
class QSpinBox;
class TqnRegister;

class TAnalogCalWizard : public TGuidedCalibrationWizard
{
    Q_OBJECT
public:
    TAnalogCalWizard(const QString &heading, bool output, QWidget *parent);

    int channel() const { return m_channel; }
    QSpinBox *zeroField() const { return m_zeroField; }
    QSpinBox *maxField() const { return m_maxField; }
    QString factorText() const;
    QString valueText() const;
    QString valueCaption() const;
    QString calibratedText() const;
    QString titleLine() const;
    QWidget *valuePanel() const;
    QWidget *reviewPanel() const;
    QWidget *calibratedPanel() const;
    /// The calibration screen's channel (ACalType of the nearest parent that has one; 1 if none).
    static int channelOf(QWidget *parent);

protected:
    bool leavePage(int page) override;
    bool backFrom(int page) override;
    bool finish() override;
    QString introDocument() const override;

    /// Adds the title line and the panels to the body (the output wizard puts its slider above
    /// them first).
    void buildPanels(const QString &titleLine, int helpTopic);
    void setRegisters(TqnRegister *zero, TqnRegister *max, TqnRegister *span);
    /// The value panel's count (the live reading or the output's read-back).
    void showCount(qint32 count);
    qint32 shownCount() const { return m_count; }
    void showCalibrated(const QString &text);
    qint32 heldZero() const;
    qint32 heldMax() const;

    virtual QString firstStepDocument() const = 0;
    virtual bool review() = 0;
    virtual double factorOf(qint32 zero, qint32 max) const = 0;
    virtual void designValues(qint32 &zero, qint32 &max) const = 0;
    /// Whether "Next" on the review page checks the two fields.
    virtual bool checksReview() const = 0;
    /// Page 3 -> 4 and 4 -> 5 hooks (the output wizard presets its slider).
    virtual void enteringPoint(bool full) { Q_UNUSED(full) }

    /// The review from ZERO and MAX (the message and defaults when MAX is not above ZERO).
    bool showReview(qint32 defaultZero, qint32 defaultMax, bool badWhenEqual);
    void setFactor(double factor);
    QString docPrefix() const { return m_output ? QStringLiteral("AO") : QStringLiteral("AI"); }

    TqnRegister *m_zero = nullptr;
    TqnRegister *m_max = nullptr;
    TqnRegister *m_span = nullptr;

private:
    void setValueCaption(bool full);
    void design();

    bool m_output = false;
    int m_channel = 1;
    qint32 m_count = 0;
    QLabel *m_title = nullptr;
    QGroupBox *m_valuePanel = nullptr;
    QLabel *m_value = nullptr;
    QGroupBox *m_reviewPanel = nullptr;
    QLabel *m_factor = nullptr;
    QSpinBox *m_zeroField = nullptr;
    QSpinBox *m_maxField = nullptr;
    QGroupBox *m_calibratedPanel = nullptr;
    QLabel *m_calibrated = nullptr;
};
