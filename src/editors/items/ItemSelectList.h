// SPDX-License-Identifier: GPL-2.0-or-later
// A selection list of the item screens: each entry stands for a code (by default its index
// plus the list's base). A stored code no entry has shows the default entry. Choosing an entry
// sets the register to its code. Entries may be taken out and put back (their codes travel
// with them), so a list can offer fewer choices than it has codes.
#pragma once

#include "editors/items/ItemControl.h"

#include <QComboBox>

class ItemSelectList : public QComboBox, public ItemControl
{
    Q_OBJECT
public:
    /// Entry i gets the code base + i; `defaultCode` is shown for a code no entry has.
    ItemSelectList(ItemRegister *reg, const QStringList &entries, int base, int defaultCode, QWidget *parent = nullptr);

    int base() const { return m_base; }
    /// The code of the current entry; -1 when none.
    int currentCode() const;
    /// The entry of a code; -1 when the list does not hold it.
    int indexOfCode(int code) const;
    /// Shows the entry of the code, or the default entry (no chosen()).
    void setCurrentCode(int code);
    /// Puts an entry back in its place by code (nothing when the list holds the code).
    void insertEntry(int code, const QString &caption);
    void removeEntry(int code);
    void showValue() override;

signals:
    /// The user chose an entry (after the bound register took its code).
    void chosen(int code);

private:
    int m_base;
    int m_defaultCode;
};
