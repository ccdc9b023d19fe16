// SPDX-License-Identifier: GPL-2.0-or-later
// Analog input calibration ("FormCalAI", channel 1 "adc_cmd" or 2 "adc_aux"): the user applies
// 4 and 20 mA, the wizard takes the live A/D counts as ZERO and MAX and the percent per count
// 100 / (MAX - ZERO) as SPAN. The operating mode is not changed.
#pragma once

#include "calibration/TAnalogCalWizard.h"

class TqnInteger;

class TFormCalAI : public TAnalogCalWizard
{
    Q_OBJECT
public:
    explicit TFormCalAI(QWidget *parent = nullptr);
    ~TFormCalAI() override;

protected:
    void registerNotice(const QString &name, bool success, int tag, TqnRegister *reg) override;
    QString firstStepDocument() const override;
    bool review() override;
    double factorOf(qint32 zero, qint32 max) const override;
    void designValues(qint32 &zero, qint32 &max) const override;
    bool checksReview() const override { return true; }

private:
    TqnInteger *m_adc = nullptr;
};
