// SPDX-License-Identifier: GPL-2.0-or-later
// The I/P drive calibration ("FormCalSP1IP", 12-bit drive): in the "Test" mode the user moves
// the drive slider to the closed and to the open end of the stroke while watching the
// position and the actuator pressures; the two drive values become ZERO_dac1 and MAX_dac1
// (with SPAN_dac1 in counts per percent), written by "Apply" on the review page; the check-out
// page then drives the valve by percent through the new constants. "Finish" writes nothing.
#pragma once

#include "calibration/TGuidedCalibrationWizard.h"
#include "calibration/core/TqnPressConverter.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class TqnSingle;
class TqnWord;

class TFormCalSP1IP : public TGuidedCalibrationWizard
{
    Q_OBJECT
public:
    explicit TFormCalSP1IP(QWidget *parent = nullptr)
        : TFormCalSP1IP(false, parent)
    {
    }
    ~TFormCalSP1IP() override;

    QSlider *driveSlider() const { return m_drive; }
    QSlider *checkoutSlider() const { return m_checkout; }
    QSpinBox *minField() const { return m_min; }
    QSpinBox *maxField() const { return m_maxField; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *designButton() const { return m_design; }
    QPushButton *restoreButton() const { return m_restore; }
    QString factorText() const;
    QString designReadingText() const;
    QString positionText() const;
    QString unitText() const;
    QProgressBar *topMeter() const { return m_top; }
    QProgressBar *bottomMeter() const { return m_bottom; }
    QWidget *adjustPanel() const { return m_adjustPanel; }
    QWidget *reviewPanel() const { return m_reviewPanel; }
    QWidget *checkoutPanel() const { return m_checkoutPanel; }

protected:
    TFormCalSP1IP(bool sixteenBit, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    void registerNotice(const QString &name, bool success, int tag, TqnRegister *reg) override;
    bool leavePage(int page) override;
    bool backFrom(int page) override;
    bool finish() override;
    QString introDocument() const override { return QStringLiteral("SP1IPCalIntro.rtf"); }

private:
    void firstShow();
    bool toSecondPoint();
    bool toReview();
    void showReviewControls(bool on);
    void setFactorFromFields();
    void apply();
    void design();
    void restore();
    void driveMoved(int position);
    void checkoutMoved(int percent);

    int m_fullScale = 4095;
    bool m_shown = false;
    quint16 m_savedMode = 0;
    bool m_airToClose = false;
    int m_first = 0;
    int m_second = 0;
    qint32 m_range = 0;
    double m_position = 0;
    quint16 m_origZero = 0, m_origMax = 0;
    double m_origSpan = 0;
    TqnPressConverter m_converter;

    TqnWord *m_modeBase = nullptr;
    TqnWord *m_dac = nullptr;
    TqnWord *m_zero = nullptr;
    TqnWord *m_max = nullptr;
    TqnSingle *m_span = nullptr;
    TqnSingle *m_ptop = nullptr;
    TqnSingle *m_pbot = nullptr;
    TqnSingle *m_posn = nullptr;

    QWidget *m_adjustPanel = nullptr;
    QSlider *m_drive = nullptr;
    QLabel *m_designReading = nullptr;
    QWidget *m_reviewPanel = nullptr;
    QLabel *m_factor = nullptr;
    QSpinBox *m_min = nullptr;
    QSpinBox *m_maxField = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_design = nullptr;
    QPushButton *m_restore = nullptr;
    QProgressBar *m_posBar = nullptr;
    QLabel *m_pos = nullptr;
    QProgressBar *m_top = nullptr;
    QProgressBar *m_bottom = nullptr;
    QLabel *m_unit = nullptr;
    QWidget *m_checkoutPanel = nullptr;
    QSlider *m_checkout = nullptr;
    QLabel *m_checkoutValue = nullptr;
};
