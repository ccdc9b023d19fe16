// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/widgets/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void WindowPlacement::centreOnParent(QWidget *window, QWidget *parent, const QSize &preferred)
{
    if (!window)
        return;
    QWidget *anchor = parent ? parent->window() : nullptr;
    QScreen *screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
    QSize size = window->sizeHint().expandedTo(window->minimumSizeHint()).expandedTo(preferred);
    // a size the window gave itself stands (within the screen)
    if (window->testAttribute(Qt::WA_Resized))
        size = size.expandedTo(window->size());
    QRect area;
    if (screen) {
        area = screen->availableGeometry();
        size = size.boundedTo(area.size() - kFrameRoom);
    }
    window->resize(size);
    const QRect frame = anchor ? anchor->frameGeometry() : area;
    if (!frame.isValid())
        return;
    QRect placed(QPoint(), size);
    placed.moveCenter(frame.center());
    if (area.isValid()) {
        placed.moveLeft(std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() - size.width())));
        placed.moveTop(std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    }
    window->move(placed.topLeft());
}
