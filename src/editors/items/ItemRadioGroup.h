// SPDX-License-Identifier: GPL-2.0-or-later
// A radio group of the item screens: one button per value, each button's tag (0, 1, 2 ...
// unless given) is the value it stands for; the button whose tag equals the register's value
// is selected, none when no tag does. Choosing a button sets the register to its tag.
#pragma once

#include "editors/items/ItemControl.h"

#include <QGroupBox>
#include <QList>

class QButtonGroup;
class QRadioButton;

class ItemRadioGroup : public QGroupBox, public ItemControl
{
    Q_OBJECT
public:
    /// `tags` empty: 0, 1, 2 ... in caption order.
    ItemRadioGroup(ItemRegister *reg, const QString &title, const QStringList &captions, const QList<int> &tags = {},
                   QWidget *parent = nullptr);

    QRadioButton *button(int index) const { return m_buttons.value(index); }
    /// The button of a tag; nullptr when none has it.
    QRadioButton *buttonOfTag(int tag) const;
    /// Tag of the checked button; -1 when none is checked.
    int checkedTag() const;
    /// Checks the button of the tag (none when no button has it); no chosen().
    void setCheckedTag(int tag);
    void showValue() override;

signals:
    /// The user chose a button (after the bound register took its tag).
    void chosen(int tag);

private:
    QButtonGroup *m_group;
    QList<QRadioButton *> m_buttons;
};
