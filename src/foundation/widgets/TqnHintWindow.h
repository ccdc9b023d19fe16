// SPDX-License-Identifier: GPL-2.0-or-later
// The application-wide hint look: word-wrapped text on the tool-tip colours with a 10-pixel bar
// of the active caption colour along the left edge. install() routes every tool-tip request of
// the application to this window instead of Qt's own tool tip.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class TqnHintWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TqnHintWindow(QWidget *parent = nullptr);

    /// Installs the hint window for the whole application; `hidePauseMs` is how long a hint
    /// stays visible.
    static void install(int hidePauseMs);
    /// The installed hint window (nullptr before install()).
    static TqnHintWindow *current();

    /// Size for a text: the word-wrapped text rectangle widened by 16 and heightened by 2.
    QSize hintSize(const QString &text) const;
    void showHint(const QPoint &globalPos, const QString &text);
    void setHidePause(int ms) { m_hidePauseMs = ms; }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QTimer m_hideTimer;
    int m_hidePauseMs = 3000;
};
