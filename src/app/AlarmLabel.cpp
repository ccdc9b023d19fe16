// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/AlarmLabel.h"

#include "app/UserPrompt.h"

#include <QMouseEvent>

AlarmLabel::AlarmLabel(QWidget *parent) : QLabel(QStringLiteral("ALARM"), parent)
{
    setObjectName(QStringLiteral("AlarmLabel"));
    setToolTip(QStringLiteral("Click to disable audible alarm."));
    setAlignment(Qt::AlignCenter);
    setMinimumWidth(70);
    setAutoFillBackground(true);
    m_timer.setInterval(AlarmLabelState::kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &AlarmLabel::tick);
    updateLook();
}

void AlarmLabel::raise()
{
    m_state.raise();
    m_timer.start();
}

void AlarmLabel::clear() { m_state.clear(); }

void AlarmLabel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit acknowledged();
    m_state.acknowledge();
}

void AlarmLabel::tick()
{
    const AlarmLabelState::Tick t = m_state.tick();
    if (t.beep)
        UserPrompt::beep();
    if (t.stopTimer)
        m_timer.stop();
    updateLook();
}

void AlarmLabel::updateLook()
{
    QPalette p = palette();
    QColor back, text;
    switch (m_state.look()) {
    case AlarmLabelState::Look::WhiteOnRed:
        back = Qt::red;
        text = Qt::white;
        break;
    case AlarmLabelState::Look::RedOnRed:
        back = Qt::red;
        text = Qt::red;
        break;
    case AlarmLabelState::Look::Maroon:
        // the resting look: dark, but the word stays readable
        back = QColor(128, 0, 0);
        text = QColor(230, 190, 190);
        break;
    }
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, text);
    setPalette(p);
}
