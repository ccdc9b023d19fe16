// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/TFormValveHistory.h"

#include "editors/TFormCompare.h"
#include "foundation/widgets/WindowPlacement.h"
#include "history/HistoryCalibration.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryFleet.h"
#include "history/HistoryRecorder.h"

#include <QFile>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSysInfo>
#include <QTextBrowser>
#include <QTreeWidget>

#include <algorithm>

namespace {
// Converts to local time and formats it in the current locale's short format.
QString when(const QDateTime &t) { return QLocale().toString(t.toLocalTime(), QLocale::ShortFormat); }

bool isCalibration(const HistoryEntry &e) { return e.kind == QLatin1String(HistoryEvent::kCalibration); }

/// The stored configuration table of an event's files, if it has one.
const HistoryFileEntry *configurationFile(const QList<HistoryFileEntry> &files)
{
    // Returns the first file of type "kct". The pointer aims into the list passed in, so it is
    // only good while that list lives; showDetails only tests it for null.
    for (const HistoryFileEntry &f : files)
        if (f.type == QLatin1String("kct"))
            return &f;
    return nullptr;
}
} // namespace

TFormValveHistory::TFormValveHistory(const HistoryLocation &location, QWidget *parent)
    : QWidget(parent)
    , m_location(location)
    , m_search(new QLineEdit(this))
    , m_list(new QTreeWidget(this))
    , m_details(new QTextBrowser(this))
    , m_baseline(new QPushButton(tr("Mark as Baseline"), this))
    , m_open(new QPushButton(tr("Open in Graphs"), this))
    , m_compare(new QPushButton(tr("Compare"), this))
    , m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("FormValveHistory"));
    setWindowTitle(tr("Valve History"));
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(tr("Tag or serial number"));
    m_list->setObjectName(QStringLiteral("events"));
    m_list->setHeaderLabels({tr("Time"), tr("Kind"), tr("User"), tr("Workstation"), tr("Summary")});
    m_list->setRootIsDecorated(false);
    // Ctrl+click adds a second configuration to compare with
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_details->setObjectName(QStringLiteral("details"));
    m_baseline->setObjectName(QStringLiteral("markBaseline"));
    m_open->setObjectName(QStringLiteral("openInGraphs"));
    m_compare->setObjectName(QStringLiteral("compareConfigurations"));
    m_compare->setToolTip(tr("Select two configurations (Ctrl+click) to compare them."));
    // Compare, baseline and open all start disabled; showDetails enables them from the selection.
    m_compare->setEnabled(false);
    m_status->setObjectName(QStringLiteral("status"));
    m_baseline->setEnabled(false);
    m_open->setEnabled(false);

    auto *split = new QSplitter(this);
    split->addWidget(m_list);
    split->addWidget(m_details);
    // The timeline gets three parts of the width and the details two.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Valve:"), this), 0, 0);
    layout->addWidget(m_search, 0, 1);
    layout->addWidget(m_baseline, 0, 2);
    layout->addWidget(m_open, 0, 3);
    layout->addWidget(m_compare, 0, 4);
    layout->addWidget(split, 1, 0, 1, 5);
    layout->addWidget(m_status, 2, 0, 1, 5);
    layout->setColumnStretch(1, 1);
    // the timeline and the details take the window's height
    layout->setRowStretch(1, 1);
    resize(1000, 600);

    connect(m_search, &QLineEdit::returnPressed, this, &TFormValveHistory::search);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &TFormValveHistory::showDetails);
    connect(m_baseline, &QPushButton::clicked, this, &TFormValveHistory::markBaseline);
    connect(m_open, &QPushButton::clicked, this, &TFormValveHistory::openStored);
    connect(m_compare, &QPushButton::clicked, this, &TFormValveHistory::compareConfigurations);
    // A double-click opens the event's files only when showDetails found one that can be graphed.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_open->isEnabled())
            openStored();
    });
}

void TFormValveHistory::search() { showValve(m_search->text().trimmed()); }

