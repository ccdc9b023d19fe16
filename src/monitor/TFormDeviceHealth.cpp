// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/TFormDeviceHealth.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/SystemEvents.h"
#include "monitor/MonitorLink.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnHealthStatusReader.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// A dynamic property on each indicator label that holds the last painted THealthState as an int.
// stateOf reads it back.
const char *kStateProperty = "healthState";
const char *kProblemSetpoint =
    "This alarm occurs when the difference between the process setpoint and the process reading is greater than "
    "the preset limit for longer than one second.";
const char *kProblemPositioner =
    "This alarm occurs when the difference between the position setpoint and the stem position reading is greater "
    "than the preset limit for longer than one second.";

// The object name is "Source/<caption>" for a source and "<page>/<caption>" otherwise, which are
// the keys sourceLabel and detailLabel pass to findChild. Auto-fill is needed so the Window colour
// that paint sets is actually drawn.
QLabel *indicatorLabel(const HealthIndicator &h, QWidget *parent)
{
    auto *l = new QLabel(h.caption, parent);
    l->setObjectName((h.source ? QStringLiteral("Source/") : h.page + u'/') + h.caption);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    l->setMinimumWidth(140);
    if (!h.hint.isEmpty())
        l->setToolTip(h.hint);
    return l;
}
} // namespace

TFormDeviceHealth::TFormDeviceHealth(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormDeviceHealth"));
    HelpContext::set(this, HelpTopics::kDeviceHealth);
    auto *top = new QVBoxLayout(this);
    MonitorLink::addHeading(this, top, QStringLiteral("Nemorak Health Indicators"));

    auto *sourceBox = new QGroupBox(QStringLiteral("Source of Alarm"), this);
    auto *sv = new QVBoxLayout(sourceBox);
    auto *row = new QHBoxLayout;
    // Source labels are filtered by this widget, and a release on one of them switches the tab in
    // eventFilter. The pointing-hand cursor marks them as clickable.
    for (const HealthIndicator &h : HealthIndicators::sources()) {
        QLabel *l = indicatorLabel(h, sourceBox);
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
        row->addWidget(l);
        // Every label, source or detail, is kept with its indicator so that refresh can colour it
        // and eventFilter can map a clicked label back to its indicator.
        m_labels.append({l, h});
    }
    sv->addLayout(row);
    auto *legend = new QLabel(QStringLiteral("Yellow indicates masked alarm."), sourceBox);
    legend->setObjectName(QStringLiteral("Legend"));
    sv->addWidget(legend);
    top->addWidget(sourceBox);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Pages"));
    for (const QString &page : HealthIndicators::pages()) {
        auto *w = new QWidget(m_pages);
        w->setObjectName(page);
        auto *v = new QVBoxLayout(w);
        // These two pages show only a fixed problem text and add no labels to m_labels, so refresh
        // never touches them.
        if (page == u"Setpoint" || page == u"Positioner") {
            auto *box = new QGroupBox(QStringLiteral(" Problem Definition "), w);
            auto *bl = new QVBoxLayout(box);
            auto *text = new QLabel(QString::fromLatin1(page == u"Setpoint" ? kProblemSetpoint : kProblemPositioner), box);
            text->setWordWrap(true);
            bl->addWidget(text);
            v->addWidget(box);
        } else {
            auto *groups = new QHBoxLayout;
            // A group box is created the first time a group name appears among this page's details
            // and is added to the row at that moment. Boxes therefore appear in first-seen order,
            // and the map only finds each box's layout.
            QMap<QString, QVBoxLayout *> boxes;
            for (const HealthIndicator &h : HealthIndicators::details()) {
                if (h.page != page)
                    continue;
                if (!boxes.contains(h.group)) {
                    auto *box = new QGroupBox(h.group, w);
                    box->setObjectName(page + u'/' + h.group);
                    boxes.insert(h.group, new QVBoxLayout(box));
                    groups->addWidget(box);
                }
                QLabel *l = indicatorLabel(h, w);
                l->installEventFilter(this);
                if (h.help)
                    l->setCursor(Qt::WhatsThisCursor);
                // Positioner-only labels start hidden. showEvent decides once, from the configured
                // model, whether they show.
                if (h.positionerOnly)
                    l->setVisible(false);
                boxes.value(h.group)->addWidget(l);
                m_labels.append({l, h});
            }
            // A trailing stretch in each group keeps its labels packed at the top of the box.
            for (QVBoxLayout *bl : boxes)
                bl->addStretch(1);
            v->addLayout(groups);
        }
        v->addStretch(1);
        m_pages->addTab(w, page);
    }
    top->addWidget(m_pages, 1);
    // The timer is not started here; showEvent starts it. The refresh call below gives every label
    // a colour before the first show.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TFormDeviceHealth::refresh);
    refresh();
}

