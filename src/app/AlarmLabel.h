// SPDX-License-Identifier: GPL-2.0-or-later
// The status strip's "ALARM" label: raised and cleared by the health status reader's messages,
// it beeps and flashes once a second while sounding, only flashes once clicked (muted), and
// rests in a dark, readable maroon when the alarm is over (rules in AlarmLabelState).
#pragma once

#include "app/core/AlarmLabelState.h"

#include <QLabel>
#include <QTimer>

class AlarmLabel : public QLabel
{
    Q_OBJECT
public:
    explicit AlarmLabel(QWidget *parent = nullptr);

    /// AlarmRaised: sounds and flashes.
    void raise();
    /// AlarmCleared: the next tick ends the display.
    void clear();

    const AlarmLabelState &state() const { return m_state; }
    QTimer *timer() { return &m_timer; }

signals:
    /// The user clicked the label to mute the alarm.
    void acknowledged();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void tick();
    void updateLook();

    AlarmLabelState m_state;
    QTimer m_timer;
};
