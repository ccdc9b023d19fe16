// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/GridFindBar.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

// Builds the row left to right: the stretching find box, the "Search on" button and Find Next.
// Both ways of searching send the checked choice's index, and the receiver reads the text itself
// with text().
GridFindBar::GridFindBar(const QStringList &choices, const QString &hint, QWidget *parent)
    : QWidget(parent), m_find(new QLineEdit(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_find->setObjectName(QStringLiteral("FindBox"));
    m_find->setToolTip(hint);
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("SearchOn"));
    button->setText(QStringLiteral("Search on"));
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    // The action group makes the checkable choices exclusive, so checking one unchecks the other
    // and searchOn() finds at most one checked.
    auto *group = new QActionGroup(menu);
    for (const QString &caption : choices) {
        QAction *a = menu->addAction(caption);
        a->setCheckable(true);
        group->addAction(a);
        m_choices << a;
    }
    // With no choices the menu is empty and searchOn() falls back to 0.
    if (!m_choices.isEmpty())
        m_choices.first()->setChecked(true);
    button->setMenu(menu);
    auto *next = new QPushButton(QStringLiteral("Find Next"), this);
    next->setObjectName(QStringLiteral("FindNext"));
    // Kept from becoming a dialog's default button when it takes the focus, so Enter elsewhere
    // does not press it.
    next->setAutoDefault(false);
    row->addWidget(m_find, 1);
    row->addWidget(button);
    row->addWidget(next);
    // textEdited fires only for the user's typing, not for setText, so filling the box from code
    // starts no search.
    connect(m_find, &QLineEdit::textEdited, this, [this] { emit findRequested(searchOn(), false); });
    connect(next, &QPushButton::clicked, this, [this] { emit findRequested(searchOn(), true); });
}

QString GridFindBar::text() const { return m_find->text(); }

// Answers the first checked index; 0 when nothing is checked or there are no choices, so an empty
// choice list reads as choice 0.
int GridFindBar::searchOn() const
{
    for (int i = 0; i < m_choices.size(); ++i) {
        if (m_choices.at(i)->isChecked())
            return i;
    }
    return 0;
}
