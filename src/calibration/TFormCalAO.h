// SPDX-License-Identifier: GPL-2.0-or-later
// Analog output calibration ("FormCalAO", channel 1 "dac_chan1" or 2 "dac_chan2"): in the
// "Test" mode the user moves the output slider until a meter on the output reads 4 mA and then
// 20 mA; the read-back counts become ZERO and MAX and the counts per percent (MAX - ZERO) / 100
// SPAN. The slider runs to the model's D/A full scale; its preset positions and the design
// values are the 4 and 20 mA points of that scale (24 mA full scale).
#pragma once

#include "calibration/TAnalogCalWizard.h"

class QLabel;
class QSlider;
class TqnSingle;
class TqnWord;

class TFormCalAO : public TAnalogCalWizard
{
    Q_OBJECT
public:
    explicit TFormCalAO(QWidget *parent = nullptr);
    ~TFormCalAO() override;

    QSlider *slider() const { return m_slider; }
    QString signalText() const;
    QString designReadingText() const;

protected:
    void registerNotice(const QString &name, bool success, int tag, TqnRegister *reg) override;
    QString firstStepDocument() const override;
    bool review() override;
    double factorOf(qint32 zero, qint32 max) const override;
    void designValues(qint32 &zero, qint32 &max) const override;
    bool checksReview() const override { return false; }
    void enteringPoint(bool full) override;

private:
    int m_fullScale = 65535;
    quint16 m_savedMode = 0;
    TqnWord *m_modeBase = nullptr;
    TqnWord *m_outWrite = nullptr;
    TqnWord *m_outRead = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_signal = nullptr;
    QLabel *m_designReading = nullptr;
};
