// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/HistoryStatusLabel.h"

#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "history/HistoryRecorder.h"

#include <QTimer>

HistoryStatusLabel::HistoryStatusLabel(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("HistoryStatusLabel"));
    setVisible(false);
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &HistoryStatusLabel::refresh);
    timer->start(kRefreshMs);
    QTimer::singleShot(0, this, &HistoryStatusLabel::refresh);
}

void HistoryStatusLabel::refresh()
{
    const int waiting = Pellorin ? HistoryRecorder::pending(*Pellorin) : 0;
    setVisible(waiting > 0);
    if (waiting <= 0)
        return;
    setText(waiting == 1 ? QStringLiteral("History: 1 record waiting") : QStringLiteral("History: %1 records waiting").arg(waiting));
    setToolTip(HistoryRecorder::lastMessage());
}
