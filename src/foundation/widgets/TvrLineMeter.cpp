// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/widgets/TvrLineMeter.h"

#include <QPainter>
#include <QPolygon>

namespace {
constexpr int kArrow = 6; // half size of the built-in arrow and of triangle markers, px
}

TvrLineMeter::TvrLineMeter(QWidget *parent) : QWidget(parent)
{
    QFont f(QStringLiteral("Arial"), 10);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    setPalette(p);
    resize(230, 90);
    m_rules.OnOutofRange = [this] { emit OnOutofRange(); };
}

void TvrLineMeter::changed(bool redraw)
{
    if (redraw)
        update();
}

void TvrLineMeter::setDirection(TVrDirection direction)
{
    if (m_rules.Direction == direction)
        return;
    m_rules.Direction = direction;
    resize(height(), width());
    update();
}

void TvrLineMeter::setShowRegions(bool show) { changed(std::exchange(m_rules.ShowRegions, show) != show); }
void TvrLineMeter::setShowCaption(bool show) { changed(std::exchange(m_rules.ShowCaption, show) != show); }
void TvrLineMeter::setCaption(const QString &caption) { changed(std::exchange(m_caption, caption) != caption); }
void TvrLineMeter::setScaleMin(double value) { changed(m_rules.setMin(value)); }
void TvrLineMeter::setScaleMax(double value) { changed(m_rules.setMax(value)); }
void TvrLineMeter::setScaleStep(double value) { changed(m_rules.setStep(value)); }
void TvrLineMeter::setScaleSmallStep(double value) { changed(m_rules.setSmallStep(value)); }
void TvrLineMeter::setScaleDecimals(int value) { changed(m_rules.setDecimals(value)); }
void TvrLineMeter::setScaleFormatText(const QString &text) { changed(m_rules.setFormatText(text)); }
void TvrLineMeter::setScaleType(TVrScaleType type) { changed(m_rules.setScaleType(type)); }
void TvrLineMeter::setScalePosition(TVrPosition position) { changed(m_rules.setPosition(position)); }
void TvrLineMeter::setScaleOffset(int pixels) { changed(m_rules.setOffset(pixels)); }
void TvrLineMeter::setScaleVisible(bool visible) { changed(m_rules.setScaleVisible(visible)); }
void TvrLineMeter::setScaleHeightMax(int pixels) { changed(m_rules.setHeightMax(pixels)); }
void TvrLineMeter::setScaleHeightMin(int pixels) { changed(m_rules.setHeightMin(pixels)); }
void TvrLineMeter::setScaleColor(MeterColor color) { changed(m_rules.setScaleColor(color)); }
void TvrLineMeter::setRegion(int index, const TvrRegion &region) { changed(m_rules.setRegion(index, region)); }
void TvrLineMeter::setMarkerValue(LineMeterRules::Marker marker, double value) { changed(m_rules.setMarkerValue(marker, value)); }
void TvrLineMeter::setMarker(LineMeterRules::Marker marker, const TVrLiniarIndicator &indicator) { changed(m_rules.setMarker(marker, indicator)); }

void TvrLineMeter::setMarkerBitmap(LineMeterRules::Marker marker, const QPixmap &bitmap)
{
    m_bitmaps[marker] = bitmap;
    update();
}

int TvrLineMeter::along() const
{
    return m_rules.Direction == voVertical ? height() : width();
}

// The bar lies across the middle of the control, HeightMin pixels wide.
QRect TvrLineMeter::across(int from, int to) const
{
    const int barWidth = m_rules.Scale().HeightMin;
    const int lo = std::min(from, to), hi = std::max(from, to);
    if (m_rules.Direction == voVertical) {
        const int x = (width() - barWidth) / 2;
        return QRect(x, lo, barWidth, hi - lo + 1);
    }
    const int y = (height() - barWidth) / 2;
    return QRect(lo, y, hi - lo + 1, barWidth);
}

