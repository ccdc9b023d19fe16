// SPDX-License-Identifier: GPL-2.0-or-later
// "Signature File Browser": a folder tree rooted at the user folder, the chosen folder's path,
// and a grid of its ".ana" files (Name, Type, Date) that pass the type filter, filled by the
// directory service; the grid always ends with an empty row. A click on a row with a name
// chooses that file (OK is enabled); a double-click chooses it and presses OK.
#pragma once

#include "diagnostics/core/TqnDirectoryServices.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TFormDirServiceBrowser : public QDialog
{
    Q_OBJECT
public:
    /// The tree is rooted at `rootFolder`; empty: the context's user folder. It opens at the
    /// folder a browser last chose a file from in this run of the program, when the tree holds it.
    explicit TFormDirServiceBrowser(QWidget *parent = nullptr, const QString &rootFolder = {});

    void setTypeFilter(const QString &filter);
    QString typeFilter() const { return m_service.TypeFilter; }
    /// Shows the folder's files (the tree follows when it holds the folder).
    void setFolder(const QString &folder);
    QString folder() const { return m_service.Folder; }

    QString chosenPath() const { return m_chosenPath; }
    QString chosenTypeCode() const { return m_chosenCode; }

    QTreeWidget *folderTree() const { return m_tree; }
    QTableWidget *grid() const { return m_grid; }
    QLineEdit *pathField() const { return m_path; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    int exec() override;

protected:
    void done(int result) override;

private:
    void fillTree(QTreeWidgetItem *item, const QString &path, int depth);
    void refill();
    void rowClicked(int row);
    QTreeWidgetItem *itemOf(QTreeWidgetItem *item, const QString &path) const;
    static QString &lastFolder();

    TqnDirectoryServices m_service;
    QString m_root;
    QString m_chosenPath;
    QString m_chosenCode;
    QTreeWidget *m_tree;
    QLineEdit *m_path;
    QTableWidget *m_grid;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