// teardown returns at once if it already ran, so destruction after a hide stops nothing twice.
TFormDeviceHealth::~TFormDeviceHealth() { teardown(); }

QLabel *TFormDeviceHealth::sourceLabel(const QString &caption) const
{
    return findChild<QLabel *>(QStringLiteral("Source/") + caption);
}

QLabel *TFormDeviceHealth::detailLabel(const QString &page, const QString &caption) const
{
    return findChild<QLabel *>(page + u'/' + caption);
}

THealthState TFormDeviceHealth::stateOf(const QLabel *label)
{
    // A null label, or a label without the property, yields 0 because toInt of an invalid QVariant
    // is 0.
    return static_cast<THealthState>(label ? label->property(kStateProperty).toInt() : 0);
}

HealthValues TFormDeviceHealth::readerValues()
{
    HealthValues v;
    // Without a reader, every field keeps HealthValues' default.
    if (HealthReader) {
        v.alarmSource = HealthReader->alarmSource();
        v.hardwareStatus = HealthReader->hardwareStatus();
        v.sensorStatus = HealthReader->sensorStatus();
        v.alertStatus = HealthReader->alertStatus();
        v.alarmMask = HealthReader->alarmMask();
    }
    return v;
}

void TFormDeviceHealth::paint(QLabel *label, THealthState state)
{
    // The label's own palette is copied so that only the Window and WindowText roles change. The
    // state is also stored on the label for stateOf.
    QPalette p = label->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(HealthIndicators::background(state)));
    p.setColor(QPalette::WindowText, QColor::fromRgb(HealthIndicators::foreground(state)));
    label->setPalette(p);
    label->setProperty(kStateProperty, static_cast<int>(state));
}

void TFormDeviceHealth::refresh()
{
    // The values are read once per refresh, so every label in one pass is coloured from the same
    // snapshot.
    const HealthValues v = readerValues();
    for (const auto &entry : std::as_const(m_labels))
        paint(entry.first, HealthIndicators::state(entry.second, v));
}

bool TFormDeviceHealth::eventFilter(QObject *watched, QEvent *e)
{
    // Only a button release acts. Any release on one of the labels is consumed, even on a detail
    // label without help, and a release on any other watched object goes to QWidget.
    if (e->type() == QEvent::MouseButtonRelease) {
        for (const auto &entry : std::as_const(m_labels)) {
            if (entry.first != watched)
                continue;
            if (entry.second.source) {
                // The page index is the position of the indicator's page in pages(), which is the
                // order in which the constructor added the tabs.
                m_pages->setCurrentIndex(static_cast<int>(HealthIndicators::pages().indexOf(entry.second.page)));
            } else if (entry.second.help) {
                MonitorLink::showHelp(this, entry.second.help);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TFormDeviceHealth::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Setup runs on the first show only. Later shows, and any show after teardown, leave the timer
    // and the queue alone.
    if (m_shown || m_tornDown)
        return;
    m_shown = true;
    m_pages->setCurrentIndex(static_cast<int>(HealthIndicators::pages().indexOf(QStringLiteral("Electronics"))));
    // The positioner-only labels become visible only when the configured model equals
    // kPositionerModel. Without a DeviceCfg they stay hidden.
    const bool positioner = DeviceCfg && DeviceCfg->Model == HealthIndicators::kPositionerModel;
    for (const auto &entry : std::as_const(m_labels)) {
        if (entry.second.positionerOnly)
            entry.first->setVisible(positioner);
    }
    // Labels are recoloured before the timer starts and before the queue starts and the ready
    // event is posted.
    refresh();
    m_timer.start();
    if (Kernal)
        Kernal->StartQueue();
    MonitorLink::postToMainWindow(this, SystemEvent::DeviceScreenReady);
}

void TFormDeviceHealth::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // Only a non-spontaneous hide of this widget itself, after it has been shown, ends polling.
    // Hiding an ancestor leaves isHidden false, and spontaneous hides come from the window system.
    if (!e->spontaneous() && m_shown && isHidden())
        teardown();
}

void TFormDeviceHealth::teardown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    m_timer.stop();
    // StopQueue is called only if showEvent ran and called StartQueue. A form destroyed without
    // ever being shown stops no queue.
    if (Kernal && m_shown)
        Kernal->StopQueue();
}
