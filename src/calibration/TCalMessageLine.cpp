// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TCalMessageLine.h"

namespace {
constexpr int kBlinkMs = 500;
const QString kSteadyStyle = QStringLiteral("color: #b00000; font-weight: bold;");
// The dim style keeps the text and its space but makes it invisible. Switching between this and
// the steady style every 500 ms makes the blink.
const QString kDimStyle = QStringLiteral("color: transparent; font-weight: bold;");
} // namespace

TCalMessageLine::TCalMessageLine(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("MessageLine"));
    setStyleSheet(kSteadyStyle);
    setMinimumHeight(22);
    m_blinkTimer.setInterval(kBlinkMs);
    connect(&m_blinkTimer, &QTimer::timeout, this, &TCalMessageLine::toggle);
}

void TCalMessageLine::showMessage(const QString &text, bool blink)
{
    setText(text);
    // Every new message starts visible, whatever phase the previous blink was in.
    m_dim = false;
    setStyleSheet(kSteadyStyle);
    // An empty text never blinks, so clearMessage() also stops the timer.
    if (blink && !text.isEmpty())
        m_blinkTimer.start();
    else
        m_blinkTimer.stop();
}

void TCalMessageLine::toggle()
{
    m_dim = !m_dim;
    setStyleSheet(m_dim ? kDimStyle : kSteadyStyle);
}
