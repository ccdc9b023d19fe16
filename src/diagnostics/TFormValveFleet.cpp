// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/TFormValveFleet.h"

#include "diagnostics/HistoryExport.h"
#include "diagnostics/HistoryFleetTableModel.h"
#include "diagnostics/TFormValveTrend.h"
#include "app/core/ReportDocument.h"
#include "app/core/ReportPainter.h"
#include "diagnostics/core/ExportWriter.h"
#include "diagnostics/core/TExportList.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "foundation/widgets/WindowPlacement.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryFleet.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageLayout>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

// Builds every widget before the first read, because refresh needs the filters, m_status and
// m_watcher to exist. The location and bands given here are kept as members and handed to each
// worker read.
TFormValveFleet::TFormValveFleet(const HistoryLocation &location, const HistoryAlertBands &bands, QWidget *parent)
    : QWidget(parent)
    , m_location(location)
    , m_bands(bands)
{
    build();
    refresh();
}

TFormValveFleet::TFormValveFleet(QWidget *parent)
    : QWidget(parent)
{
    // With no application context, or when fromContext reports a location error, m_locationError
    // is non-empty. The window is still built, but every refresh only shows that text and emits
    // refreshed(false).
    if (Pellorin) {
        HistoryLocation::fromContext(*Pellorin, m_location, m_locationError);
        m_bands = HistoryAlertBands::fromContext(*Pellorin);
    } else {
        m_locationError = tr("no application context");
    }
    build();
    refresh();
}

