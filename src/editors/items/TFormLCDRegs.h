// SPDX-License-Identifier: GPL-2.0-or-later
// The part tree ("Part tree"): the registers the faceplate display can show, by the part of the
// valve they belong to. Group nodes cannot be chosen ("OK" on one does nothing); "OK" or a
// double click on a leaf answers the display address of its register in the configuration in
// memory and that register's description. Leaves whose register the configuration lacks are
// shown disabled.
#pragma once

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

class TFormLCDRegs : public QDialog
{
    Q_OBJECT
public:
    explicit TFormLCDRegs(QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    /// The leaf of a register name; nullptr when the tree has none.
    QTreeWidgetItem *leafOf(const QString &registerName) const;
    /// The chosen register's address and description (empty until a leaf was chosen).
    QString address() const { return m_address; }
    QString description() const { return m_description; }

    /// Shows the tree modally: false when cancelled, else the chosen address and description.
    static bool pick(QWidget *parent, QString &address, QString &description);

private:
    void choose(QTreeWidgetItem *node);

    QTreeWidget *m_tree;
    QString m_address;
    QString m_description;
};
