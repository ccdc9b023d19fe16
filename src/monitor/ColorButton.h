// SPDX-License-Identifier: GPL-2.0-or-later
// A button that shows a colour of the meter settings (a colour number) and lets the user pick
// another with the colour dialog.
#pragma once

#include <QPushButton>

class ColorButton : public QPushButton
{
    Q_OBJECT
public:
    ColorButton(const QString &objectName, int colorNumber, QWidget *parent);

    int colorNumber() const { return m_number; }
    void setColorNumber(int number);

signals:
    void colorChanged(int number);

private:
    void pick();

    int m_number = 0;
};
