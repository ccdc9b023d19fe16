// SPDX-License-Identifier: GPL-2.0-or-later
// The process meter's properties ("Process Meter"): three regions (toggle, colour, minimum and
// maximum within the meter's scale), the peak markers, the slider's arrow-key step and its
// resolution. OK answers the settings with every key written; Cancel changes nothing.
#pragma once

#include "monitor/core/ProcessMeterSettings.h"

#include <QDialog>

class ColorButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class TvrLineMeter;

class TFormProcessMeterProps : public QDialog
{
    Q_OBJECT
public:
    TFormProcessMeterProps(const ProcessMeterSettings &current, const TvrLineMeter *meter, int smallStep,
                           int resolution, QWidget *parent = nullptr);

    /// The settings as the dialog shows them (the current list with every key written).
    ProcessMeterSettings settings() const;

    QCheckBox *regionToggle(int n) const { return m_toggle[n - 1]; }
    QDoubleSpinBox *regionMin(int n) const { return m_min[n - 1]; }
    QDoubleSpinBox *regionMax(int n) const { return m_max[n - 1]; }
    QComboBox *resolutionBox() const { return m_resolution; }

private:
    void minChanged(int index);
    void maxChanged(int index);
    void toggled(int index);

    ProcessMeterSettings m_base;
    QCheckBox *m_toggle[3] = {};
    ColorButton *m_color[3] = {};
    QDoubleSpinBox *m_min[3] = {};
    QDoubleSpinBox *m_max[3] = {};
    QCheckBox *m_peakMin = nullptr;
    QCheckBox *m_peakMax = nullptr;
    QDoubleSpinBox *m_step = nullptr;
    QComboBox *m_resolution = nullptr;
};
