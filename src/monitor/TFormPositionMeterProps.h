// SPDX-License-Identifier: GPL-2.0-or-later
// The position meter's properties ("Position Meter"): whether the operating region is shown,
// where it begins and ends (within the soft-limit regions), the three region colours and the
// peak markers. Every change goes into the settings at once; OK answers them.
#pragma once

#include "monitor/core/PositionMeterSettings.h"

#include <QDialog>

class ColorButton;
class QCheckBox;
class QDoubleSpinBox;

class TFormPositionMeterProps : public QDialog
{
    Q_OBJECT
public:
    TFormPositionMeterProps(const PositionMeterSettings &current, double regionOneEnd, double regionThreeStart,
                            QWidget *parent = nullptr);

    const PositionMeterSettings &settings() const { return m_settings; }
    QCheckBox *useOpRegion() const { return m_use; }
    QDoubleSpinBox *begin() const { return m_begin; }
    QDoubleSpinBox *end() const { return m_end; }

private:
    PositionMeterSettings m_settings;
    QCheckBox *m_use = nullptr;
    QDoubleSpinBox *m_begin = nullptr;
    QDoubleSpinBox *m_end = nullptr;
};
