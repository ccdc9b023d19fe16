// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/ColorButton.h"

#include "monitor/core/MonitorRules.h"

#include <QApplication>
#include <QColorDialog>
#include <QPalette>

namespace {
// This is the callback meterColor uses for colour numbers taken from the system palette. Index 15
// gives the palette's button colour, and any other index gives the window colour, as RGBA.
unsigned systemColor(int index)
{
    const QPalette p = QApplication::palette();
    return (index == 15 ? p.color(QPalette::Button) : p.color(QPalette::Window)).rgba();
}
} // namespace

ColorButton::ColorButton(const QString &objectName, int colorNumber, QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(objectName);
    // Autofill lets the Button palette colour set in setColorNumber show as the button's face.
    setAutoFillBackground(true);
    setFixedWidth(48);
    setColorNumber(colorNumber);
    connect(this, &QPushButton::clicked, this, &ColorButton::pick);
}

void ColorButton::setColorNumber(int number)
{
    m_number = number;
    QPalette p = palette();
    // The colour number is turned into RGBA by meterColor, with systemColor supplying the
    // palette-based entries.
    p.setColor(QPalette::Button, QColor::fromRgba(MonitorRules::meterColor(number, &systemColor)));
    setPalette(p);
}

void ColorButton::pick()
{
    const QColor c = QColorDialog::getColor(QColor::fromRgba(MonitorRules::meterColor(m_number, &systemColor)), this);
    // A cancelled dialog returns an invalid colour, and the number is left unchanged.
    if (!c.isValid())
        return;
    // The picked colour is mapped to a colour number, and the button then shows that number's
    // colour, which can differ from the picked one.
    setColorNumber(MonitorRules::colorNumber(c.rgba()));
    emit colorChanged(m_number);
}
