// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's feature bar: a column of page headers, the current page's buttons shown
// under its header. Enabling or disabling a page never changes the current page; only the user
// (or setCurrentPage) does, and that is reported by currentChanged.
#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QPushButton;
class QVBoxLayout;

class FeatureBar : public QWidget
{
    Q_OBJECT
public:
    explicit FeatureBar(QWidget *parent = nullptr);

    /// Adds a page; `groups` are (group caption, actions) pairs, an empty caption for none.
    int addPage(const QString &caption, const QList<QPair<QString, QList<QAction *>>> &groups);
    int count() const { return int(m_pages.size()); }
    int currentPage() const { return m_current; }
    /// Makes the page current and emits currentChanged (also when it already is).
    void setCurrentPage(int index);
    void setPageEnabled(int index, bool enabled);
    bool isPageEnabled(int index) const;
    QPushButton *header(int index) const;
    QWidget *page(int index) const;

signals:
    void currentChanged(int index);

private:
    struct Page
    {
        QPushButton *header;
        QWidget *body;
    };
    QList<Page> m_pages;
    QVBoxLayout *m_layout;
    int m_current = -1;
};
