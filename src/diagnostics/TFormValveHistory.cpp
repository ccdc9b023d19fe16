// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/TFormValveHistory.h"

#include "history/HistoryDatabase.h"
#include "history/HistoryFleet.h"
#include "history/HistoryRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QSysInfo>
#include <QTextBrowser>
#include <QTreeWidget>

#include <algorithm>

namespace {
QString when(const QDateTime &t) { return QLocale().toString(t.toLocalTime(), QLocale::ShortFormat); }
} // namespace

TFormValveHistory::TFormValveHistory(const HistoryLocation &location, QWidget *parent)
    : QWidget(parent)
    , m_location(location)
    , m_search(new QLineEdit(this))
    , m_list(new QTreeWidget(this))
    , m_details(new QTextBrowser(this))
    , m_baseline(new QPushButton(tr("Mark as Baseline"), this))
    , m_open(new QPushButton(tr("Open in Graphs"), this))
    , m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("FormValveHistory"));
    setWindowTitle(tr("Valve History"));
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(tr("Tag or serial number"));
    m_list->setObjectName(QStringLiteral("events"));
    m_list->setHeaderLabels({tr("Time"), tr("Kind"), tr("User"), tr("Workstation"), tr("Summary")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_details->setObjectName(QStringLiteral("details"));
    m_baseline->setObjectName(QStringLiteral("markBaseline"));
    m_open->setObjectName(QStringLiteral("openInGraphs"));
    m_status->setObjectName(QStringLiteral("status"));
    m_baseline->setEnabled(false);
    m_open->setEnabled(false);

    auto *split = new QSplitter(this);
    split->addWidget(m_list);
    split->addWidget(m_details);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Valve:"), this), 0, 0);
    layout->addWidget(m_search, 0, 1);
    layout->addWidget(m_baseline, 0, 2);
    layout->addWidget(m_open, 0, 3);
    layout->addWidget(split, 1, 0, 1, 4);
    layout->addWidget(m_status, 2, 0, 1, 4);
    layout->setColumnStretch(1, 1);
    resize(1000, 600);

    connect(m_search, &QLineEdit::returnPressed, this, &TFormValveHistory::search);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &TFormValveHistory::showDetails);
    connect(m_baseline, &QPushButton::clicked, this, &TFormValveHistory::markBaseline);
    connect(m_open, &QPushButton::clicked, this, &TFormValveHistory::openStored);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_open->isEnabled())
            openStored();
    });
}

void TFormValveHistory::search() { showValve(m_search->text().trimmed()); }

bool TFormValveHistory::showValve(const QString &tagOrSerial)
{
    m_list->clear();
    m_events.clear();
    m_details->clear();
    HistoryDatabase db;
    if (!db.open(m_location)) {
        m_status->setText(db.lastError());
        return false;
    }
    HistoryFilter filter;
    filter.tag = tagOrSerial;
    m_events = db.events(filter);
    if (m_events.isEmpty()) {
        filter.tag.clear();
        filter.serial = tagOrSerial;
        m_events = db.events(filter);
    }
    for (const HistoryEntry &e : std::as_const(m_events))
        new QTreeWidgetItem(m_list, {when(e.time), e.kind, e.user, e.workstation, e.summary});
    m_list->header()->resizeSections(QHeaderView::ResizeToContents);
    m_status->setText(m_events.isEmpty() ? tr("No valve %1 in the history.").arg(tagOrSerial)
                                         : tr("%n event(s)", nullptr, static_cast<int>(m_events.size())));
    return !m_events.isEmpty();
}

const HistoryEntry *TFormValveHistory::selected() const
{
    const QList<QTreeWidgetItem *> items = m_list->selectedItems();
    if (items.isEmpty())
        return nullptr;
    const int row = m_list->indexOfTopLevelItem(items.first());
    return row >= 0 && row < m_events.size() ? &m_events.at(row) : nullptr;
}

