// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/TFormCompare.h"

#include "device/ConfigCompare.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QTableWidget *grid(const QString &name)
{
    // Three read-only columns with whole-row, multi-row selection. moveRows() reads that selection
    // for the "<" button.
    auto *g = new QTableWidget(0, 3);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels({QStringLiteral("Register"), QStringLiteral("Description"), QStringLiteral("Value")});
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // values in one line and always in sight; the description takes what is left
    g->setWordWrap(false);
    QHeaderView *header = g->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // Keeps the content-sized Register and Value columns from shrinking below 60 pixels.
    header->setMinimumSectionSize(60);
    return g;
}

// Why a stored table did not load, in the user's terms.
QString unreadable(const TqnDeviceCfg &table)
{
    // Checked in order: an empty table with a table-file error, then a missing model or
    // definition, then any other error's first line. Example: Model "X" and Version "2", with no
    // error, give "this installation has no definition of X 2.".
    const QString model = table.Model.trimmed();
    // Only the first line of a multi-line error is shown.
    const QString error = table.lastError().trimmed().section(u'\n', 0, 0);
    if (table.Lines.isEmpty() && error.startsWith(QStringLiteral("Configuration table file")))
        return QStringLiteral("the file is empty or cannot be read.");
    if (error.isEmpty() || error.startsWith(QStringLiteral("Device definition file"))) {
        if (model.isEmpty() || model == QStringLiteral("No Register"))
            return QStringLiteral("it is not a configuration table (it names no model).");
        return QStringLiteral("this installation has no definition of %1 %2.").arg(model, table.Version.trimmed());
    }
    return error;
}
} // namespace

std::function<QString(QWidget *, const QString &)> &TFormCompare::fileChooser()
{
    // A function-local static that can be replaced through the returned reference. It opens in the
    // folder it is given and returns an empty path when cancelled.
    static std::function<QString(QWidget *, const QString &)> chooser = [](QWidget *parent, const QString &folder) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Comparison file"), folder,
                                            QStringLiteral("Configuration files (*.kct);;Signature files (*.sig);;Logger files (*.log)"));
    };
    return chooser;
}

