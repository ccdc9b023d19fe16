// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/ItemTextBox.h"

#include "editors/items/ItemRegister.h"

#include <QKeyEvent>

ItemTextBox::ItemTextBox(ItemRegister *reg, int maxLength, QWidget *parent) : QLineEdit(parent), ItemControl(reg)
{
    if (maxLength > 0)
        setMaxLength(maxLength);
    connect(this, &QLineEdit::editingFinished, this, &ItemTextBox::commit);
    // pasted text passes no key press: its refused characters are dropped here
    connect(this, &QLineEdit::textEdited, this, &ItemTextBox::dropRefused);
}

void ItemTextBox::showValue()
{
    if (m_register)
        setValue(m_register->text());
}

void ItemTextBox::setValue(const QString &text)
{
    setText(text);
    // `m_shown` is read back from the box rather than taken from `text`, because `setMaxLength`
    // may have cut it. That way `commit` does not treat a freshly shown value as an edit.
    m_shown = this->text();
}

void ItemTextBox::setRefusedCharacters(const QString &characters, std::function<void(QChar)> onRefused)
{
    m_refused = characters;
    m_onRefused = std::move(onRefused);
}

void ItemTextBox::keyPressEvent(QKeyEvent *e)
{
    // If any character of the key's text is refused, the whole key press is dropped, and the
    // callback hears only that first refused character.
    for (const QChar c : e->text()) {
        if (m_refused.contains(c)) {
            if (m_onRefused)
                m_onRefused(c);
            e->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void ItemTextBox::dropRefused()
{
    if (m_refused.isEmpty())
        return;
    QString t = text();
    QChar first;
    // The loop walks backward, so each removal leaves the indexes still to be visited unchanged.
    // `first` ends up holding the leftmost refused character: with ';' refused, "a;b:;" becomes
    // "ab:" and `first` is ';'.
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
        if (m_refused.contains(t.at(i))) {
            first = t.at(i);
            t.remove(i, 1);
        }
    }
    if (first.isNull())
        return;
    // The cursor is clamped to the shortened text. When nothing was refused, the code returns
    // early, so neither the text nor the cursor is touched.
    const int cursor = cursorPosition();
    setText(t);
    setCursorPosition(qMin(cursor, static_cast<int>(t.size())));
    if (m_onRefused)
        m_onRefused(first);
}

void ItemTextBox::commit()
{
    // Leaving the box or pressing Return with an unchanged text commits nothing and emits nothing.
    if (text() == m_shown)
        return;
    m_shown = text();
    if (m_register) {
        m_register->setText(m_shown);
        committed();
    }
    // `textCommitted` is emitted even when the box has no register, so a screen can handle the
    // text itself.
    emit textCommitted(m_shown);
}
