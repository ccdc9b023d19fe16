// SPDX-License-Identifier: GPL-2.0-or-later
// A group of an item screen: a titled box with its fields, the registers its commands act on
// (in the order Apply writes and Retrieve reads them) and its own command row: Apply,
// Retrieve, Save To, Load From and Help (at the group's help context).
#pragma once

#include <QGroupBox>
#include <QList>

class ItemCommandBar;
class ItemRegister;
class QFormLayout;
class QPushButton;
class QVBoxLayout;

class ItemGroup : public QGroupBox
{
    Q_OBJECT
public:
    ItemGroup(const QString &title, int helpContext, QWidget *parent = nullptr);

    int helpContext() const { return m_helpContext; }
    /// Where the group's fields go (label, field rows): the open section's form, if any.
    QFormLayout *form() const { return m_sectionForm ? m_sectionForm : m_form; }
    /// Rows added from now on go into a titled box inside the group (until endSection()).
    QGroupBox *beginSection(const QString &title);
    void endSection() { m_sectionForm = nullptr; }
    /// Adds a widget below the field rows (above the command row).
    void addWidget(QWidget *widget);

    const QList<ItemRegister *> &registers() const { return m_registers; }
    /// Adds a register to the group's commands (once; the order is the order of writes).
    void addRegister(ItemRegister *reg);
    /// Puts the group's registers in this order of names (the others follow as they were).
    void setOrder(const QStringList &names);
    bool contains(const ItemRegister *reg) const { return m_registers.contains(reg); }

    /// The group's commands (Apply, Retrieve, Save To, Load From, Help).
    ItemCommandBar *commands() const { return m_commands; }
    QPushButton *applyButton() const;
    QPushButton *retrieveButton() const;
    QPushButton *saveToButton() const;
    QPushButton *loadFromButton() const;
    QPushButton *helpButton() const;
    void setOnline(bool online, bool applyAllowed = true);

private:
    int m_helpContext;
    QVBoxLayout *m_body;
    QFormLayout *m_form;
    QFormLayout *m_sectionForm = nullptr;
    QList<ItemRegister *> m_registers;
    ItemCommandBar *m_commands;
};
