// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TFormSelectCal.h"

#include "calibration/TFormCalibration.h"
#include "foundation/SystemEvents.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Each button's click goes through choose() with its own message, so the three buttons differ only
// in caption and message.
TFormSelectCal::TFormSelectCal(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormSelectCal"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(QStringLiteral("Select transducer(s) to calibrate"), this);
    layout->addWidget(text);
    auto *row = new QHBoxLayout;
    // Each caption also names its button, so "Both" yields the object name "ChooseBoth".
    const struct { const char *caption; int message; } buttons[] = {
        {"P1", SystemEvent::TransducerP1},
        {"P2", SystemEvent::TransducerP2},
        {"Both", SystemEvent::TransducerBoth},
    };
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QStringLiteral("Choose") + QString::fromLatin1(b.caption));
        const int message = b.message;
        // The message is captured by value, so each lambda keeps its own choice after the loop
        // variable moves on.
        connect(button, &QPushButton::clicked, this, [this, message] { choose(message); });
        row->addWidget(button);
    }
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
}

void TFormSelectCal::choose(int message)
{
    // When no host screen is found, nothing is posted and the click has no effect.
    if (QWidget *screen = TFormCalibration::hostOf(this))
        QCoreApplication::postEvent(screen, new SystemMessage(message));
}
