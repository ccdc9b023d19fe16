// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/widgets/TqnHintWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>

namespace {
/// Widest a hint grows before its text wraps, in pixels.
constexpr int kMaxHintWidth = 300;
/// Width of the coloured bar along the left edge, in pixels.
constexpr int kBarWidth = 10;

QPointer<TqnHintWindow> g_hint;

class HintFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !g_hint)
            return false;
        const QString tip = widget->toolTip();
        if (tip.isEmpty())
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        g_hint->showHint(help->globalPos() + QPoint(0, 20), tip);
        return true;
    }
};
} // namespace

TqnHintWindow::TqnHintWindow(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
}

void TqnHintWindow::install(int hidePauseMs)
{
    if (!g_hint) {
        g_hint = new TqnHintWindow;
        qApp->installEventFilter(new HintFilter(qApp));
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete g_hint; });
    }
    g_hint->setHidePause(hidePauseMs);
}

TqnHintWindow *TqnHintWindow::current() { return g_hint; }

QSize TqnHintWindow::hintSize(const QString &text) const
{
    const QFontMetrics fm(font());
    const QRect r = fm.boundingRect(QRect(0, 0, kMaxHintWidth, 10000), Qt::TextWordWrap, text);
    return {r.width() + 16, r.height() + 2};
}

void TqnHintWindow::showHint(const QPoint &globalPos, const QString &text)
{
    m_text = text;
    resize(hintSize(text));
    move(globalPos);
    show();
    raise();
    update();
    m_hideTimer.start(m_hidePauseMs);
}

void TqnHintWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    p.setPen(palette().color(QPalette::ToolTipText));
    p.drawText(QRect(12, 2, width() - 12, height() - 2), Qt::TextWordWrap, m_text);
    p.fillRect(QRect(0, 0, kBarWidth, height()), palette().color(QPalette::Active, QPalette::Highlight));
}
