// SPDX-License-Identifier: GPL-2.0-or-later
// The device health view ("FormDeviceHealth", "Nemorak Health Indicators"): the six alarm
// sources as coloured labels and, page by page, every condition bit behind them. Once a second
// it colours the labels by the values the health status reader holds (lime clear, yellow
// masked, red alarm). A source label selects its page; a condition label with a help context
// opens the help at that context.
#pragma once

#include "monitor/core/HealthIndicators.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QTabWidget;

class TFormDeviceHealth : public QWidget
{
    Q_OBJECT
public:
    explicit TFormDeviceHealth(QWidget *parent = nullptr);
    ~TFormDeviceHealth() override;

    QTimer *RefreshTimer() { return &m_timer; }
    QTabWidget *pages() const { return m_pages; }
    /// A source label by caption, a detail label by page and caption.
    QLabel *sourceLabel(const QString &caption) const;
    QLabel *detailLabel(const QString &page, const QString &caption) const;
    /// The state a label was last coloured with.
    static THealthState stateOf(const QLabel *label);
    /// The values the view shows (the reader's, or zeros without a reader).
    static HealthValues readerValues();

    /// Colours every label by the reader's values now (what each timer tick does).
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void teardown();
    static void paint(QLabel *label, THealthState state);

    QTabWidget *m_pages = nullptr;
    QList<QPair<QLabel *, HealthIndicator>> m_labels;
    QTimer m_timer;
    bool m_shown = false;
    bool m_tornDown = false;
};
