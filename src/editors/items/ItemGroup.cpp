// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/ItemGroup.h"

#include "editors/items/ItemRegister.h"
#include "foundation/widgets/HelpContext.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ItemGroup::ItemGroup(const QString &title, int helpContext, QWidget *parent)
    : QGroupBox(title, parent), m_helpContext(helpContext), m_body(new QVBoxLayout(this)), m_form(new QFormLayout)
{
    setObjectName(QString(title).remove(u' ').remove(u'(').remove(u')') + QStringLiteral("Group"));
    HelpContext::set(this, helpContext);
    m_body->addLayout(m_form);
    auto *commands = new QHBoxLayout;
    auto button = [&](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        commands->addWidget(b);
        return b;
    };
    m_apply = button(QStringLiteral("Apply"), QStringLiteral("ApplyButton"));
    m_apply->setToolTip(QStringLiteral("Write these settings to the device and save the configuration."));
    m_retrieve = button(QStringLiteral("Retrieve"), QStringLiteral("RetrieveButton"));
    m_retrieve->setToolTip(QStringLiteral("Read these settings from the device."));
    m_saveTo = button(QStringLiteral("Save To"), QStringLiteral("SaveToButton"));
    m_saveTo->setToolTip(QStringLiteral("Copy these settings into the Save To file."));
    m_loadFrom = button(QStringLiteral("Load From"), QStringLiteral("LoadFromButton"));
    m_loadFrom->setToolTip(QStringLiteral("Copy these settings from the Load From file."));
    m_help = button(QStringLiteral("Help"), QStringLiteral("HelpButton"));
    commands->addStretch();
    m_body->addStretch();
    m_body->addLayout(commands);
}

void ItemGroup::addWidget(QWidget *widget)
{
    // the last two items are the stretch and the command row
    m_body->insertWidget(m_body->count() - 2, widget);
}

QGroupBox *ItemGroup::beginSection(const QString &title)
{
    auto *box = new QGroupBox(title, this);
    box->setObjectName(QString(title).remove(u' ') + QStringLiteral("Section"));
    m_sectionForm = new QFormLayout(box);
    addWidget(box);
    return box;
}

void ItemGroup::addRegister(ItemRegister *reg)
{
    if (reg && !m_registers.contains(reg))
        m_registers << reg;
}

void ItemGroup::setOrder(const QStringList &names)
{
    QList<ItemRegister *> ordered;
    for (const QString &name : names) {
        for (ItemRegister *r : std::as_const(m_registers)) {
            if (r->name() == name && !ordered.contains(r))
                ordered << r;
        }
    }
    for (ItemRegister *r : std::as_const(m_registers)) {
        if (!ordered.contains(r))
            ordered << r;
    }
    m_registers = ordered;
}

void ItemGroup::setOnline(bool online, bool applyAllowed)
{
    m_apply->setEnabled(online && applyAllowed);
    m_retrieve->setEnabled(online);
}
