// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/widgets/ScreenRegistry.h"

#include <QWidget>

ScreenRegistry &ScreenRegistry::instance()
{
    static ScreenRegistry registry;
    return registry;
}

void ScreenRegistry::add(const QString &name, const QString &title, int rightsBit, Factory factory)
{
    for (Entry &e : m_entries) {
        if (e.name == name) {
            e = Entry{name, title, rightsBit, std::move(factory)};
            return;
        }
    }
    m_entries.append(Entry{name, title, rightsBit, std::move(factory)});
}

bool ScreenRegistry::contains(const QString &name) const { return find(name) != nullptr; }

const ScreenRegistry::Entry *ScreenRegistry::find(const QString &name) const
{
    for (const Entry &e : m_entries) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

QStringList ScreenRegistry::names() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.name;
    return out;
}

QWidget *ScreenRegistry::create(const QString &name, QWidget *parent) const
{
    const Entry *e = find(name);
    if (!e || !e->factory)
        return nullptr;
    QWidget *w = e->factory(parent);
    if (w && w->objectName().isEmpty())
        w->setObjectName(name);
    return w;
}

QString ScreenRegistry::unknownScreenMessage(const QString &name)
{
    return QStringLiteral("The screen \"%1\" is not part of this build.").arg(name);
}
