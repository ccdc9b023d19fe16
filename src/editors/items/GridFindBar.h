// SPDX-License-Identifier: GPL-2.0-or-later
// The find row above a register grid: a find box, a "Search on" menu choosing what the text is
// looked for in (the first choice checked at first) and "Find Next". Typing asks for a search
// from the first row, "Find Next" for one from the row after the current one; the screen does
// the search.
#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QLineEdit;

class GridFindBar : public QWidget
{
    Q_OBJECT
public:
    GridFindBar(const QStringList &choices, const QString &hint, QWidget *parent = nullptr);

    QLineEdit *findBox() const { return m_find; }
    QString text() const;
    /// The "Search on" choice of that index.
    QAction *choice(int index) const { return m_choices.value(index); }
    /// Index of the checked choice.
    int searchOn() const;

signals:
    /// Search for text() on the checked choice: from the first row, or (`next`) from the row
    /// after the current one.
    void findRequested(int searchOn, bool next);

private:
    QLineEdit *m_find;
    QList<QAction *> m_choices;
};
