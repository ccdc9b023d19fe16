// SPDX-License-Identifier: GPL-2.0-or-later
#include "ModalWatcher.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// Looks for the dialog every 20 ms from a heap timer that deletes itself, so the call returns at
// once and the looks run inside whatever event loop the dialog's opener starts.
void ModalWatcher::onNext(std::function<void(QWidget *)> act, int timeoutMs)
{
    auto *timer = new QTimer;
    timer->setInterval(20); // ms between looks for the dialog
    // A dialog already active now is skipped, so an outer modal is never mistaken for the new one.
    const QPointer<QWidget> before = QApplication::activeModalWidget();
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, [timer, act, before, deadline] {
        QWidget *modal = QApplication::activeModalWidget();
        if (deadline.hasExpired()) {
            timer->deleteLater();
            timer->stop();
            return;
        }
        if (!modal || modal == before || !modal->isVisible())
            return;
        // Stopped before calling act, so a later tick cannot reach the same dialog again.
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}
