// SPDX-License-Identifier: GPL-2.0-or-later
// A bar-shaped analog meter with a scale, three coloured regions and four markers (set point,
// peak minimum, peak maximum, value). Rules (mapping, peaks, range event) live in
// foundation/LineMeterRules.h; this widget forwards the settings, redraws on every change and
// draws by those rules.
#pragma once

#include "foundation/LineMeterRules.h"

#include <QPixmap>
#include <QWidget>

class TvrLineMeter : public QWidget
{
    Q_OBJECT
public:
    explicit TvrLineMeter(QWidget *parent = nullptr);

    const LineMeterRules &rules() const { return m_rules; }
    LineMeterRules::Marker Value() const { return LineMeterRules::mkValue; }

    /// Changing the direction swaps width and height.
    void setDirection(TVrDirection direction);
    void setShowRegions(bool show);
    void setShowCaption(bool show);
    void setCaption(const QString &caption);

    void setScaleMin(double value);
    void setScaleMax(double value);
    void setScaleStep(double value);
    void setScaleSmallStep(double value);
    void setScaleDecimals(int value);
    void setScaleFormatText(const QString &text);
    void setScaleType(TVrScaleType type);
    void setScalePosition(TVrPosition position);
    void setScaleOffset(int pixels);
    void setScaleVisible(bool visible);
    void setScaleHeightMax(int pixels);
    void setScaleHeightMin(int pixels);
    void setScaleColor(MeterColor color);
    void setRegion(int index, const TvrRegion &region);
    void setMarkerValue(LineMeterRules::Marker marker, double value);
    void setMarker(LineMeterRules::Marker marker, const TVrLiniarIndicator &indicator);
    /// The picture of bitmap markers; an empty picture means the built-in arrow.
    void setMarkerBitmap(LineMeterRules::Marker marker, const QPixmap &bitmap);
    /// Marker changes while loading neither track peaks nor raise OnOutofRange.
    void setLoading(bool loading) { m_rules.setLoading(loading); }

    QSize sizeHint() const override { return {230, 90}; }

signals:
    /// Raised when a marker change leaves Value outside the scale range.
    void OnOutofRange();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void changed(bool redraw);
    int along() const;  ///< length of the control along the bar
    QRect across(int from, int to) const; ///< rectangle across the bar between two coordinates

    LineMeterRules m_rules;
    QString m_caption;
    QPixmap m_bitmaps[4];
};
