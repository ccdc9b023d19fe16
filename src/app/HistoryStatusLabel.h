// SPDX-License-Identifier: GPL-2.0-or-later
// The status strip's note of valve history records that wait in the outbox because the history
// database did not answer: "History: n records waiting", hidden when none wait. The tooltip
// says why the last record had to wait.
#pragma once

#include <QLabel>

class QTimer;

class HistoryStatusLabel : public QLabel
{
    Q_OBJECT
public:
    /// Looked at every kRefreshMs.
    static constexpr int kRefreshMs = 10000; ///< ms: the outbox is sent from a worker thread; a glance every 10 s is enough
    explicit HistoryStatusLabel(QWidget *parent = nullptr);
    /// Reads the outbox now.
    void refresh();
};
