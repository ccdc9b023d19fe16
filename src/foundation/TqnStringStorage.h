// SPDX-License-Identifier: GPL-2.0-or-later
// The message store: "Strings.txt" (text key = text) beside the program. Texts may hold %d and
// %s placeholders filled in the order the caller passes its arguments.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class TqnStringStorage
{
public:
    /// Loads ProgramFolder + "Strings.txt" of the context (or `path` when given). A missing file
    /// leaves the store empty and sets loadError().
    explicit TqnStringStorage(const QString &path = {});

    QStringList Texts;

    /// The value of the key (case ignored), empty if absent.
    QString GetText(const QString &textKey) const;
    /// GetText, then formatted with the arguments: %d takes an integer, %s a text, in order;
    /// "%%" is a percent sign. A placeholder without an argument stays as it is.
    QString FormatText(const QString &textKey, const QVariantList &arguments) const;

    /// Formats a text with the same rules as FormatText.
    static QString format(const QString &text, const QVariantList &arguments);
    /// The placeholders of a text in order, as the letters 'd' and 's'.
    static QString placeholders(const QString &text);

    const QString &loadError() const { return m_loadError; }

private:
    QString m_loadError;
};
