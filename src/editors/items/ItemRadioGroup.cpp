// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/ItemRadioGroup.h"

#include "editors/items/ItemRegister.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

ItemRadioGroup::ItemRadioGroup(ItemRegister *reg, const QString &title, const QStringList &captions,
                               const QList<int> &tags, QWidget *parent)
    : QGroupBox(title, parent), ItemControl(reg), m_group(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions.at(i), this);
        // The object name is "Radio" plus the caption without spaces. For example, "Open Loop"
        // gives "RadioOpenLoop".
        b->setObjectName(QStringLiteral("Radio") + QString(captions.at(i)).remove(u' '));
        // Buttons beyond the given tags use their index. For example, captions A, B, C with tags
        // {5} get ids 5, 1, 2.
        m_group->addButton(b, i < tags.size() ? tags.at(i) : i);
        layout->addWidget(b);
        m_buttons << b;
    }
    // setChecked does not emit idClicked, so setCheckedTag and showValue never store or emit
    // chosen.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int tag) {
        if (m_register) {
            m_register->setNumber(tag);
            committed();
        }
        emit chosen(tag);
    });
}

QRadioButton *ItemRadioGroup::buttonOfTag(int tag) const { return qobject_cast<QRadioButton *>(m_group->button(tag)); }

int ItemRadioGroup::checkedTag() const { return m_group->checkedId(); }

void ItemRadioGroup::setCheckedTag(int tag)
{
    if (QRadioButton *b = buttonOfTag(tag)) {
        b->setChecked(true);
        return;
    }
    // no button stands for the value: none is checked
    m_group->setExclusive(false);
    for (QRadioButton *b : m_buttons)
        b->setChecked(false);
    m_group->setExclusive(true);
}

void ItemRadioGroup::showValue()
{
    if (m_register)
        setCheckedTag(static_cast<int>(std::lround(m_register->number())));
}
