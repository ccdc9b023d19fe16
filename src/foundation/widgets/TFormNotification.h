// SPDX-License-Identifier: GPL-2.0-or-later
// The "Application log" screen: lists the operations log; prints it (print dialog, preview or a
// PDF file), deletes the selected entry, erases the log and saves a copy.
#pragma once

#include <QWidget>

class QListWidget;
class QPrinter;
class QToolButton;

class TFormNotification : public QWidget
{
    Q_OBJECT
public:
    explicit TFormNotification(QWidget *parent = nullptr);

    /// Paints the log on the printer's pages: per page three blank lines, the date at 0.75 inch,
    /// the title "Application Log" centred in bold 14 pt, "Page n of m" at the right, two blank
    /// lines; then the entries at 1.05 inch, a new page when fewer than three lines remain.
    /// Returns the number of pages.
    static int PrintLog(QPrinter *printer, const QStringList &entries);
    /// Writes the log to a PDF file. False when the file cannot be written.
    static bool PrintLogToPdf(const QString &path, const QStringList &entries);

    QListWidget *list() const { return m_list; }
    QToolButton *printButton() const { return m_print; }
    QToolButton *deleteButton() const { return m_delete; }
    QToolButton *eraseButton() const { return m_erase; }
    QToolButton *saveButton() const { return m_save; }

    /// Writes the listed lines to `path` (atomically). False with the reason when it fails.
    bool saveListTo(const QString &path, QString *error = nullptr) const;

public slots:
    void refresh();
    void printLog();
    void deleteEntry();
    void eraseLog();
    void saveLog();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QListWidget *m_list;
    QToolButton *m_print;
    QToolButton *m_delete;
    QToolButton *m_erase;
    QToolButton *m_save;
};
