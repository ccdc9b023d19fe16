// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/PagedItemScreen.h"

#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>

// Puts a tab widget in the screen frame and gives each page added one register group. page() finds
// a group by tab title, which works because m_pageGroups grows in the same order as the tabs.
PagedItemScreen::PagedItemScreen(const QString &screenName, const QString &caption, QWidget *parent)
    : ItemScreen(screenName, caption, parent), m_pages(new QTabWidget(frame()))
{
    m_pages->setObjectName(QStringLiteral("Pages"));
    frame()->layout()->addWidget(m_pages);
}

ItemGroup *PagedItemScreen::page(const QString &title) const
{
    for (int i = 0; i < m_pages->count(); ++i) {
        // With duplicate titles, the first matching page's group is returned.
        if (m_pages->tabText(i) == title)
            return m_pageGroups.value(i);
    }
    return nullptr;
}

ItemGroup *PagedItemScreen::addPage(const QString &title, int helpContext)
{
    auto *page = new QWidget(m_pages);
    // Spaces are removed, so "Flow Inputs" becomes the object name "FlowInputsPage".
    page->setObjectName(QString(title).remove(u' ') + QStringLiteral("Page"));
    new QVBoxLayout(page);
    m_pages->addTab(page, title);
    ItemGroup *g = addGroup(title, helpContext, page);
    m_pageGroups << g;
    if (m_pages->count() == 1)
        m_pages->setCurrentIndex(0);
    return g;
}
