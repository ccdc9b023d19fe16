// SPDX-License-Identifier: GPL-2.0-or-later
// "Applied air supply pressure": edits the device's "SUPPLY_PRESS" (psig) in the actuator
// pressure unit of "UNIT_Pact", whose label stands beside it. Two decimals, range-checked: the
// lower limit is the register range's minimum as stored, the upper limit its maximum converted
// from psig.
#pragma once

#include "calibration/core/TqnPressConverter.h"

#include <QWidget>

class QDoubleSpinBox;
class QLabel;

class TSupplyPressureField : public QWidget
{
    Q_OBJECT
public:
    explicit TSupplyPressureField(QWidget *parent = nullptr);

    /// Sets the converter up with the atmospheric pressure (psia) and fills the field.
    void setUp(int unitCode, const QString &unitLabel, double atmosPsia, double minimum, double maximumPsig,
               double valuePsig);
    /// The field's value converted to psig.
    double psig();
    QDoubleSpinBox *editor() const { return m_edit; }
    QLabel *unitLabel() const { return m_unit; }

private:
    QDoubleSpinBox *m_edit = nullptr;
    QLabel *m_unit = nullptr;
    TqnPressConverter m_converter;
    int m_unitCode = 40;
};
