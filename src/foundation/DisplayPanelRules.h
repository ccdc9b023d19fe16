// SPDX-License-Identifier: GPL-2.0-or-later
// The rules of the numeric display panel, without widgets: its kinds and formats, how a value
// given as text is parsed and shown, and the four-significant-figure text. The panel widget
// (foundation/widgets/TqnDisplayPanel) shows `Caption`.
#pragma once

#include <QString>

enum TDisplayType { dtInt, dtFloat, dtScientific, dtString };

class DisplayPanelRules
{
public:
    TDisplayType Kind() const { return m_kind; }
    /// Changes the kind; when it differs and SigFig is off, Format becomes "%d", "%1.7f",
    /// "%1.7e" or "%s".
    void setKind(TDisplayType kind);
    const QString &Format() const { return m_format; }
    void setFormat(const QString &format) { m_format = format; }
    bool SigFig() const { return m_sigFig; }
    /// Turning it on also makes the panel a float panel.
    void setSigFig(bool on);
    const QString &Value() const { return m_value; }
    /// String panels take their shown text as value; other panels parse the text (a stored
    /// value text, see ValueText) and show it formatted (empty when it does not parse or does
    /// not fit the format). Caption then holds the "." form; the panel widget shows it in the
    /// user's locale.
    void setValue(const QString &text);
    const QString &Caption() const { return m_caption; }
    void setCaption(const QString &text) { m_caption = text; }

    /// The text a panel of this kind, format and SigFig setting shows for `text`; empty and
    /// *ok false when it cannot be parsed or formatted.
    static QString displayText(TDisplayType kind, const QString &format, bool sigFig,
                               const QString &text, bool *ok = nullptr);

private:
    TDisplayType m_kind = dtString;
    QString m_format = QStringLiteral("%s");
    bool m_sigFig = false;
    QString m_value;
    QString m_caption;
};