TFormCompare::TFormCompare(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormCompare"));
    HelpContext::set(this, HelpTopics::kCompareFiles);
    setWindowTitle(QStringLiteral("Compare files"));
    auto *layout = new QVBoxLayout(this);
    m_intro = new QLabel(QStringLiteral("Select a file to compare with the currently open file."));
    m_intro->setObjectName(QStringLiteral("Intro"));
    layout->addWidget(m_intro);
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("Message"));
    layout->addWidget(m_message);

    auto *sides = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    m_currentTitle = new QLabel(QStringLiteral("Current file"));
    m_currentTitle->setObjectName(QStringLiteral("CurrentTitle"));
    left->addWidget(m_currentTitle);
    m_currentFile = new QLineEdit;
    m_currentFile->setObjectName(QStringLiteral("CurrentFile"));
    m_currentFile->setReadOnly(true);
    // Only the file name is shown, not its folder.
    if (ConfigInMemory)
        m_currentFile->setText(QFileInfo(ConfigInMemory->TableFile).fileName());
    left->addWidget(m_currentFile);
    m_current = grid(QStringLiteral("CurrentGrid"));
    left->addWidget(m_current);
    sides->addLayout(left, 1);

    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    m_moveSelected = new QPushButton(QStringLiteral("<"));
    m_moveSelected->setObjectName(QStringLiteral("MoveSelected"));
    m_moveSelected->setToolTip(QStringLiteral("Move selected values to the current file."));
    m_moveAll = new QPushButton(QStringLiteral("Move All Left"));
    m_moveAll->setObjectName(QStringLiteral("MoveAll"));
    m_moveAll->setToolTip(QStringLiteral("Move all values to the current file."));
    middle->addWidget(m_moveSelected);
    middle->addWidget(m_moveAll);
    middle->addStretch(1);
    sides->addLayout(middle);

    auto *right = new QVBoxLayout;
    m_comparisonTitle = new QLabel(QStringLiteral("Comparison file"));
    m_comparisonTitle->setObjectName(QStringLiteral("ComparisonTitle"));
    right->addWidget(m_comparisonTitle);
    auto *fileRow = new QHBoxLayout;
    m_comparisonFile = new QLineEdit;
    m_comparisonFile->setObjectName(QStringLiteral("ComparisonFile"));
    m_comparisonFile->setReadOnly(true);
    m_browse = new QToolButton;
    m_browse->setObjectName(QStringLiteral("ComparisonBrowse"));
    m_browse->setText(QStringLiteral("..."));
    fileRow->addWidget(m_comparisonFile, 1);
    fileRow->addWidget(m_browse);
    right->addLayout(fileRow);
    m_comparison = grid(QStringLiteral("ComparisonGrid"));
    right->addWidget(m_comparison);
    sides->addLayout(right, 1);
    layout->addLayout(sides, 1);

    auto *bottom = new QHBoxLayout;
    m_compare = new QPushButton(QStringLiteral("Compare"));
    m_compare->setObjectName(QStringLiteral("Compare"));
    // Compare stays disabled until LoadComparison() has run.
    m_compare->setEnabled(false);
    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("Close"));
    bottom->addStretch(1);
    bottom->addWidget(m_compare);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    connect(m_browse, &QToolButton::clicked, this, [this] {
        // Browsing does nothing in stored (read-only) mode, without Pellorin, or when the open
        // file is not a .kct table.
        if (m_readOnly || !Pellorin || Pellorin->FileExtension != QStringLiteral(".kct"))
            return;
        const QString path = fileChooser()(this, Pellorin->UserFolder);
        if (!path.isEmpty())
            LoadComparison(path);
    });
    connect(m_compare, &QPushButton::clicked, this, &TFormCompare::compare);
    connect(m_moveSelected, &QPushButton::clicked, this, [this] { moveRows(false); });
    connect(m_moveAll, &QPushButton::clicked, this, [this] { moveRows(true); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // the two grids keep the same top row
    connect(m_current->verticalScrollBar(), &QScrollBar::valueChanged, m_comparison->verticalScrollBar(), &QScrollBar::setValue);
    // Syncing both ways does not loop, because setValue with the value the bar already holds emits
    // no valueChanged.
    connect(m_comparison->verticalScrollBar(), &QScrollBar::valueChanged, m_current->verticalScrollBar(), &QScrollBar::setValue);
    // both grids with their three columns side by side; the placement keeps it on the screen
    resize(1200, 640);
}

TFormCompare::~TFormCompare() = default;

bool TFormCompare::LoadComparison(const QString &path)
{
    // Replaces any earlier comparison table. Compare is enabled even when the file gave no lines,
    // and the return value reports that case.
    m_table = std::make_unique<TqnDeviceCfg>();
    m_table->TableFile = path;
    m_table->LoadTable();
    m_comparisonFile->setText(QFileInfo(path).fileName());
    m_compare->setEnabled(true);
    return !m_table->Lines.isEmpty();
}

void TFormCompare::addRow(QTableWidget *grid, int address, const QString &description, const QString &type, const QString &value)
{
    // Rows are always appended, so rows are added in call order.
    const int row = grid->rowCount();
    grid->insertRow(row);
    grid->setItem(row, 0, new QTableWidgetItem(QString::number(address)));
    grid->setItem(row, 1, new QTableWidgetItem(description));
    // the user's locale on the screen; the stored text is what a move takes
    auto *item = new QTableWidgetItem(ConfigCompare::displayText(type, value));
    // The raw stored value goes in UserRole, which moveRows() copies into the configuration. The
    // locale text is only for display.
    item->setData(Qt::UserRole, value);
    grid->setItem(row, 2, item);
}

void TFormCompare::showDifferences(const QList<ConfigDifference> &found)
{
    // Each difference adds one row to each grid, so row n of both grids describes the same
    // register. moveRows() relies on this pairing.
    for (const ConfigDifference &d : found) {
        addRow(m_current, d.displayAddress, d.description, d.type, d.current);
        addRow(m_comparison, d.displayAddress, d.description, d.type, d.other);
    }
    m_current->resizeColumnToContents(1);
    m_comparison->resizeColumnToContents(1);
}

void TFormCompare::compare()
{
    if (m_readOnly || !m_table || !ConfigInMemory)
        return;
    // Compare is disabled for good after a run, because the table is released below. Another
    // comparison needs a file loaded again.
    m_compare->setEnabled(false);
    m_current->setRowCount(0);
    m_comparison->setRowCount(0);
    m_message->setText(QStringLiteral("Comparing..."));
    // The callback updates the message line with each line number as the comparison proceeds.
    const QList<ConfigDifference> found = ConfigCompare::differences(*ConfigInMemory, *m_table, [this](int row) {
        m_message->setText(QStringLiteral("Comparing line: %1").arg(row));
    });
    m_table.reset();
    if (found.isEmpty()) {
        m_message->setText(QStringLiteral("No differences in Read/Write registers."));
        return;
    }
    showDifferences(found);
    m_message->setText(QStringLiteral("Found %1 differences.").arg(found.size()));
}

bool TFormCompare::compareStored(const StoredSide &first, const StoredSide &second)
{
    // Stored mode cannot be left. compare(), moveRows() and browsing all return early from now on.
    m_readOnly = true;
    m_table.reset();
    setWindowTitle(QStringLiteral("Compare stored configurations"));
    m_intro->setText(QStringLiteral("Two configurations stored in the valve history, read-only: the writable registers whose "
                                    "values differ."));
    m_currentTitle->setText(QStringLiteral("First configuration"));
    m_comparisonTitle->setText(QStringLiteral("Second configuration"));
    for (QWidget *w : {static_cast<QWidget *>(m_moveSelected), static_cast<QWidget *>(m_moveAll),
                       static_cast<QWidget *>(m_browse), static_cast<QWidget *>(m_compare)})
        w->hide();
    m_currentFile->setText(first.caption);
    m_currentFile->setToolTip(QFileInfo(first.path).fileName());
    // Cursor position 0 keeps the start of a long caption in view.
    m_currentFile->setCursorPosition(0);
    m_comparisonFile->setText(second.caption);
    m_comparisonFile->setToolTip(QFileInfo(second.path).fileName());
    m_comparisonFile->setCursorPosition(0);
    m_current->setRowCount(0);
    m_comparison->setRowCount(0);

    TqnDeviceCfg tables[2];
    const StoredSide *sides[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        tables[i].TableFile = sides[i]->path;
        // a table whose definition is missing loads unmerged: it names no register and no type
        if (tables[i].LoadTable() == 0 || !tables[i].DefinitionLoaded) {
            m_message->setText(QStringLiteral("The configuration of %1 cannot be compared: %2")
                                   .arg(sides[i]->caption, unreadable(tables[i])));
            return false;
        }
    }
    // Both-way differences, so registers present on only one side are listed too.
    const QList<ConfigDifference> found = ConfigCompare::differencesBothWays(tables[0], tables[1]);
    // Both model and version must match. Otherwise the message names both kinds and explains "No
    // Register".
    const bool sameKind = tables[0].Model == tables[1].Model && tables[0].Version == tables[1].Version;
    const QString kinds = sameKind ? QString()
                                   : QStringLiteral(" Different models or firmware (%1 %2, %3 %4): \"No Register\" marks the "
                                                    "registers one side lacks.")
                                         .arg(tables[0].Model, tables[0].Version, tables[1].Model, tables[1].Version);
    if (found.isEmpty()) {
        m_message->setText(QStringLiteral("No differences in Read/Write registers.") + kinds);
        return true;
    }
    showDifferences(found);
    m_message->setText(QStringLiteral("Found %1 differences.").arg(found.size()) + kinds);
    return true;
}

void TFormCompare::moveRows(bool all)
{
    if (m_readOnly || !ConfigInMemory)
        return;
    int moved = 0;
    int skipped = 0;
    // The row bound covers both grids, so a row is never read from one grid without its partner.
    for (int row = 0; row < m_comparison->rowCount() && row < m_current->rowCount(); ++row) {
        // Without all, only rows selected in the comparison grid are taken. Selection in the
        // current grid is ignored.
        if (!all && !m_comparison->selectionModel()->isRowSelected(row, {}))
            continue;
        const QString value = m_comparison->item(row, 2)->data(Qt::UserRole).toString();
        // a row the comparison file lacks has no value to move
        if (!ConfigCompare::moveToCurrent(*ConfigInMemory, m_comparison->item(row, 0)->text().toInt(), value)) {
            ++skipped;
            continue;
        }
        // Both the display text and the raw value are copied, so a later move or display stays
        // consistent with the configuration.
        m_current->item(row, 2)->setText(m_comparison->item(row, 2)->text());
        m_current->item(row, 2)->setData(Qt::UserRole, value);
        ++moved;
    }
    if (skipped > 0)
        m_message->setText(QStringLiteral("%1 values moved to the current file; %2 skipped: the comparison file does not have "
                                          "their registers.")
                               .arg(moved)
                               .arg(skipped));
    else
        m_message->setText(QStringLiteral("%1 values moved to the current file.").arg(moved));
}
