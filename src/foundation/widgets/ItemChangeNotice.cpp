// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/widgets/ItemChangeNotice.h"

#include "foundation/SystemEvents.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {
constexpr const char *kHost = "ConfigItemHost";
constexpr const char *kIndex = "ConfigItemIndex";
constexpr const char *kList = "ConfigItemList";
} // namespace

void ItemChangeNotice::bind(QWidget *itemScreen, QWidget *host, int index, int list)
{
    if (!itemScreen)
        return;
    itemScreen->setProperty(kHost, QVariant::fromValue(QPointer<QObject>(host)));
    itemScreen->setProperty(kIndex, index);
    itemScreen->setProperty(kList, list);
}

void ItemChangeNotice::raise(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant host = w->property(kHost);
        if (!host.isValid())
            continue;
        QObject *target = host.value<QPointer<QObject>>().data();
        const int index = w->property(kIndex).toInt();
        if (target && index >= 0)
            QCoreApplication::postEvent(target, new SystemMessage(SystemEvent::ItemChanged, index, w->property(kList).toInt()));
        return;
    }
}
