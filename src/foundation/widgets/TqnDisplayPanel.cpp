// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/widgets/TqnDisplayPanel.h"

#include "foundation/ValueText.h"

TqnDisplayPanel::TqnDisplayPanel(QWidget *parent) : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAlignment(Qt::AlignCenter);
    resize(73, 25);
}

void TqnDisplayPanel::setValue(const QString &value)
{
    m_rules.setCaption(text());
    m_rules.setValue(value);
    // numbers are shown in the user's locale ("12,5" under a decimal-comma locale)
    setText(m_rules.Kind() == dtString ? m_rules.Caption() : ValueText::forDisplay(m_rules.Caption()));
}

void TqnDisplayPanel::setCaption(const QString &caption)
{
    m_rules.setCaption(caption);
    setText(caption);
}