void TFormValveHistory::showDetails()
{
    const HistoryEntry *e = selected();
    m_baseline->setEnabled(e && e->kind == QLatin1String("signature"));
    m_open->setEnabled(false);
    if (!e) {
        m_details->clear();
        return;
    }
    HistoryDatabase db;
    if (!db.open(m_location)) {
        m_status->setText(db.lastError());
        return;
    }
    QString html = QStringLiteral("<h3>%1 - %2</h3><p>%3<br>%4 %5 %6 (%7)</p>")
                       .arg(e->kind.toHtmlEscaped(), when(e->time), e->summary.toHtmlEscaped(), e->tag.toHtmlEscaped(),
                            e->serial.toHtmlEscaped(), e->model.toHtmlEscaped(), e->firmware.toHtmlEscaped());
    const QList<HistoryEvent::Figure> figures = db.figures(e->id);
    if (!figures.isEmpty()) {
        html += QStringLiteral("<h4>%1</h4><table>").arg(tr("Figures"));
        for (const HistoryEvent::Figure &f : figures)
            html += QStringLiteral("<tr><td>%1</td><td align=right>%2</td></tr>").arg(f.name.toHtmlEscaped(), QLocale().toString(f.value, 'g', 6));
        html += QStringLiteral("</table>");
    }
    HistoryFilter only;
    only.eventId = e->id;
    const QList<HistoryChangeEntry> changes = db.changes(only);
    if (!changes.isEmpty()) {
        html += QStringLiteral("<h4>%1</h4><table>").arg(tr("Registers"));
        for (const HistoryChangeEntry &c : changes)
            html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>&rarr;</td><td>%4</td></tr>")
                        .arg(c.reg >= 0 ? QString::number(c.reg) : QString(), c.name.toHtmlEscaped(),
                             c.oldKnown ? c.oldValue.toHtmlEscaped() : tr("?"), c.newValue.toHtmlEscaped());
        html += QStringLiteral("</table>");
    }
    const QList<HistoryFileEntry> files = db.files(e->id);
    if (!files.isEmpty()) {
        html += QStringLiteral("<h4>%1</h4><ul>").arg(tr("Files"));
        for (const HistoryFileEntry &f : files)
            html += QStringLiteral("<li>%1 (%2 bytes)</li>").arg(f.name.toHtmlEscaped()).arg(f.size);
        html += QStringLiteral("</ul>");
    }
    m_details->setHtml(html);
    static const QStringList graphable{QStringLiteral("ana"), QStringLiteral("sig"), QStringLiteral("lgr"), QStringLiteral("evt")};
    m_open->setEnabled(std::any_of(files.cbegin(), files.cend(), [](const HistoryFileEntry &f) { return graphable.contains(f.type); }));
}

void TFormValveHistory::markBaseline()
{
    const HistoryEntry *e = selected();
    if (!e)
        return;
    HistoryDatabase db;
    if (!db.open(m_location)) {
        m_status->setText(db.lastError());
        return;
    }
    HistoryFleet fleet(db);
    const qint64 id = e->id;
    const QString tag = m_search->text().trimmed();
    if (!fleet.markBaseline(id, HistoryRecorder::user(), QSysInfo::machineHostName(), QStringLiteral("Diagnostics"))) {
        m_status->setText(fleet.lastError());
        return;
    }
    showValve(tag); // the mark is an event of its own in the timeline
    for (int i = 0; i < m_events.size(); ++i) {
        if (m_events.at(i).id == id) {
            m_status->setText(tr("The signature of %1 is now the baseline.").arg(when(m_events.at(i).time)));
            break;
        }
    }
}

void TFormValveHistory::openStored()
{
    const HistoryEntry *e = selected();
    if (!e || !m_out.isValid())
        return;
    HistoryDatabase db;
    if (!db.open(m_location)) {
        m_status->setText(db.lastError());
        return;
    }
    QStringList paths;
    for (const HistoryFileEntry &f : db.files(e->id)) {
        const std::optional<QByteArray> content = db.content(f.sha256);
        if (!content)
            continue;
        // one folder per event, so two events' files of the same name stay apart
        const QString folder = m_out.filePath(QString::number(e->id));
        QDir().mkpath(folder);
        const QString path = folder + u'/' + QFileInfo(f.name).fileName();
        QSaveFile out(path);
        if (out.open(QIODevice::WriteOnly) && out.write(*content) == content->size() && out.commit())
            paths << path;
    }
    if (paths.isEmpty()) {
        m_status->setText(tr("The stored files of this event cannot be written out."));
        return;
    }
    emit openFiles(paths);
}
