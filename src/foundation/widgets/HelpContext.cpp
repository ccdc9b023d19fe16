// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/widgets/HelpContext.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr char kProperty[] = "helpContext";
} // namespace

void HelpContext::set(QWidget *widget, int context)
{
    if (widget)
        widget->setProperty(kProperty, context);
}

int HelpContext::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        bool ok = false;
        const int context = w->property(kProperty).toInt(&ok);
        if (ok && context > 0)
            return context;
    }
    return 0;
}
