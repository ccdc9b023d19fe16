// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/AccountKeyFilter.h"

#include "app/core/InputRules.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

AccountKeyFilter::AccountKeyFilter(QObject *parent)
    : QObject(parent)
{
}

void AccountKeyFilter::install(QLineEdit *edit)
{
    if (!edit)
        return;
    edit->installEventFilter(new AccountKeyFilter(edit));
    // pasted or dropped text obeys the same rule
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9A-Za-z]*")), edit));
}

bool AccountKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // keys that type a character: only the accepted ones (backspace types no character)
        if (!text.isEmpty() && text.at(0).isPrint() && key->key() != Qt::Key_Backspace) {
            for (QChar c : text) {
                if (!InputRules::acceptsAccountChar(c))
                    return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