void TFormValveFleet::build()
{
    setObjectName(QStringLiteral("FormValveFleet"));
    setWindowTitle(tr("Valve Fleet"));
    // m_model holds the rows and m_sorted sorts them by SortRole rather than by display text.
    // Every index the view gives must be mapped through m_sorted before it names a row of m_model.
    m_model = new HistoryFleetTableModel(this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(HistoryFleetTableModel::SortRole);
    m_modelFilter = new QComboBox(this);
    m_modelFilter->setObjectName(QStringLiteral("modelFilter"));
    // Index 0 means "no model filter": refresh sends a model only when currentIndex() > 0.
    // readFinished appends the models it meets after this entry.
    m_modelFilter->addItem(tr("All models"));
    m_tagFilter = new QLineEdit(this);
    m_tagFilter->setObjectName(QStringLiteral("tagFilter"));
    m_tagFilter->setPlaceholderText(tr("FV-1*"));
    auto ageBox = [this](const char *name, const QString &none) {
        auto *box = new QSpinBox(this);
        box->setObjectName(QString::fromLatin1(name));
        // A value of 0 shows the special text ("any") and means no bound, because refresh leaves
        // minAgeDays or maxAgeDays unset for 0. Any age from 1 to 36500 days is sent as it is.
        box->setRange(0, 36500);
        box->setSpecialValueText(none);
        box->setSuffix(tr(" days"));
        return box;
    };
    m_olderThan = ageBox("olderThan", tr("any"));
    m_newerThan = ageBox("newerThan", tr("any"));
    m_refresh = new QPushButton(tr("Refresh"), this);
    m_refresh->setObjectName(QStringLiteral("refresh"));
    m_export = new QPushButton(tr("Export CSV..."), this);
    m_export->setObjectName(QStringLiteral("exportCsv"));
    m_exportXlsx = new QPushButton(tr("Export xlsx..."), this);
    m_exportXlsx->setObjectName(QStringLiteral("exportXlsx"));
    m_exportPdf = new QPushButton(tr("Export PDF..."), this);
    m_exportPdf->setObjectName(QStringLiteral("exportPdf"));
    m_openSignatures = new QPushButton(tr("Open Signatures"), this);
    m_openSignatures->setObjectName(QStringLiteral("openSignatures"));
    m_openSignatures->setToolTip(tr("The chosen valve's latest signature in the graphs, with its baseline"));
    m_openHistory = new QPushButton(tr("Valve History..."), this);
    m_openHistory->setObjectName(QStringLiteral("openHistory"));
    m_openHistory->setToolTip(tr("The chosen valve's configurations, calibrations and tests"));
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("table"));
    m_table->setModel(m_sorted);
    m_table->setSortingEnabled(true);
    // The first sort is by rank, ascending, so the worst valve comes first until the user clicks
    // another header.
    m_table->sortByColumn(HistoryFleetTableModel::Rank, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With single selection, chosenRow only ever has one selected row to take.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    // The watcher is parented to the window, and its finished signal brings the worker's Read back
    // to readFinished on the GUI thread.
    m_watcher = new QFutureWatcher<Read>(this);
    connect(m_watcher, &QFutureWatcherBase::finished, this, &TFormValveFleet::readFinished);

    auto *filters = new QGridLayout;
    filters->addWidget(new QLabel(tr("Model:"), this), 0, 0);
    filters->addWidget(m_modelFilter, 0, 1);
    filters->addWidget(new QLabel(tr("Tag:"), this), 0, 2);
    filters->addWidget(m_tagFilter, 0, 3);
    filters->addWidget(new QLabel(tr("Last test older than:"), this), 0, 4);
    filters->addWidget(m_olderThan, 0, 5);
    filters->addWidget(new QLabel(tr("newer than:"), this), 0, 6);
    filters->addWidget(m_newerThan, 0, 7);
    filters->addWidget(m_refresh, 0, 8);
    filters->setColumnStretch(3, 1); // the tag pattern takes the room left
    m_tagFilter->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("FV-1234*-XXXX")));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_table, 1);
    // the chosen valve's evidence, then the exports of the whole table
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(m_openSignatures);
    bottom->addWidget(m_openHistory);
    bottom->addSpacing(fontMetrics().horizontalAdvance(QStringLiteral("MMM")));
    bottom->addWidget(m_export);
    bottom->addWidget(m_exportXlsx);
    bottom->addWidget(m_exportPdf);
    layout->addLayout(bottom);
    resize(1100, 600);

    connect(m_refresh, &QPushButton::clicked, this, &TFormValveFleet::refresh);
    connect(m_tagFilter, &QLineEdit::returnPressed, this, &TFormValveFleet::refresh);
    connect(m_modelFilter, &QComboBox::activated, this, &TFormValveFleet::refresh);
    connect(m_olderThan, &QSpinBox::editingFinished, this, &TFormValveFleet::refresh);
    connect(m_newerThan, &QSpinBox::editingFinished, this, &TFormValveFleet::refresh);
    connect(m_table, &QTableView::doubleClicked, this, &TFormValveFleet::openTrend);
    // The table's selection model exists only after setModel at the top of this method, so this
    // connect must stay after it. A model reset can drop the selection without this slot running,
    // hence the second connect on modelReset.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFormValveFleet::updateChoice);
    connect(m_sorted, &QAbstractItemModel::modelReset, this, &TFormValveFleet::updateChoice);
    connect(m_openSignatures, &QPushButton::clicked, this, &TFormValveFleet::openSignatures);
    connect(m_openHistory, &QPushButton::clicked, this, &TFormValveFleet::openValveHistory);
    // Nothing is selected yet, so both evidence buttons start disabled.
    updateChoice();
    connect(m_export, &QPushButton::clicked, this, &TFormValveFleet::exportClicked);
    connect(m_exportXlsx, &QPushButton::clicked, this, &TFormValveFleet::exportXlsxClicked);
    connect(m_exportPdf, &QPushButton::clicked, this, &TFormValveFleet::exportPdfClicked);
}

