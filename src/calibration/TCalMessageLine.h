// SPDX-License-Identifier: GPL-2.0-or-later
// The message line of the calibration screen and its wizards: one text, steady or blinking.
#pragma once

#include <QLabel>
#include <QTimer>

class TCalMessageLine : public QLabel
{
    Q_OBJECT
public:
    explicit TCalMessageLine(QWidget *parent = nullptr);

    void showMessage(const QString &text, bool blink);
    void clearMessage() { showMessage(QString(), false); }
    bool blinking() const { return m_blinkTimer.isActive(); }

private:
    void toggle();

    QTimer m_blinkTimer;
    bool m_dim = false;
};
