// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/DiagnosticsIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
// Paints one square picture of `size` pixels with every coordinate and pen width a fraction of the
// side, so each size shows the same drawing; at 32 pixels the grid pen is 1 pixel wide and the two
// curve pens about 2.7.
QPixmap draw(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(32, 74, 135));
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.15, s * 0.15);
    p.setPen(QPen(QColor(200, 210, 225), s / 32.0));
    // Three grid lines at a quarter, a half and three quarters of the height, inset by 12% of the
    // side at both ends.
    for (int i = 1; i < 4; ++i) {
        p.drawLine(QPointF(s * 0.12, s * i / 4.0), QPointF(s * 0.88, s * i / 4.0));
    }
    // a rising and a falling ramp: the hysteresis loop of a valve signature
    QPainterPath rise, fall;
    // Both paths run between the same two corner points, lower left and upper right, so the two
    // curves close into one loop.
    rise.moveTo(s * 0.14, s * 0.82);
    rise.cubicTo(s * 0.40, s * 0.80, s * 0.55, s * 0.25, s * 0.86, s * 0.18);
    fall.moveTo(s * 0.86, s * 0.18);
    fall.cubicTo(s * 0.62, s * 0.22, s * 0.45, s * 0.78, s * 0.14, s * 0.82);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 196, 0), s / 12.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(rise);
    p.setPen(QPen(QColor(120, 220, 120), s / 12.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(fall);
    return pixmap;
}
} // namespace

QIcon DiagnosticsIcon::icon()
{
    QIcon icon;
    // Each size is drawn at that size rather than scaled from one large picture, so the small
    // sizes keep sharp lines and QIcon picks the nearest size it is asked for.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(draw(size));
    return icon;
}