void TFormValveFleet::refresh()
{
    // A location that could not be resolved is reported on every refresh without starting a
    // worker.
    if (!m_locationError.isEmpty()) {
        m_status->setText(m_locationError);
        emit refreshed(false);
        return;
    }
    if (m_reading) {
        // the filters changed during a read: read again with them once it ends
        m_readAgain = true;
        return;
    }
    // The filter is taken from the widgets as they are now. For example, older than 30 and newer
    // than 0 gives minAgeDays 30 and leaves maxAgeDays unset; an empty tag field gives an empty
    // tagPattern.
    HistoryFleetFilter filter;
    if (m_modelFilter->currentIndex() > 0)
        filter.model = m_modelFilter->currentText();
    filter.tagPattern = m_tagFilter->text().trimmed();
    if (m_olderThan->value() > 0)
        filter.minAgeDays = m_olderThan->value();
    if (m_newerThan->value() > 0)
        filter.maxAgeDays = m_newerThan->value();
    // m_reading is set before the worker starts, so further refresh calls only set m_readAgain. At
    // most one read runs at a time, and at most one more is queued however often the user clicks.
    m_reading = true;
    m_status->setText(tr("Reading the history..."));
    // the worker gets copies only: nothing of this window is reached from it
    m_watcher->setFuture(QtConcurrent::run(&TFormValveFleet::read, m_location, m_bands, filter));
}

// Static and run in a pool thread. The HistoryDatabase is local, so its connection is opened and
// destroyed in that thread, and only the copied arguments are used.
TFormValveFleet::Read TFormValveFleet::read(const HistoryLocation &location, const HistoryAlertBands &bands, const HistoryFleetFilter &filter)
{
    Read out;
    HistoryDatabase db;
    // On an open failure the Read carries the error and no rows.
    if (!db.open(location)) {
        out.error = db.lastError();
        return out;
    }
    HistoryFleet fleet(db);
    out.rows = fleet.rows(filter, bands);
    // The error is taken even when rows came back; readFinished treats any non-empty error as a
    // failure and discards the rows.
    out.error = fleet.lastError();
    return out;
}

void TFormValveFleet::readFinished()
{
    Read result = m_watcher->result();
    m_reading = false;
    // A read superseded by changed filters is dropped without emitting refreshed. The table keeps
    // the rows of the read before it until the new read ends.
    if (m_readAgain) {
        m_readAgain = false;
        refresh();
        return;
    }
    if (!result.error.isEmpty()) {
        m_status->setText(result.error);
        // A failed read empties the table, so old rows are not shown next to an error.
        m_model->setRows({});
        emit refreshed(false);
        return;
    }
    // the model list offers every model the table has shown
    for (const HistoryFleetRow &r : std::as_const(result.rows)) {
        // findText < 0 keeps each model once. Models are only ever added, so one stays offered
        // after a filter hides its valves.
        if (!r.model.isEmpty() && m_modelFilter->findText(r.model) < 0)
            m_modelFilter->addItem(r.model);
    }
    // Counted before the rows are moved into the model at the next lines. For example, 12 rows
    // with 3 beyond their band read "12 valve(s), 3 beyond their band".
    const auto beyond = std::count_if(result.rows.cbegin(), result.rows.cend(), [](const HistoryFleetRow &r) { return r.beyond; });
    m_status->setText(tr("%n valve(s), %1 beyond their band", nullptr, static_cast<int>(result.rows.size())).arg(beyond));
    m_model->setRows(std::move(result.rows));
    m_table->resizeColumnsToContents();
    emit refreshed(true);
}

void TFormValveFleet::openTrend(const QModelIndex &index)
{
    // The double-clicked index belongs to the proxy and must be mapped to the source row.
    const QModelIndex source = m_sorted->mapToSource(index);
    if (!source.isValid())
        return;
    const HistoryFleetRow &r = m_model->rows().at(source.row());
    // A row with no worst figure opens its trend at friction_mean.
    const QString figure = r.worstFigure.isEmpty() ? QStringLiteral("friction_mean") : r.worstFigure;
    HistoryValveEntry valve;
    valve.id = r.valveId;
    valve.tag = r.tag;
    valve.serial = r.serial;
    valve.model = r.model;
    valve.firmware = r.firmware;
    // The trend window gets the location, the bands and a valve entry built from the row's
    // identity fields. It is a child of this window and is freed when it is closed; trendOpened
    // lets the owner place or track it.
    auto *trend = new TFormValveTrend(m_location, m_bands, valve, figure, this);
    trend->setAttribute(Qt::WA_DeleteOnClose);
    WindowPlacement::centreOnParent(trend, this);
    trend->show();
    emit trendOpened(trend);
}

