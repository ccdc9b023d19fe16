// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/ItemGroup.h"

#include "editors/items/ItemRegister.h"
#include "foundation/widgets/HelpContext.h"
#include "foundation/widgets/ItemCommandBar.h"

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

ItemGroup::ItemGroup(const QString &title, int helpContext, QWidget *parent)
    : QGroupBox(title, parent), m_helpContext(helpContext), m_body(new QVBoxLayout(this)), m_form(new QFormLayout)
{
    // The object name is the title without spaces or parentheses, plus "Group". For example, "Flow
    // (Max)" gives "FlowMaxGroup".
    setObjectName(QString(title).remove(u' ').remove(u'(').remove(u')') + QStringLiteral("Group"));
    HelpContext::set(this, helpContext);
    // The form goes in first and the stretch and command row last; addWidget depends on those two
    // staying the last items.
    m_body->addLayout(m_form);
    m_commands = new ItemCommandBar(this);
    applyButton()->setToolTip(QStringLiteral("Write these settings to the device and save the configuration."));
    retrieveButton()->setToolTip(QStringLiteral("Read these settings from the device."));
    saveToButton()->setToolTip(QStringLiteral("Copy these settings into the Save To file."));
    loadFromButton()->setToolTip(QStringLiteral("Copy these settings from the Load From file."));
    // No command button is auto-default, so none becomes a dialog's default button when it is
    // focused.
    for (QPushButton *b : {applyButton(), retrieveButton(), saveToButton(), loadFromButton(), helpButton()})
        b->setAutoDefault(false);
    m_body->addStretch();
    m_body->addWidget(m_commands);
}

void ItemGroup::addWidget(QWidget *widget)
{
    // the last two items are the stretch and the command row
    m_body->insertWidget(m_body->count() - 2, widget);
}

// The section box goes below the rows through addWidget, and its form is where form() puts rows
// until endSection(). Calling it again opens a new box, and later rows go into that one.
QGroupBox *ItemGroup::beginSection(const QString &title)
{
    auto *box = new QGroupBox(title, this);
    // For example, "Valve Limits" gives "ValveLimitsSection".
    box->setObjectName(QString(title).remove(u' ') + QStringLiteral("Section"));
    m_sectionForm = new QFormLayout(box);
    addWidget(box);
    return box;
}

void ItemGroup::addRegister(ItemRegister *reg)
{
    // A null register or one already listed is ignored, so the write order is the order of first
    // addition.
    if (reg && !m_registers.contains(reg))
        m_registers << reg;
}

// Registers named in `names` come first, in that order; unknown and repeated names are skipped.
// The rest follow in their previous order. For example, A, B, C with names C, X, A gives C, A, B.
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

QPushButton *ItemGroup::applyButton() const { return m_commands->applyButton(); }
QPushButton *ItemGroup::retrieveButton() const { return m_commands->retrieveButton(); }
QPushButton *ItemGroup::saveToButton() const { return m_commands->saveToButton(); }
QPushButton *ItemGroup::loadFromButton() const { return m_commands->loadFromButton(); }
QPushButton *ItemGroup::helpButton() const { return m_commands->helpButton(); }

// Passes straight to the command bar, which enables the buttons for the online state and whether
// Apply is allowed.
void ItemGroup::setOnline(bool online, bool applyAllowed) { m_commands->setOnline(online, applyAllowed); }
