// SPDX-License-Identifier: GPL-2.0-or-later
// The device-run actuator calibration ("FormActCal", "Nemorak II" and "Nemorak 3"): the user
// enters the supply pressure and presses Start; the wizard writes "SUPPLY_PRESS" and gives the
// command 1 through "calibration_reg" as a queued write, then polls the same register for the
// device's status (0 completed, 65535 aborted, anything else running). Abort queues 65535. The
// run is judged by that status alone (DeviceRunStart), never by the answer to the command.
//
// The quick calibration (TFormQuickCal) is the same run with command 4, an abort of 0 queued
// without stopping the kernel queue, both calibration dates and the position reading.
#pragma once

#include "calibration/CalibrationSnapshot.h"
#include "calibration/TCalibrationWizard.h"
#include "calibration/core/DeviceRunStart.h"

class QPushButton;
class TSupplyPressureField;
class TqnDisplayPanel;
class TqnRegister;
class TqnSingle;
class TqnWord;

class TFormActCal : public TCalibrationWizard
{
    Q_OBJECT
public:
    explicit TFormActCal(QWidget *parent = nullptr);
    ~TFormActCal() override;
    /// As Abort, when a calibration runs.
    void stopAction() override;

    QPushButton *startButton() const { return m_start; }
    QPushButton *abortButton() const { return m_abort; }
    TSupplyPressureField *supplyField() const { return m_supplyField; }
    bool running() const { return m_running; }

protected:
    struct Kind
    {
        QString heading;
        QString instruction;
        quint16 command;
        bool quick;
    };
    TFormActCal(const Kind &kind, QWidget *parent);

    void registerNotice(const QString &name, bool success, int tag, TqnRegister *reg) override;

private:
    void build();
    void start();
    void abort();
    void finish(const QString &message);

    Kind m_kind;
    TqnWord *m_command = nullptr;
    TqnWord *m_unitPact = nullptr;
    TqnSingle *m_supply = nullptr;
    TqnSingle *m_atmos = nullptr;
    TqnRegister *m_adcTop = nullptr;
    TqnRegister *m_adcBottom = nullptr;
    TqnRegister *m_adcPosn = nullptr;
    TqnDisplayPanel *m_topPanel = nullptr;
    TqnDisplayPanel *m_bottomPanel = nullptr;
    TqnDisplayPanel *m_posnPanel = nullptr;
    TSupplyPressureField *m_supplyField = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_abort = nullptr;
    bool m_running = false;
    DeviceRunStart m_run;
    CalibrationSnapshot m_constants; ///< read before the run, recorded when it completed
};
