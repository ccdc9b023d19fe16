// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's feature bar: a column of page headers, the current page's buttons shown
// below them. The headers never move when the page changes, so a second click lands on the
// header the user aimed at. Enabling or disabling a page never changes the current page; only
// the user (or setCurrentPage) does, and that is reported by currentChanged. A click on a header
// first asks the page-change check (the main window's close check of its shown screen); when
// it refuses, the current page stays.
#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QAction;
class QPushButton;
class QStackedWidget;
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
    /// Asked before a click on a header changes the page; false keeps the current page.
    void setPageChangeCheck(std::function<bool(int index)> check) { m_check = std::move(check); }

signals:
    void currentChanged(int index);

private:
    struct Page
    {
        QPushButton *header;
        QWidget *body;
    };
    void headerClicked(int index);
    void showChecked();

    QList<Page> m_pages;
    QVBoxLayout *m_headers;
    QStackedWidget *m_bodies;
    int m_current = -1;
    std::function<bool(int)> m_check;
};