const HistoryFleetRow *TFormValveFleet::chosenRow() const
{
    const QModelIndexList chosen = m_table->selectionModel()->selectedRows();
    if (chosen.isEmpty())
        return nullptr;
    const QModelIndex source = m_sorted->mapToSource(chosen.constFirst());
    // The row check guards against a selection that outlives the model's row list.
    if (!source.isValid() || source.row() >= m_model->rows().size())
        return nullptr;
    // The pointer aims into the model's row list and holds only until the next setRows, so callers
    // use it at once.
    return &m_model->rows().at(source.row());
}

void TFormValveFleet::updateChoice()
{
    const HistoryFleetRow *r = chosenRow();
    // Signatures need a latest event id other than 0; the history button needs only a chosen row.
    m_openSignatures->setEnabled(r && r->latestEventId != 0);
    m_openHistory->setEnabled(r != nullptr);
}

void TFormValveFleet::openSignatures()
{
    const HistoryFleetRow *r = chosenRow();
    if (!r || r->latestEventId == 0)
        return;
    // The database is opened on the GUI thread for this one action, and the call blocks until the
    // files are written out.
    HistoryDatabase db;
    if (!db.open(m_location)) {
        m_status->setText(db.lastError());
        return;
    }
    QStringList paths;
    // Of the files writeOut returns for the latest event, only the paths isSignature accepts are
    // kept.
    for (const QString &path : m_stored.writeOut(db, r->latestEventId))
        if (HistoryStoredFiles::isSignature(path))
            paths << path;
    if (paths.isEmpty()) {
        m_status->setText(tr("The latest signature of %1 (%2) has no stored file in the history.")
                              .arg(r->tag, QLocale().toString(r->latestTime.toLocalTime(), QLocale::ShortFormat)));
        return;
    }
    // a single signature is shown against the baseline's (a pair of one-way ramps is shown alone)
    bool withBaseline = false;
    // The baseline is added only beside exactly one latest signature, when a baseline exists and
    // is not the latest event itself. Only the baseline's first signature file is taken. A latest
    // event with two signature files is shown alone.
    if (paths.size() == 1 && r->baselineEventId != 0 && r->baselineEventId != r->latestEventId) {
        for (const QString &path : m_stored.writeOut(db, r->baselineEventId)) {
            if (HistoryStoredFiles::isSignature(path)) {
                paths << path;
                withBaseline = true;
                break;
            }
        }
    }
    const QString latest = QLocale().toString(r->latestTime.toLocalTime(), QLocale::ShortFormat);
    m_status->setText(withBaseline ? tr("%1: the signature of %2 opened with its baseline of %3.")
                                         .arg(r->tag, latest, QLocale().toString(r->baselineTime.toLocalTime(), QLocale::ShortFormat))
                                   : tr("%1: the signature of %2 opened.").arg(r->tag, latest));
    emit openFiles(paths);
}

void TFormValveFleet::openValveHistory()
{
    if (const HistoryFleetRow *r = chosenRow())
        emit valveHistoryRequested(r->serial.isEmpty() ? r->tag : r->serial);
}

bool TFormValveFleet::exportCsv(const QString &path, QString &error) const
{
    // The rows are written in the order the model holds them, not in the order the view is sorted
    // by.
    return HistoryExport::write(path, HistoryFleet::csv(m_model->rows()), error);
}

