// SPDX-License-Identifier: GPL-2.0-or-later
// The position sensor sweep ("FormCalPosnSens", 12-bit drive): a page wizard that leads the
// user through the air action and the stroke length, then drives the valve closed and open
// through "dac_chan1" in the "Test" mode, lets the position reading settle (more than 10 s,
// then 11 notifications within 4 counts) at each end, checks the spread and writes zero,
// maximum and span. One counter holds the page (1 to 3) and then the sweep step: 4 start,
// 5 settle, 6 confirm, 7 capture, 8 next pass, 9 compute, 0 done, 10 back to page 1.
//
// The stroke length shown on the stroke page is written with the calibration when the user
// changed it. TFormNTCalPosnSens is the same sweep with a 16-bit drive and signed registers.
#pragma once

#include "calibration/CalibrationSnapshot.h"
#include "calibration/TCalibrationWizard.h"
#include "calibration/core/SettleWatch.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class TCalDocumentView;
class TqnDisplayPanel;
class TqnRegister;
class TqnSingle;
class TqnWord;

class TFormCalPosnSens : public TCalibrationWizard
{
    Q_OBJECT
public:
    static constexpr qint64 kSettleMs = 10000;
    static constexpr int kTolerance = 4;

    explicit TFormCalPosnSens(QWidget *parent = nullptr);
    ~TFormCalPosnSens() override;
    /// As Abort, when a calibration runs.
    void stopAction() override;

    /// The page number or sweep step.
    int step() const { return m_step; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *abortButton() const { return m_abort; }
    QPushButton *airActionButton() const { return m_changeAir; }
    QLabel *airActionText() const { return m_airText; }
    QDoubleSpinBox *strokeField() const { return m_stroke; }
    QWidget *adPanel() const { return m_adPanel; }
    QWidget *airPanel() const { return m_airPanel; }
    QWidget *strokePanel() const { return m_strokePanel; }
    TCalDocumentView *pageText() const { return m_page; }
    SettleWatch &settleWatch() { return m_watch; }

protected:
    TFormCalPosnSens(bool sixteenBit, QWidget *parent);
    void registerNotice(const QString &name, bool success, int tag, TqnRegister *reg) override;

private:
    void next();
    void back();
    void changeAirAction();
    bool pageOneAction();
    bool load(const QString &document);
    void drive(quint16 value);
    void runStep(qint32 reading);
    void release();
    bool airToClose() const;

    bool m_sixteenBit = false;
    int m_step = 1;
    bool m_secondPass = false;
    quint16 m_firstDrive = 0;
    quint16 m_secondDrive = 0;
    quint16 m_savedMode = 0;
    double m_strokeRead = 0;
    SettleWatch m_watch{kSettleMs, kTolerance};
    CalibrationSnapshot m_constants; ///< the constants before the sweep wrote them
    TqnWord *m_modeAir = nullptr;
    TqnWord *m_modeBase = nullptr;
    TqnSingle *m_strokeReg = nullptr;
    TqnWord *m_dac = nullptr;
    TqnRegister *m_adc = nullptr;
    TqnSingle *m_span = nullptr;
    TqnRegister *m_zero = nullptr;
    TqnRegister *m_max = nullptr;
    TCalDocumentView *m_page = nullptr;
    QWidget *m_adPanel = nullptr;
    TqnDisplayPanel *m_reading = nullptr;
    QWidget *m_airPanel = nullptr;
    QLabel *m_airText = nullptr;
    QPushButton *m_changeAir = nullptr;
    QWidget *m_strokePanel = nullptr;
    QDoubleSpinBox *m_stroke = nullptr;
    QPushButton *m_abort = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
};
