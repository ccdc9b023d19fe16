// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/FeatureBar.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

FeatureBar::FeatureBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FeatureBar"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(2);
    m_layout->addStretch(1);
    setMinimumWidth(170);
}

int FeatureBar::addPage(const QString &caption, const QList<QPair<QString, QList<QAction *>>> &groups)
{
    const int index = int(m_pages.size());
    auto *header = new QPushButton(caption, this);
    header->setObjectName(QStringLiteral("Page_") + caption);
    header->setCheckable(true);
    auto *body = new QWidget(this);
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
    body->setVisible(false);
    // headers and bodies before the closing stretch, in page order
    m_layout->insertWidget(m_layout->count() - 1, header);
    m_layout->insertWidget(m_layout->count() - 1, body, 1);
    m_pages.append({header, body});
    connect(header, &QPushButton::clicked, this, [this, index] { setCurrentPage(index); });
    return index;
}

void FeatureBar::setCurrentPage(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    m_current = index;
    for (int i = 0; i < m_pages.size(); ++i) {
        m_pages[i].header->setChecked(i == index);
        m_pages[i].body->setVisible(i == index);
    }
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
