// SPDX-License-Identifier: GPL-2.0-or-later
// An eight-position rotary switch with the letters "E", "F", "G", "H", "A", "B", "C", "D" in
// position order 0 to 7 (the positioner's preset and multiplier switches). Turned with the
// mouse, the wheel or the arrow keys; the letter of the position shows beside it.
#pragma once

#include <QWidget>

class QDial;
class QLabel;

class RotarySwitch : public QWidget
{
    Q_OBJECT
public:
    explicit RotarySwitch(const QString &objectName, QWidget *parent = nullptr);

    int position() const;
    void setPosition(int position);
    QString letter() const;
    QDial *dial() const { return m_dial; }

signals:
    /// The user turned the switch.
    void turned(int position);

private:
    QDial *m_dial = nullptr;
    QLabel *m_letter = nullptr;
    bool m_setting = false;
};
