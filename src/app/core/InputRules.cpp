// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/InputRules.h"

bool InputRules::acceptsAccountChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'1' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

QString InputRules::filterAccountText(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (acceptsAccountChar(c))
            out += c;
    }
    return out;
}
