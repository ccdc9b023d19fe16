// SPDX-License-Identifier: GPL-2.0-or-later
// The device-run stroke calibration ("FormStrokeCal", "Nemorak II" and "Nemorak 3"): the user
// enters the stroke length (and, except on "Nemorak 3", the cylinder saturation level) and
// presses Start; the wizard writes them and queues the command 2. "calibration_reg" exists
// twice: a queued write (tag 0) for the command and a polled object (tag 1) for the status,
// which is looked at only while armed by Start. Abort queues 0, which the device reports back
// as 65535. The port pressures are shown from their counts in the actuator pressure unit.
#pragma once

#include "calibration/CalibrationSnapshot.h"
#include "calibration/TCalibrationWizard.h"
#include "calibration/core/DeviceRunStart.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class TqnDisplayPanel;
class TqnRegister;
class TqnSingle;
class TqnWord;

class TFormStrokeCal : public TCalibrationWizard
{
    Q_OBJECT
public:
    /// Notification tags.
    enum Tag { TagCommand = 0, TagStatus = 1, TagPort1 = 2, TagPort2 = 3, TagPosition = 4 };

    explicit TFormStrokeCal(QWidget *parent = nullptr);
    ~TFormStrokeCal() override;
    /// As Abort, when a calibration runs.
    void stopAction() override;

    QPushButton *startButton() const { return m_start; }
    QPushButton *abortButton() const { return m_abort; }
    QDoubleSpinBox *saturationField() const { return m_saturation; }
    QDoubleSpinBox *strokeField() const { return m_stroke; }
    QLabel *strokeUnit() const { return m_strokeUnit; }
    bool armed() const { return m_armed; }

protected:
    void registerNotice(const QString &name, bool success, int tag, TqnRegister *reg) override;

private:
    void start();
    void abort();
    void finish(const QString &message);
    void showPort(TqnDisplayPanel *panel, TqnRegister *reading, double zero, double span);

    bool m_model3 = false;
    bool m_armed = false;
    DeviceRunStart m_run;
    CalibrationSnapshot m_constants; ///< read before the run, recorded when it completed
    TqnWord *m_command = nullptr;
    TqnWord *m_status = nullptr;
    TqnRegister *m_port1 = nullptr;
    TqnRegister *m_port2 = nullptr;
    TqnRegister *m_position = nullptr;
    TqnSingle *m_saturationReg = nullptr;
    TqnSingle *m_strokeReg = nullptr;
    int m_unitPact = 40;
    double m_zeroTop = 0, m_zeroBottom = 0, m_spanTop = 0, m_spanBottom = 0, m_atmos = 0;
    QDoubleSpinBox *m_saturation = nullptr;
    QDoubleSpinBox *m_stroke = nullptr;
    QLabel *m_strokeUnit = nullptr;
    TqnDisplayPanel *m_port1Panel = nullptr;
    TqnDisplayPanel *m_port2Panel = nullptr;
    TqnDisplayPanel *m_positionPanel = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_abort = nullptr;
};
