// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/ItemSelectList.h"

#include "editors/items/ItemRegister.h"

#include <cmath>

// Each entry's item data is its code. For example, base 1 with entries {Off, On, Auto} gives the
// codes 1, 2 and 3.
ItemSelectList::ItemSelectList(ItemRegister *reg, const QStringList &entries, int base, int defaultCode, QWidget *parent)
    : QComboBox(parent), ItemControl(reg), m_base(base), m_defaultCode(defaultCode)
{
    for (int i = 0; i < entries.size(); ++i)
        addItem(entries.at(i), base + i);
    // QComboBox emits `activated` only on a choice by the user, so `setCurrentCode` and
    // `showValue` never write the register. The register takes the code before `chosen` is
    // emitted.
    connect(this, &QComboBox::activated, this, [this](int index) {
        const int code = itemData(index).toInt();
        if (m_register) {
            m_register->setNumber(code);
            committed();
        }
        emit chosen(code);
    });
}

int ItemSelectList::currentCode() const { return currentIndex() < 0 ? -1 : currentData().toInt(); }

int ItemSelectList::indexOfCode(int code) const { return findData(code); }

void ItemSelectList::setCurrentCode(int code)
{
    // If the code is missing and `m_defaultCode` is missing too, the index stays -1 and the list
    // shows no entry.
    int i = indexOfCode(code);
    if (i < 0)
        i = indexOfCode(m_defaultCode);
    setCurrentIndex(i);
}

void ItemSelectList::insertEntry(int code, const QString &caption)
{
    if (indexOfCode(code) >= 0)
        return;
    // The new entry goes before the first code larger than its own, which keeps the codes
    // ascending. For example, with codes 1, 2 and 4, inserting 3 lands at index 2.
    int at = 0;
    while (at < count() && itemData(at).toInt() < code)
        ++at;
    insertItem(at, caption, code);
}

void ItemSelectList::removeEntry(int code)
{
    const int i = indexOfCode(code);
    if (i >= 0)
        removeItem(i);
}

void ItemSelectList::showValue()
{
    if (m_register)
        setCurrentCode(static_cast<int>(std::lround(m_register->number())));
}
