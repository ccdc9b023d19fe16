// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/widgets/ItemCommandBar.h"

#include "foundation/OnlineState.h"

#include "foundation/SystemEvents.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>

ItemCommandBar::ItemCommandBar(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        layout->addWidget(b);
        return b;
    };
    m_apply = button(QStringLiteral("Apply"), QStringLiteral("ApplyButton"));
    m_retrieve = button(QStringLiteral("Retrieve"), QStringLiteral("RetrieveButton"));
    m_saveTo = button(QStringLiteral("Save To"), QStringLiteral("SaveToButton"));
    m_loadFrom = button(QStringLiteral("Load From"), QStringLiteral("LoadFromButton"));
    m_help = button(QStringLiteral("Help"), QStringLiteral("HelpButton"));
    layout->addStretch();
    connect(m_apply, &QPushButton::clicked, this, &ItemCommandBar::applyClicked);
    connect(m_retrieve, &QPushButton::clicked, this, &ItemCommandBar::retrieveClicked);
    connect(m_saveTo, &QPushButton::clicked, this, &ItemCommandBar::saveToClicked);
    connect(m_loadFrom, &QPushButton::clicked, this, &ItemCommandBar::loadFromClicked);
    connect(m_help, &QPushButton::clicked, this, &ItemCommandBar::helpClicked);
}

void ItemCommandBar::setOnline(bool online, bool applyAllowed)
{
    m_apply->setEnabled(online && applyAllowed);
    m_retrieve->setEnabled(online);
    // a disabled command says why, where the pointer is and on the status strip
    QString reason;
    if (!online) {
        reason = OnlineState::unavailableReason();
        if (reason.isEmpty())
            reason = QStringLiteral("No device is connected.");
    }
    for (QPushButton *b : {m_apply, m_retrieve}) {
        b->setToolTip(reason);
        b->setStatusTip(reason);
    }
}

void ItemCommandBar::configurationChanged(QWidget *screen)
{
    for (QWidget *w = screen ? screen->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (w->objectName() == QStringLiteral("FormCfgFiles")) {
            QCoreApplication::postEvent(w, new SystemMessage(SystemEvent::SaveFile));
            return;
        }
    }
}
