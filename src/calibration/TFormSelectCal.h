// SPDX-License-Identifier: GPL-2.0-or-later
// The process-transducer chooser ("FormSelectCal"): "Select transducer(s) to calibrate" and the
// buttons "P1", "P2" and "Both". Each button posts its choice to the calibration screen, so the
// click has returned before the screen replaces the chooser with the wizard.
#pragma once

#include <QWidget>

class TFormSelectCal : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSelectCal(QWidget *parent = nullptr);
    /// The chooser keeps no calibration running.
    Q_INVOKABLE bool canClose() const { return true; }

private:
    void choose(int message);
};
