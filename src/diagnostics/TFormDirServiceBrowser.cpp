// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/TFormDirServiceBrowser.h"

#include "foundation/widgets/WindowPlacement.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "foundation/TqnSignature.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
/// Depth of folders below the user folder shown in the tree (device folders and a few below).
constexpr int kTreeDepth = 6;
// The item data role holds the full folder path of each tree item. The tree signal handler and
// itemOf read it back.
constexpr int kPathRole = Qt::UserRole;

// Trailing '/' or '\\' are stripped, but at least one character is kept. So "C:/data//" becomes
// "C:/data" and "/" stays "/".
QString withoutFinalSeparator(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}
} // namespace

TFormDirServiceBrowser::TFormDirServiceBrowser(QWidget *parent, const QString &rootFolder)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDirServiceBrowser"));
    setWindowTitle(QStringLiteral("Signature File Browser"));
    // An empty rootFolder falls back to Pellorin's user folder, but only when Pellorin exists.
    // Otherwise the root stays empty.
    m_root = withoutFinalSeparator(rootFolder.isEmpty() && Pellorin ? Pellorin->UserFolder : rootFolder);
    m_service.Extension = QStringLiteral(".ana");

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("To select a signature file, click the name and press OK."), this));
    auto *splitter = new QSplitter(this);
    m_tree = new QTreeWidget(splitter);
    m_tree->setObjectName(QStringLiteral("FolderTree"));
    m_tree->setHeaderHidden(true);
    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("Path"), right));
    m_path = new QLineEdit(right);
    m_path->setObjectName(QStringLiteral("Path"));
    m_path->setReadOnly(true);
    pathRow->addWidget(m_path, 1);
    rightLayout->addLayout(pathRow);
    m_grid = new QTableWidget(0, 3, right);
    m_grid->setObjectName(QStringLiteral("Files"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Date")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    rightLayout->addWidget(m_grid, 1);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    // OK stays disabled until rowClicked picks a named row, and every refill disables it again.
    m_ok->setEnabled(false);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    // The root item is labelled with the folder's last name. It falls back to the whole root path
    // when that name is empty, as for a filesystem root.
    auto *rootItem = new QTreeWidgetItem(m_tree, {QDir(m_root).dirName().isEmpty() ? m_root : QDir(m_root).dirName()});
    rootItem->setData(0, kPathRole, m_root);
    // The tree is built once, here, so folders created while the dialog is open do not appear.
    fillTree(rootItem, m_root, 0);
    m_tree->expandItem(rootItem);

    // This connection is made before setCurrentItem below, so the initial selection already fills
    // the grid.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            setFolder(item->data(0, kPathRole).toString());
    });
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { rowClicked(row); });
    // The double-click presses OK only if rowClicked enabled it, so double-clicking the empty last
    // row does nothing.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        rowClicked(row);
        if (m_ok->isEnabled())
            m_ok->click();
    });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog opens at the folder remembered from a previous browser, if it is within the
    // tree's depth. Otherwise it opens at the root.
    QTreeWidgetItem *start = lastFolder().isEmpty() ? nullptr : itemOf(rootItem, lastFolder());
    m_tree->setCurrentItem(start ? start : rootItem);
    if (start)
        m_tree->scrollToItem(start);
}

void TFormDirServiceBrowser::fillTree(QTreeWidgetItem *item, const QString &path, int depth)
{
    // The root is filled at depth 0, and a call at depth 5 still adds children. So folders up to
    // six levels below the root appear.
    if (depth >= kTreeDepth)
        return;
    const QDir dir(path);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto *child = new QTreeWidgetItem(item, {name});
        const QString childPath = dir.filePath(name);
        child->setData(0, kPathRole, childPath);
        fillTree(child, childPath, depth + 1);
    }
}

// Changing the filter re-lists the folder, which also drops any chosen file.
void TFormDirServiceBrowser::setTypeFilter(const QString &filter)
{
    m_service.TypeFilter = filter;
    refill();
}

void TFormDirServiceBrowser::setFolder(const QString &folder)
{
    m_service.Folder = folder;
    m_path->setText(folder);
    refill();
}

// Every refill clears the chosen path and code and disables OK, so a choice never outlives the
// listing it came from.
void TFormDirServiceBrowser::refill()
{
    m_grid->clearContents();
    m_grid->setRowCount(0);
    m_chosenPath.clear();
    m_chosenCode.clear();
    m_ok->setEnabled(false);
    // With no folder set, the grid stays completely empty, without even the trailing row.
    if (m_service.Folder.isEmpty())
        return;
    const QList<TqnDirectoryServices::Row> rows = m_service.Fill();
    // For example, 4 files give 5 rows. Row 4 has no items, so rowClicked ignores it.
    m_grid->setRowCount(static_cast<int>(rows.size()) + 1); // always one empty row at the end
    for (int r = 0; r < rows.size(); ++r) {
        const TqnDirectoryServices::Row &row = rows.at(r);
        m_grid->setItem(r, 0, new QTableWidgetItem(row.name));
        m_grid->setItem(r, 1, new QTableWidgetItem(row.type));
        m_grid->setItem(r, 2, new QTableWidgetItem(QLocale().toString(row.date, QLocale::ShortFormat)));
    }
    m_grid->resizeColumnToContents(0);
    m_grid->resizeColumnToContents(1);
}

void TFormDirServiceBrowser::rowClicked(int row)
{
    const QTableWidgetItem *name = m_grid->item(row, 0);
    if (!name || name->text().isEmpty())
        return;
    const QTableWidgetItem *type = m_grid->item(row, 1);
    // The full path is built from the current folder and the clicked name, then converted to
    // native separators.
    m_chosenPath = QDir(m_service.Folder).filePath(name->text());
    m_chosenPath = QDir::toNativeSeparators(m_chosenPath);
    // The type code comes from the Type column's text, or from an empty string when that cell has
    // no item.
    m_chosenCode = TqnSignature::TestTypeCode(type ? type->text() : QString());
    // The path field switches from showing the folder to showing the chosen file.
    m_path->setText(m_chosenPath);
    m_ok->setEnabled(true);
}

int TFormDirServiceBrowser::exec()
{
    // The dialog is centred on its parent at 760x460 every time exec is called.
    WindowPlacement::centreOnParent(this, parentWidget(), QSize(760, 460));
    return QDialog::exec();
}

// One static is shared by all browsers for the rest of the program run. It is written only in
// done().
QString &TFormDirServiceBrowser::lastFolder()
{
    static QString folder;
    return folder;
}

// This is a depth-first search on cleaned paths, so "a//b/" matches "a/b". It returns the first
// match, or null when none is found.
QTreeWidgetItem *TFormDirServiceBrowser::itemOf(QTreeWidgetItem *item, const QString &path) const
{
    if (QDir::cleanPath(item->data(0, kPathRole).toString()) == QDir::cleanPath(path))
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem *found = itemOf(item->child(i), path))
            return found;
    return nullptr;
}

void TFormDirServiceBrowser::done(int result)
{
    // the next browser opens where this one chose a file
    if (result == QDialog::Accepted && !m_chosenPath.isEmpty())
        lastFolder() = m_service.Folder;
    // closing clears the grid; the choice stays readable for the caller
    m_grid->clearContents();
    // The grid is emptied on every close, whether accepted or not. chosenPath and chosenTypeCode
    // remain set.
    m_grid->setRowCount(0);
    QDialog::done(result);
}
