// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/TqnStringStorage.h"

#include "foundation/Globals.h"
#include "foundation/TextFile.h"
#include "foundation/TqnPellorin.h"
#include "foundation/UnitCommon.h"

TqnStringStorage::TqnStringStorage(const QString &path)
{
    QString file = path;
    if (file.isEmpty() && Pellorin)
        file = Pellorin->ProgramFolder + QStringLiteral("Strings.txt");
    TextFile::readLines(file, Texts, &m_loadError);
}

QString TqnStringStorage::GetText(const QString &textKey) const { return ValueOfKey(Texts, textKey); }

QString TqnStringStorage::FormatText(const QString &textKey, const QVariantList &arguments) const
{
    return format(GetText(textKey), arguments);
}

QString TqnStringStorage::format(const QString &text, const QVariantList &arguments)
{
    QString out;
    out.reserve(text.size() + 16);
    int next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'%' && i + 1 < text.size()) {
            const QChar k = text[i + 1];
            if (k == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            if ((k == u'd' || k == u's') && next < arguments.size()) {
                const QVariant &a = arguments[next++];
                out += k == u'd' ? QString::number(a.toLongLong()) : a.toString();
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString TqnStringStorage::placeholders(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'%')
            continue;
        const QChar k = text[i + 1];
        if (k == u'd' || k == u's')
            out += k;
        ++i;
    }
    return out;
}
