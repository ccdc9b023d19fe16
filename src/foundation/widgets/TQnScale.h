// SPDX-License-Identifier: GPL-2.0-or-later
// A vertical axis with major and minor ticks, labels and a unit text (rules and layout in
// foundation/ScaleRules.h). Refused range settings show one of the scale's messages in an
// information box; a screen or a test can take the messages instead with setMessageHandler.
#pragma once

#include "foundation/ScaleRules.h"

#include <QWidget>

#include <functional>

class TQnScale : public QWidget
{
    Q_OBJECT
public:
    explicit TQnScale(QWidget *parent = nullptr);

    const ScaleRules &rules() const { return m_rules; }
    float ValueMax() const { return m_rules.ValueMax; }
    float ValueMin() const { return m_rules.ValueMin; }
    /// False when refused (the message has been shown).
    bool setValueMax(float value);
    bool setValueMin(float value);
    void setTickMajorEvery(int value);
    void setTickMinorEvery(int value);
    void setTickMajorLength(int pixels);
    void setTickMinorLength(int pixels);
    void setKind(TKind kind);
    void setUOM(const QString &text);
    void setUOMVisible(bool visible);
    void setUOMLocation(TUOMLocation location);
    void setUOMAlignment(TUOMAlignment alignment);
    void setTransparent(bool transparent);
    void setAxisShowLabels(bool show);
    void setAxisLineColor(const QColor &color);

    /// Receives refused-setting messages instead of the information box.
    void setMessageHandler(std::function<void(const QString &)> handler) { m_messageHandler = std::move(handler); }

    QSize sizeHint() const override { return {64, 64}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showMessage(const QString &message);

    ScaleRules m_rules;
    QColor m_axisColor = Qt::black;
    std::function<void(const QString &)> m_messageHandler;
};
