// SPDX-License-Identifier: GPL-2.0-or-later
// The text box of the item screens: a text register's value, at most a given number of
// characters, taken when the user leaves the box with a changed text. Characters the screen
// refuses cannot be typed or pasted: the box drops them and tells the screen.
#pragma once

#include "editors/items/ItemControl.h"

#include <QLineEdit>

#include <functional>

class ItemTextBox : public QLineEdit, public ItemControl
{
    Q_OBJECT
public:
    /// `maxLength` 0: no limit beyond the line edit's own.
    ItemTextBox(ItemRegister *reg, int maxLength, QWidget *parent = nullptr);

    void showValue() override;
    /// Shows a text (no textCommitted).
    void setValue(const QString &text);
    /// Characters that cannot be entered; `onRefused` hears each one refused.
    void setRefusedCharacters(const QString &characters, std::function<void(QChar)> onRefused);

signals:
    void textCommitted(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void commit();
    void dropRefused();

    QString m_refused;
    std::function<void(QChar)> m_onRefused;
    QString m_shown;
};
