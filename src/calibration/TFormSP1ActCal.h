// SPDX-License-Identifier: GPL-2.0-or-later
// The actuator sweep ("FormSP1ActCal", 12-bit drive): the configurator calibrates the two port
// pressure sensors itself. In the "Test" mode it drives "dac_chan1" to 0 and then to full
// scale, lets the port readings settle (more than 5 s, then 11 notifications within 4 counts),
// takes the high port as the supply-pressure point and the low port as the vented point at
// each end, checks the spread and writes zero, maximum and span of both ports. The step number
// follows the notifications of either reading: 8 idle, 1 first drive, 2 settle, 3 confirm,
// 4 capture, 5 next pass, 6 compute, 0 done, 7 sensor failure.
//
// TFormNTActCal is the same sweep with a 16-bit drive and signed count registers.
#pragma once

#include "calibration/CalibrationSnapshot.h"
#include "calibration/TCalibrationWizard.h"
#include "calibration/core/SettleWatch.h"
#include "calibration/core/SweepMath.h"

class QPushButton;
class TSupplyPressureField;
class TqnDisplayPanel;
class TqnRegister;
class TqnSingle;
class TqnWord;

class TFormSP1ActCal : public TCalibrationWizard
{
    Q_OBJECT
public:
    static constexpr qint64 kSettleMs = 5000;
    static constexpr int kTolerance = 4;

    explicit TFormSP1ActCal(QWidget *parent = nullptr);
    ~TFormSP1ActCal() override;
    /// As Abort, when a calibration runs.
    void stopAction() override;

    int step() const { return m_step; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *abortButton() const { return m_abort; }
    TSupplyPressureField *supplyField() const { return m_supplyField; }
    /// The settle watch (tests shorten its settle time).
    SettleWatch &settleWatch() { return m_watch; }

protected:
    TFormSP1ActCal(bool sixteenBit, QWidget *parent);
    void registerNotice(const QString &name, bool success, int tag, TqnRegister *reg) override;

private:
    void start();
    void runStep();
    void drive(quint16 value);
    void release();

    bool m_sixteenBit = false;
    int m_step = 8;
    bool m_secondPass = false;
    SettleWatch m_watch{kSettleMs, kTolerance};
    CalibrationSnapshot m_constants; ///< the constants before the sweep wrote them
    SweepMath::ActuatorPoints m_points;
    quint16 m_savedMode = 0;
    TqnWord *m_dac = nullptr;
    TqnWord *m_unitPact = nullptr;
    TqnSingle *m_supply = nullptr;
    TqnWord *m_modeAir = nullptr;
    TqnWord *m_modeBase = nullptr;
    TqnRegister *m_zeroTop = nullptr;
    TqnRegister *m_zeroBottom = nullptr;
    TqnRegister *m_maxTop = nullptr;
    TqnRegister *m_maxBottom = nullptr;
    TqnSingle *m_spanTop = nullptr;
    TqnSingle *m_spanBottom = nullptr;
    TqnRegister *m_adcTop = nullptr;
    TqnRegister *m_adcBottom = nullptr;
    TqnDisplayPanel *m_topPanel = nullptr;
    TqnDisplayPanel *m_bottomPanel = nullptr;
    TSupplyPressureField *m_supplyField = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_abort = nullptr;
};
