// SPDX-License-Identifier: GPL-2.0-or-later
// A selection list on a text register: the register holds the text of the chosen entry. A
// stored text that no entry has selects nothing (the list shows blank) and stays the register's
// value until the user chooses an entry.
#pragma once

#include "editors/items/ItemControl.h"

#include <QComboBox>

class ItemTextList : public QComboBox, public ItemControl
{
    Q_OBJECT
public:
    ItemTextList(ItemRegister *reg, const QStringList &entries, QWidget *parent = nullptr);

    /// Shows the entry of that text, or none (no chosen()).
    void showText(const QString &text);
    void showValue() override;

signals:
    /// The user chose an entry (after the bound register took its text).
    void chosen(const QString &text);
};
