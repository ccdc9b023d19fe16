// SPDX-License-Identifier: GPL-2.0-or-later
// A read-only numeric field: a sunken panel in the info colour that shows a value given as text,
// parsed and formatted by its kind (rules in foundation/DisplayPanelRules.h).
#pragma once

#include "foundation/DisplayPanelRules.h"

#include <QLabel>

class TqnDisplayPanel : public QLabel
{
    Q_OBJECT
public:
    explicit TqnDisplayPanel(QWidget *parent = nullptr);

    TDisplayType Kind() const { return m_rules.Kind(); }
    void setKind(TDisplayType kind) { m_rules.setKind(kind); }
    QString Format() const { return m_rules.Format(); }
    void setFormat(const QString &format) { m_rules.setFormat(format); }
    bool SigFig() const { return m_rules.SigFig(); }
    void setSigFig(bool on) { m_rules.setSigFig(on); }
    QString Value() const { return m_rules.Value(); }
    /// Formats and shows the value (string panels keep their caption).
    void setValue(const QString &text);
    QString Caption() const { return text(); }
    void setCaption(const QString &caption);

    QSize sizeHint() const override { return {73, 25}; }

private:
    DisplayPanelRules m_rules;
};