bool TFormValveHistory::showValve(const QString &tagOrSerial)
{
    if (m_search->text().trimmed() != tagOrSerial)
        m_search->setText(tagOrSerial); // asked for from elsewhere: the field says which valve
    // m_list and m_events are cleared and refilled together so that row i of the list is
    // m_events[i]. selected and selectedEvents rely on that.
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
    // The text is tried as a tag first, then as a serial. For example, "FV-101" matching no tag is
    // searched again as a serial.
    m_events = db.events(filter);
    if (m_events.isEmpty()) {
        filter.tag.clear();
        filter.serial = tagOrSerial;
        m_events = db.events(filter);
    }
    // a calibration's row counts the constants it changed (one query for all of them)
    QHash<qint64, QList<HistoryChangeEntry>> calibrations;
    // The changes query runs only when a calibration is listed. The filter still carries the tag
    // or serial that matched, now narrowed to calibration events.
    if (std::any_of(m_events.cbegin(), m_events.cend(), isCalibration)) {
        filter.kind = QString::fromLatin1(HistoryEvent::kCalibration);
        // Changes are grouped by their event id, so each calibration row looks up only its own
        // constants.
        for (const HistoryChangeEntry &c : db.changes(filter))
            calibrations[c.eventId] << c;
    }
    for (const HistoryEntry &e : std::as_const(m_events)) {
        const QString summary = isCalibration(e)
                                    ? HistoryCalibration::summary(e.summary, HistoryCalibration::constants(calibrations.value(e.id)))
                                    : e.summary;
        auto *item = new QTreeWidgetItem(m_list, {when(e.time), e.kind, e.user, e.workstation, summary});
        item->setToolTip(4, summary); // the whole of a summary the column cuts short
    }
    m_list->header()->resizeSections(QHeaderView::ResizeToContents);
    // The count is kept so that showDetails can put it back in the status when the selection no
    // longer needs a hint.
    m_count = m_events.isEmpty() ? tr("No valve %1 in the history.").arg(tagOrSerial)
                                 : tr("%n event(s)", nullptr, static_cast<int>(m_events.size()));
    m_status->setText(m_count);
    return !m_events.isEmpty();
}

const HistoryEntry *TFormValveHistory::selected() const
{
    // the row clicked last; with a Ctrl+click selection the details follow the click
    QTreeWidgetItem *item = m_list->currentItem();
    // When the current item is not selected, the first selected item stands in for it.
    if (!item || !item->isSelected()) {
        const QList<QTreeWidgetItem *> items = m_list->selectedItems();
        item = items.isEmpty() ? nullptr : items.first();
    }
    const int row = item ? m_list->indexOfTopLevelItem(item) : -1;
    // An index beyond m_events gives no event instead of a bad reference.
    return row >= 0 && row < m_events.size() ? &m_events.at(row) : nullptr;
}

QList<const HistoryEntry *> TFormValveHistory::selectedEvents() const
{
    QList<const HistoryEntry *> out;
    // The loop stops at the shorter of the list and m_events.
    for (int row = 0; row < m_list->topLevelItemCount() && row < m_events.size(); ++row)
        if (m_list->topLevelItem(row)->isSelected())
            out << &m_events.at(row);
    return out; // the list is in time order
}

QString TFormValveHistory::caption(const HistoryEntry &e)
{
    // For example, a time, then ", user" when there is a user, ", kind", and ": summary" when
    // there is a summary.
    QString text = when(e.time);
    if (!e.user.isEmpty())
        text += QStringLiteral(", ") + e.user;
    text += QStringLiteral(", ") + e.kind;
    if (!e.summary.isEmpty())
        text += QStringLiteral(": ") + e.summary;
    return text;
}

