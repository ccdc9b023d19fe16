// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/TFormRegisterChooser.h"

#include "device/TqnDeviceDef.h"
#include "foundation/widgets/WindowPlacement.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Each item keeps its name, type letter and text in separate user roles, so the chosen* getters
// read them back without parsing the displayed line.
constexpr int kNameRole = Qt::UserRole;
constexpr int kTypeRole = Qt::UserRole + 1;
constexpr int kTextRole = Qt::UserRole + 2;
} // namespace

TFormRegisterChooser::TFormRegisterChooser(TqnDeviceDef *definition, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRegisterChooser"));
    setWindowTitle(QStringLiteral("Select Register"));
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("RegisterList"));
    layout->addWidget(m_list);
    // With no definition the list is empty, and OK then does nothing.
    if (definition) {
        for (int i = 0; i < definition->Lines.size(); ++i) {
            const QString name = definition->GetNameByIndex(i);
            // Lines without a name are skipped, so a list row does not necessarily have the same
            // index as its line in the definition.
            if (name.isEmpty())
                continue;
            const QString type = QString(TqnDeviceDef::TypeLetter(definition->GetDataType(i)));
            const QString description = definition->GetDescription(i).trimmed();
            auto *item = new QListWidgetItem(QStringLiteral("%1  (%2)  %3").arg(name, type, description), m_list);
            item->setData(kNameRole, name);
            item->setData(kTypeRole, type);
            // A description that is blank after trimming falls back to the register's name.
            item->setData(kTextRole, description.isEmpty() ? name : description);
        }
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // OK accepts only when an item is current; otherwise the dialog stays open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (m_list->currentItem())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // Wide enough for the longest line (name, type and description) and some twenty lines, within
    // the screen; centred on the screen that asked for it.
    const int margins = layout->contentsMargins().left() + layout->contentsMargins().right();
    const int width = m_list->sizeHintForColumn(0) + 2 * m_list->frameWidth()
                      + m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + margins + 8;
    // The row height is the larger of the first row's hint and the font height, so an empty list
    // still gets a usable height. With rows = 18, the list area is 22 * 18 = 396 pixels, plus the
    // button box and 40.
    const int rows = std::max(m_list->sizeHintForRow(0), m_list->fontMetrics().height());
    WindowPlacement::centreOnParent(this, parent, QSize(width, 22 * rows + buttons->sizeHint().height() + 40));
}

QString TFormRegisterChooser::chosenName() const
{
    // An empty QString when no item is current, as after Cancel on an untouched list.
    return m_list->currentItem() ? m_list->currentItem()->data(kNameRole).toString() : QString();
}

QString TFormRegisterChooser::chosenType() const
{
    return m_list->currentItem() ? m_list->currentItem()->data(kTypeRole).toString() : QString();
}

QString TFormRegisterChooser::chosenText() const
{
    return m_list->currentItem() ? m_list->currentItem()->data(kTextRole).toString() : QString();
}
