// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/widgets/TQnScale.h"

#include <QMessageBox>
#include <QPainter>

TQnScale::TQnScale(QWidget *parent) : QWidget(parent)
{
    resize(64, 64);
}

void TQnScale::showMessage(const QString &message)
{
    if (m_messageHandler)
        m_messageHandler(message);
    else
        QMessageBox::information(this, QString(), message, QMessageBox::Ok);
}

bool TQnScale::setValueMax(float value)
{
    const QString refused = m_rules.setValueMax(value);
    if (!refused.isEmpty())
        showMessage(refused);
    update();
    return refused.isEmpty();
}

bool TQnScale::setValueMin(float value)
{
    const QString refused = m_rules.setValueMin(value);
    if (!refused.isEmpty())
        showMessage(refused);
    update();
    return refused.isEmpty();
}

void TQnScale::setTickMajorEvery(int value) { m_rules.TickMajorEvery = value; update(); }
void TQnScale::setTickMinorEvery(int value) { m_rules.TickMinorEvery = value; update(); }
void TQnScale::setTickMajorLength(int pixels) { m_rules.TickMajorLength = pixels; update(); }
void TQnScale::setTickMinorLength(int pixels) { m_rules.TickMinorLength = pixels; update(); }
void TQnScale::setKind(TKind kind) { m_rules.setKind(kind); update(); }
void TQnScale::setUOM(const QString &text) { m_rules.UOM = text; update(); }
void TQnScale::setUOMVisible(bool visible) { m_rules.UOMVisible = visible; update(); }
void TQnScale::setUOMLocation(TUOMLocation location) { m_rules.setUOMLocation(location); update(); }
void TQnScale::setUOMAlignment(TUOMAlignment alignment) { m_rules.UOMAlignment = alignment; update(); }
void TQnScale::setTransparent(bool transparent) { m_rules.Transparent = transparent; update(); }
void TQnScale::setAxisShowLabels(bool show) { m_rules.AxisShowLabels = show; update(); }
void TQnScale::setAxisLineColor(const QColor &color) { m_axisColor = color; update(); }

void TQnScale::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_rules.Transparent)
        painter.fillRect(rect(), palette().window());
    const QFontMetrics metrics(font());
    const int h = metrics.height();
    const ScaleRules::Layout layout = m_rules.layout(width(), height(), h);
    const bool left = m_rules.Kind() == skLeft;

    painter.setPen(m_axisColor);
    painter.drawLine(layout.axisX, layout.top, layout.axisX, layout.bottom);
    for (const ScaleRules::Tick &tick : layout.ticks) {
        const int length = tick.major ? m_rules.TickMajorLength : m_rules.TickMinorLength;
        if (left)
            painter.drawLine(width() - length, tick.y, width() - 1, tick.y);
        else
            painter.drawLine(1, tick.y, 1 + length, tick.y);
    }

    painter.setPen(palette().windowText().color());
    const int labelWidth = metrics.horizontalAdvance(ScaleRules::labelText(-1e9, m_rules.Kind()));
    for (const ScaleRules::Label &label : layout.labels) {
        const int y = label.y - h / 2;
        if (left) {
            const int x = width() - m_rules.TickMajorLength - 2 - labelWidth;
            painter.drawText(QRect(x, y, labelWidth, h), Qt::AlignRight | Qt::AlignVCenter, label.text.trimmed());
        } else {
            int x = 1 + m_rules.TickMajorLength + 2;
            if (label.shifted)
                x += metrics.horizontalAdvance(u'-');
            painter.drawText(QRect(x, y, width() - x, h), Qt::AlignLeft | Qt::AlignVCenter, label.text.trimmed());
        }
    }

    if (m_rules.UOMVisible) {
        Qt::Alignment align = Qt::AlignHCenter;
        if (m_rules.UOMAlignment == caLeft)
            align = Qt::AlignLeft;
        else if (m_rules.UOMAlignment == caRight)
            align = Qt::AlignRight;
        painter.drawText(QRect(0, layout.uomY, width(), h), align | Qt::AlignVCenter | Qt::TextSingleLine, m_rules.UOM);
    }
}