void TFormValveFleet::exportClicked()
{
    // The dialog title, the file filter and a writer callback that reports failure through error
    // are handed to HistoryExport::ask.
    HistoryExport::ask(this, tr("Export the fleet table"), tr("CSV files (*.csv)"),
                       [this](const QString &path, QString &error) { return exportCsv(path, error); });
}

bool TFormValveFleet::exportXlsx(const QString &path, QString &error) const
{
    // the export table is TAB-separated and drops a line whose cells are missing at its end,
    // so an unknown value is written "-"
    QStringList lines;
    // Each row is taken by value, so its cells can be rewritten without touching the table.
    for (QStringList cells : HistoryFleet::table(m_model->rows())) {
        for (QString &c : cells) {
            // Tabs and line breaks become spaces, so one cell can never split a column or a line.
            // For example, "a\tb" becomes "a b".
            c.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
            if (c.isEmpty())
                c = QStringLiteral("-");
        }
        lines << cells.join(u'\t');
    }
    TExportList table;
    table.setLines(lines);
    // Only the Written result counts as success.
    return ExportWriter::writeXlsx(table, path, windowTitle(), &error) == ExportWriter::Written;
}

void TFormValveFleet::exportXlsxClicked()
{
    HistoryExport::ask(this, tr("Export the fleet table"), tr("Workbooks (*.xlsx)"),
                       [this](const QString &path, QString &error) { return exportXlsx(path, error); });
}

bool TFormValveFleet::exportPdf(const QString &path, QString &error) const
{
    using Align = ReportCell::Align;
    ReportDocument doc;
    doc.title = tr("Valve Fleet - valves ranked by the figure beyond its band");
    ReportLine heading;
    heading.kind = ReportLine::Kind::Bold;
    // Each heading cell has the same second argument as the body cell beneath it, so the two line
    // up.
    heading.cells = {ReportCell::at(tr("Rank"), 1.0, Align::Right), ReportCell::at(tr("Tag"), 1.2),
                     ReportCell::at(tr("Serial"), 2.5), ReportCell::at(tr("Model"), 3.6),
                     ReportCell::at(tr("Last signature"), 4.7), ReportCell::at(tr("Worst figure"), 5.9),
                     ReportCell::at(tr("Change"), 7.5, Align::Right)};
    doc.pageHeader = {heading};
    // mid(1) drops the first row of HistoryFleet::table; the bold page heading takes its place.
    for (const QStringList &cells : HistoryFleet::table(m_model->rows()).mid(1)) {
        // rank, tag, serial, model, last signature, baseline, marked, worst figure, its change
        ReportLine line;
        // cells.value gives an empty string for a missing index, so a short row prints blanks
        // instead of failing. Baseline (5) and marked (6) are not printed. The signature is cut to
        // its first 10 characters, and a change of "12.5" prints as "12.5 %".
        line.cells = {ReportCell::at(cells.value(0), 1.0, Align::Right), ReportCell::at(cells.value(1), 1.2, Align::Left, 1.25),
                      ReportCell::at(cells.value(2), 2.5, Align::Left, 1.05), ReportCell::at(cells.value(3), 3.6, Align::Left, 1.05),
                      ReportCell::at(cells.value(4).left(10), 4.7), ReportCell::at(cells.value(7), 5.9, Align::Left, 1.3),
                      ReportCell::at(cells.value(8).isEmpty() ? QString() : cells.value(8) + QStringLiteral(" %"), 7.5, Align::Right)};
        doc.lines << line;
    }
    // The report uses a default-constructed page layout, and a failure is reported by naming the
    // path only.
    if (!ReportPainter::WritePdf(path, doc, QPageLayout())) {
        error = tr("%1 cannot be written.").arg(path);
        return false;
    }
    return true;
}

void TFormValveFleet::exportPdfClicked()
{
    HistoryExport::ask(this, tr("Export the fleet table"), tr("PDF files (*.pdf)"),
                       [this](const QString &path, QString &error) { return exportPdf(path, error); });
}
