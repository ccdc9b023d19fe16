// SPDX-License-Identifier: GPL-2.0-or-later
// An item screen whose register groups are pages of a tab widget in its frame: each page holds
// one group, with the group's own Apply, Retrieve, Save To, Load From and Help on it, so the
// commands always act on the page shown. The first page is shown first.
#pragma once

#include "editors/items/ItemScreen.h"

class QTabWidget;

class PagedItemScreen : public ItemScreen
{
    Q_OBJECT
public:
    PagedItemScreen(const QString &screenName, const QString &caption, QWidget *parent = nullptr);

    QTabWidget *pages() const { return m_pages; }
    /// The group of a page by its title; nullptr when the screen has no such page.
    ItemGroup *page(const QString &title) const;

protected:
    /// Adds a page with its group (help at `helpContext`).
    ItemGroup *addPage(const QString &title, int helpContext);

private:
    QTabWidget *m_pages;
    QList<ItemGroup *> m_pageGroups;
};
