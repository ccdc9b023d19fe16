// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/UnknownScreen.h"

#include "foundation/SystemEvents.h"
#include "foundation/widgets/ScreenRegistry.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

UnknownScreen::UnknownScreen(const QString &name, QObject *host, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UnknownScreen"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("X"), this);
    close->setObjectName(QStringLiteral("CloseScreen"));
    close->setToolTip(QStringLiteral("Close this screen."));
    bar->addWidget(close);
    layout->addLayout(bar);
    auto *label = new QLabel(ScreenRegistry::unknownScreenMessage(name), this);
    label->setObjectName(QStringLiteral("UnknownScreenMessage"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    connect(close, &QPushButton::clicked, this, [target = QPointer<QObject>(host)] {
        if (target)
            QCoreApplication::postEvent(target, new SystemMessage(SystemEvent::CloseDeviceScreen));
    });
}
