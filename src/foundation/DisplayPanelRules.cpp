// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/DisplayPanelRules.h"

#include "foundation/ValueFormat.h"
#include "foundation/ValueText.h"

void DisplayPanelRules::setKind(TDisplayType kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    if (m_sigFig)
        return;
    switch (kind) {
    case dtInt:
        m_format = QStringLiteral("%d");
        break;
    case dtFloat:
        m_format = QStringLiteral("%1.7f");
        break;
    case dtScientific:
        m_format = QStringLiteral("%1.7e");
        break;
    case dtString:
        m_format = QStringLiteral("%s");
        break;
    }
}

void DisplayPanelRules::setSigFig(bool on)
{
    m_sigFig = on;
    if (on)
        setKind(dtFloat);
}

void DisplayPanelRules::setValue(const QString &text)
{
    if (m_kind == dtString) {
        m_value = m_caption;
        return;
    }
    m_value = text;
    m_caption = displayText(m_kind, m_format, m_sigFig, text);
}

QString DisplayPanelRules::displayText(TDisplayType kind, const QString &format, bool sigFig,
                                       const QString &text, bool *ok)
{
    if (ok)
        *ok = false;
    const QString trimmed = text.trimmed();
    bool parsed = false;
    if (sigFig) {
        double value = 0.0;
        parsed = ValueText::toDouble(trimmed, value);
        if (!parsed)
            return {};
        if (ok)
            *ok = true;
        return ValueFormat::fourSigFig(static_cast<float>(value));
    }
    switch (kind) {
    case dtInt: {
        const qint64 value = trimmed.toLongLong(&parsed, 10);
        return parsed ? ValueFormat::formatInt(format, value, ok) : QString();
    }
    case dtFloat:
    case dtScientific: {
        double value = 0.0;
        parsed = ValueText::toDouble(trimmed, value);
        return parsed ? ValueFormat::formatFloat(format, value, ok) : QString();
    }
    case dtString:
        return ValueFormat::formatText(format, text, ok);
    }
    return {};
}
