// SPDX-License-Identifier: GPL-2.0-or-later
// Screens are created by name: "FormLogin" -> a factory of TFormLogin. Each screen library
// registers its screens (from the program's main.cpp); the main window never includes a
// screen's header. An unknown name is answered with nullptr, and unknownScreenMessage() gives
// the text the main window shows for it.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class ScreenRegistry
{
public:
    using Factory = std::function<QWidget *(QWidget *parent)>;

    struct Entry
    {
        QString name;     ///< screen name: class name without the leading "T"
        QString title;    ///< caption
        int rightsBit;    ///< bit of the rights word that allows the screen, -1 for none
        Factory factory;
    };

    static ScreenRegistry &instance();

    /// Registers (or replaces) a screen.
    void add(const QString &name, const QString &title, int rightsBit, Factory factory);
    bool contains(const QString &name) const;
    const Entry *find(const QString &name) const;
    QStringList names() const;
    /// Creates the screen, or nullptr for a name nobody registered.
    QWidget *create(const QString &name, QWidget *parent) const;

    static QString unknownScreenMessage(const QString &name);

private:
    QList<Entry> m_entries;
};
