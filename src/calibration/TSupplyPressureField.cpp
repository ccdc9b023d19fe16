// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TSupplyPressureField.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>

// Label, spin box and unit label sit in one row with zero margins; range and value keep the
// QDoubleSpinBox defaults until setUp.
TSupplyPressureField::TSupplyPressureField(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Applied air supply pressure"), this));
    m_edit = new QDoubleSpinBox(this);
    m_edit->setObjectName(QStringLiteral("SupplyPressure"));
    m_edit->setDecimals(2);
    m_edit->setKeyboardTracking(false);
    row->addWidget(m_edit);
    m_unit = new QLabel(this);
    m_unit->setObjectName(QStringLiteral("SupplyPressureUnit"));
    row->addWidget(m_unit);
    row->addStretch();
}

// Code 40 is the psig unit that psig() returns. maximumPsig and valuePsig are converted from it to
// unitCode, while minimum is used unconverted; the upper limit is at least minimum, so a converted
// maximum below it leaves a range of just minimum.
void TSupplyPressureField::setUp(int unitCode, const QString &unitLabel, double atmosPsia, double minimum,
                                 double maximumPsig, double valuePsig)
{
    m_unitCode = unitCode;
    m_unit->setText(unitLabel);
    m_converter.AtmosUnitIn = 40;
    m_converter.AtmosUnitOut = 40;
    m_converter.SetAtmosphere(static_cast<float>(atmosPsia));
    m_converter.UnitIn = 40;
    m_converter.UnitOut = static_cast<quint16>(unitCode);
    m_converter.Convert(static_cast<float>(maximumPsig));
    const double maximum = m_converter.Result;
    m_converter.Convert(static_cast<float>(valuePsig));
    const double value = m_converter.Result;
    m_edit->setRange(minimum, std::max(minimum, maximum));
    m_edit->setValue(value);
}

// Relies on the atmosphere set in setUp; only the unit direction is reversed before converting.
double TSupplyPressureField::psig()
{
    m_edit->interpretText();
    m_converter.UnitIn = static_cast<quint16>(m_unitCode);
    m_converter.UnitOut = 40;
    m_converter.Convert(static_cast<float>(m_edit->value()));
    return m_converter.Result;
}