void TFormValveHistory::showDetails()
{
    const HistoryEntry *e = selected();
    // Only a signature event can be marked as the baseline.
    m_baseline->setEnabled(e && e->kind == QLatin1String("signature"));
    // Open and compare are disabled first and enabled only further down. If the database cannot be
    // opened they stay disabled.
    m_open->setEnabled(false);
    m_compare->setEnabled(false);
    if (!e) {
        m_details->clear();
        m_status->setText(m_count);
        return;
    }
    HistoryDatabase db;
    if (!db.open(m_location)) {
        m_status->setText(db.lastError());
        return;
    }
    // two configurations compare; one asks for the second
    const QList<const HistoryEntry *> chosen = selectedEvents();
    int configurations = 0;
    // With more than two events selected, no files are looked up and configurations stays 0, so
    // compare stays off.
    if (chosen.size() <= 2)
        for (const HistoryEntry *c : chosen)
            configurations += configurationFile(db.files(c->id)) ? 1 : 0;
    m_compare->setEnabled(chosen.size() == 2 && configurations == 2);
    if (chosen.size() == 1 && configurations == 1)
        m_status->setText(tr("Ctrl+click a second configuration to compare the two."));
    else if (chosen.size() > 2 || (chosen.size() == 2 && configurations < 2))
        m_status->setText(tr("Compare takes two events with a stored configuration."));
    else
        m_status->setText(m_count);
    // Every text taken from the history is HTML-escaped before it goes into the details.
    QString html = QStringLiteral("<h3>%1 - %2</h3><p>%3<br>%4 %5 %6 (%7)</p>")
                       .arg(e->kind.toHtmlEscaped(), when(e->time),
                            (isCalibration(*e) ? HistoryCalibration::title(e->summary) : e->summary).toHtmlEscaped(), e->tag.toHtmlEscaped(),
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
    // A calibration's changes are shown as constants with before and after. Any other event's
    // changes are shown as registers.
    if (isCalibration(*e) && !changes.isEmpty()) {
        // each constant with its value before and after
        const QList<HistoryCalibration::Constant> constants = HistoryCalibration::constants(changes);
        html += QStringLiteral("<h4>%1</h4><p>%2</p><table cellspacing=4><tr><th align=left>%3</th><th align=right>%4</th><th></th>"
                               "<th align=right>%5</th><th></th></tr>")
                    .arg(tr("Constants"), HistoryCalibration::summary(e->summary, constants).toHtmlEscaped(), tr("Constant"),
                         tr("Before"), tr("After"));
        for (const HistoryCalibration::Constant &c : constants) {
            const bool same = c.change == HistoryCalibration::Change::Unchanged;
            // A constant whose value before is Unknown shows "not known" rather than a value.
            const QString before = c.change == HistoryCalibration::Change::Unknown ? tr("not known") : HistoryCalibration::display(c.before);
            // The sixth argument greys the row of an unchanged constant.
            html += QStringLiteral("<tr%6><td>%1</td><td align=right>%2</td><td>&rarr;</td><td align=right>%3</td><td>%4%5</td></tr>")
                        .arg(c.name.toHtmlEscaped(), before.toHtmlEscaped(), HistoryCalibration::display(c.after).toHtmlEscaped(),
                             same ? tr("unchanged") : QString(), c.change == HistoryCalibration::Change::Changed ? tr("changed") : QString(),
                             same ? QStringLiteral(" style=\"color:gray\"") : QString());
        }
        html += QStringLiteral("</table>");
    } else if (!changes.isEmpty()) {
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
    // Open is enabled when any stored file has one of the graphable types.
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
    // The id and the search text are copied before showValve rebuilds m_events, because e points
    // into m_events and is no longer usable after that.
    const qint64 id = e->id;
    const QString tag = m_search->text().trimmed();
    if (!fleet.markBaseline(id, HistoryRecorder::user(), QSysInfo::machineHostName(), QStringLiteral("Diagnostics"))) {
        m_status->setText(fleet.lastError());
        return;
    }
    showValve(tag); // the mark is an event of its own in the timeline
    // The marked event is found again by its id to show its time. If it is not found, the status
    // keeps the event count.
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
    // Nothing is written out without a valid m_out.
    if (!e || !m_out.isValid())
        return;
    HistoryDatabase db;
    if (!db.open(m_location)) {
        m_status->setText(db.lastError());
        return;
    }
    const QStringList paths = m_out.writeOut(db, e->id);
    if (paths.isEmpty()) {
        m_status->setText(tr("The stored files of this event cannot be written out."));
        return;
    }
    emit openFiles(paths);
}

void TFormValveHistory::compareConfigurations()
{
    const QList<const HistoryEntry *> chosen = selectedEvents();
    if (chosen.size() != 2)
        return;
    HistoryDatabase db;
    if (!db.open(m_location)) {
        m_status->setText(db.lastError());
        return;
    }
    // The two sides follow selectedEvents, so they are in the list's order.
    TFormCompare::StoredSide sides[2];
    for (int i = 0; i < 2; ++i) {
        const HistoryEntry &e = *chosen.at(i);
        sides[i].caption = caption(e);
        const QList<HistoryFileEntry> files = db.files(e.id);
        const HistoryFileEntry *file = configurationFile(files);
        // Only the event's configuration file is written out. An event without one leaves the path
        // empty and stops the comparison.
        sides[i].path = file ? m_out.writeOut(db, e.id, *file) : QString();
        if (sides[i].path.isEmpty()) {
            m_status->setText(tr("The stored configuration of %1 cannot be read from the history.").arg(sides[i].caption));
            return;
        }
    }
    auto *window = new TFormCompare(this);
    // The compare window is a child of this one but is shown as a window of its own, and it is
    // freed when closed.
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // When compareStored refuses, its message goes to the status and the window is deleted before
    // it is ever shown.
    if (!window->compareStored(sides[0], sides[1])) {
        // nothing to show side by side: the reason here, no empty compare window
        m_status->setText(window->message()->text());
        delete window;
        return;
    }
    WindowPlacement::centreOnParent(window, this);
    window->show();
    m_status->setText(tr("Compared %1 with %2.").arg(sides[0].caption, sides[1].caption));
    emit compareOpened(window);
}
