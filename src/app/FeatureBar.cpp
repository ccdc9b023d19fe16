// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/FeatureBar.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

FeatureBar::FeatureBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FeatureBar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    m_headers = new QVBoxLayout;
    m_headers->setSpacing(2);
    layout->addLayout(m_headers);
    m_bodies = new QStackedWidget(this);
    m_bodies->setObjectName(QStringLiteral("FeaturePages"));
    layout->addWidget(m_bodies, 1);
    setMinimumWidth(170);
}

int FeatureBar::addPage(const QString &caption, const QList<QPair<QString, QList<QAction *>>> &groups)
{
    const int index = int(m_pages.size());
    auto *header = new QPushButton(caption, this);
    header->setObjectName(QStringLiteral("Page_") + caption);
    header->setCheckable(true);
    auto *body = new QWidget(m_bodies);
    body->setObjectName(QStringLiteral("PageBody_") + caption);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(4, 2, 4, 2);
    for (const auto &group : groups) {
        QWidget *holder = body;
        QVBoxLayout *holderLayout = bodyLayout;
        if (!group.first.isEmpty()) {
            auto *box = new QGroupBox(group.first, body);
            holderLayout = new QVBoxLayout(box);
            bodyLayout->addWidget(box);
            holder = box;
        }
        for (QAction *a : group.second) {
            auto *button = new QToolButton(holder);
            button->setObjectName(QStringLiteral("Button_") + a->objectName());
            button->setDefaultAction(a);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            holderLayout->addWidget(button);
        }
    }
    bodyLayout->addStretch(1);
    // every header above every page's buttons, in page order, so no header moves with the page
    m_headers->addWidget(header);
    m_bodies->addWidget(body);
    m_pages.append({header, body});
    connect(header, &QPushButton::clicked, this, [this, index] { headerClicked(index); });
    return index;
}

void FeatureBar::headerClicked(int index)
{
    // the click toggled the header: the current page stays marked while the check is asked
    showChecked();
    if (m_check && !m_check(index))
        return;
    setCurrentPage(index);
}

void FeatureBar::showChecked()
{
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i].header->setChecked(i == m_current);
}

void FeatureBar::setCurrentPage(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    m_current = index;
    showChecked();
    m_bodies->setCurrentWidget(m_pages[index].body);
    emit currentChanged(index);
}

void FeatureBar::setPageEnabled(int index, bool enabled)
{
    if (index < 0 || index >= m_pages.size())
        return;
    m_pages[index].header->setEnabled(enabled);
    m_pages[index].body->setEnabled(enabled);
}

bool FeatureBar::isPageEnabled(int index) const
{
    return index >= 0 && index < m_pages.size() && m_pages[index].header->isEnabled();
}

QPushButton *FeatureBar::header(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages[index].header : nullptr;
}

QWidget *FeatureBar::page(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages[index].body : nullptr;
}