void TvrLineMeter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const TvrLineMeterScale &scale = m_rules.Scale();
    const int length = along();
    const bool vertical = m_rules.Direction == voVertical;
    const int low = m_rules.valueToCoordinate(scale.Min, length);
    const int high = m_rules.valueToCoordinate(scale.Max, length);
    const QRect bar = across(low, high);
    painter.fillRect(bar, palette().base());
    painter.setPen(palette().mid().color());
    painter.drawRect(bar.adjusted(0, 0, -1, -1));

    if (m_rules.ShowCaption)
        painter.drawText(QRect(0, 0, width(), fontMetrics().height()), Qt::AlignHCenter, m_caption);

    if (scale.Visible) {
        painter.setPen(QColor::fromRgba(scale.Color));
        const bool after = scale.Position == voAfter;
        for (bool major : {false, true}) {
            const int tick = major ? scale.HeightMax : scale.HeightMin;
            for (double v : m_rules.tickValues(major)) {
                const int c = m_rules.valueToCoordinate(v, length);
                if (vertical) {
                    const int x = after ? bar.right() + 2 : bar.left() - 2 - tick;
                    painter.drawLine(x, c, x + tick, c);
                } else {
                    const int y = after ? bar.bottom() + 2 : bar.top() - 2 - tick;
                    painter.drawLine(c, y, c, y + tick);
                }
            }
        }
        const QFontMetrics fm = fontMetrics();
        for (double v : {scale.Min, scale.Max}) {
            const QString text = m_rules.labelText(v);
            const int c = m_rules.valueToCoordinate(v, length);
            const int w = fm.horizontalAdvance(text);
            QRect r;
            if (vertical) {
                const int x = after ? bar.right() + 4 + scale.HeightMax : bar.left() - 4 - scale.HeightMax - w;
                const int y = v == scale.Min ? c + 2 : c - 2 - fm.height();
                r = QRect(x, y, w, fm.height());
            } else {
                const int y = after ? bar.bottom() + 4 + scale.HeightMax : bar.top() - 4 - scale.HeightMax - fm.height();
                const int x = v == scale.Min ? c - w - 2 : c + 2;
                r = QRect(x, y, w, fm.height());
            }
            painter.drawText(r, Qt::AlignCenter, text);
        }
    }

    if (m_rules.ShowRegions) {
        for (int i = 0; i < 3; ++i) {
            const TvrRegion &region = m_rules.Region(i);
            if (!region.Visible)
                continue;
            painter.fillRect(across(m_rules.valueToCoordinate(region.FromValue, length),
                                    m_rules.valueToCoordinate(region.ToValue, length)),
                             QColor::fromRgba(region.Color));
        }
    }

    for (LineMeterRules::Marker m : {LineMeterRules::mkSetPoint, LineMeterRules::mkPeakMin,
                                     LineMeterRules::mkPeakMax, LineMeterRules::mkValue}) {
        const TVrLiniarIndicator &marker = m_rules.Indicator(m);
        if (!marker.Visible)
            continue;
        const int c = m_rules.valueToCoordinate(marker.Value, length);
        const QColor color = QColor::fromRgba(marker.Color);
        const QRect line = across(c, c);
        if (marker.Shape == voLine) {
            painter.fillRect(line, color);
        } else if (marker.Shape == voBitmap && !m_bitmaps[m].isNull()) {
            const QPixmap &pm = m_bitmaps[m];
            const QPoint centre = line.center();
            painter.drawPixmap(centre.x() - pm.width() / 2, centre.y() - pm.height() / 2, pm);
        } else {
            // A triangle beside the bar pointing at the value (also the built-in arrow).
            QPolygon triangle;
            if (vertical) {
                const int x = bar.left() - 1;
                triangle << QPoint(x, c) << QPoint(x - 2 * kArrow, c - kArrow) << QPoint(x - 2 * kArrow, c + kArrow);
            } else {
                const int y = bar.top() - 1;
                triangle << QPoint(c, y) << QPoint(c - kArrow, y - 2 * kArrow) << QPoint(c + kArrow, y - 2 * kArrow);
            }
            painter.setPen(color);
            painter.setBrush(color);
            painter.drawPolygon(triangle);
            painter.fillRect(line, color);
        }
    }
}
