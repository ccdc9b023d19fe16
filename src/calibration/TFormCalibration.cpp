// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TFormCalibration.h"

#include "calibration/TCalMessageLine.h"
#include "calibration/TCalibrationWizard.h"
#include "calibration/TFormMoveWarning.h"
#include "calibration/core/CalibrationList.h"
#include "calibration/core/HealthPollerPause.h"
#include "foundation/SystemEvents.h"
#include "foundation/widgets/ScreenRegistry.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Returns the top-level window only when it is a QMainWindow. It returns nullptr for a null widget
// or any other kind of window, so every caller checks the result.
QMainWindow *mainWindowOf(const QWidget *w)
{
    return w ? qobject_cast<QMainWindow *>(w->window()) : nullptr;
}

// Flat, left-aligned buttons read as a list of items. The parent passed in decides which group
// widget the button belongs to.
QPushButton *listButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("text-align: left; padding: 3px 8px;"));
    return b;
}
} // namespace

// The screen is built as a heading row with an X button, then a row with the item list beside the
// work area, then the message line and a Close row. Both X and Close go through closeCommand, so
// the displayed wizard's can-close answer applies to each.
TFormCalibration::TFormCalibration(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormCalibration"));
    HelpContext::set(this, HelpTopics::kCalibrationScreen);
    auto *outer = new QVBoxLayout(this);
    auto *headRow = new QHBoxLayout;
    auto *heading = new QLabel(QStringLiteral("Nemorak Calibrations"), this);
    heading->setObjectName(QStringLiteral("Heading"));
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    heading->setFont(f);
    auto *closeX = new QPushButton(QStringLiteral("X"), this);
    closeX->setObjectName(QStringLiteral("CloseX"));
    closeX->setFixedWidth(28);
    headRow->addWidget(heading, 1);
    headRow->addWidget(closeX);
    outer->addLayout(headRow);

    auto *row = new QHBoxLayout;
    auto *list = new QGroupBox(QStringLiteral(" Item List "), this);
    list->setObjectName(QStringLiteral("ItemList"));
    auto *listLayout = new QVBoxLayout(list);
    // Both groups share one layout inside the group box, and showGroup keeps exactly one of them
    // visible.
    m_standard = new QWidget(list);
    m_standard->setObjectName(QStringLiteral("StandardGroup"));
    m_advanced = new QWidget(list);
    m_advanced->setObjectName(QStringLiteral("AdvancedGroup"));
    listLayout->addWidget(m_standard);
    listLayout->addWidget(m_advanced);
    listLayout->addStretch();
    row->addWidget(list);
    m_workArea = new QWidget(this);
    m_workArea->setObjectName(QStringLiteral("CalibrationWorkArea"));
    m_workLayout = new QVBoxLayout(m_workArea);
    // Zero margins let the hosted wizard fill the whole work area.
    m_workLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_workArea, 1);
    outer->addLayout(row, 1);

    m_message = new TCalMessageLine(this);
    outer->addWidget(m_message);
    auto *bottom = new QHBoxLayout;
    auto *closeButton = new QPushButton(QStringLiteral("  &Close"), this);
    closeButton->setObjectName(QStringLiteral("CloseButton"));
    bottom->addStretch();
    bottom->addWidget(closeButton);
    outer->addLayout(bottom);
    connect(closeButton, &QPushButton::clicked, this, &TFormCalibration::closeCommand);
    connect(closeX, &QPushButton::clicked, this, &TFormCalibration::closeCommand);

    // Must run before the visibility loop below, which walks the m_entries that buildList fills.
    buildList();

    // creation: health poller paused, short kernel rest, ready, list by model, standard group
    m_pollerPaused = HealthPollerPause::pause();
    if (Kernal)
        Kernal->setRestPeriod(kKernelRestMs);
    // Posted rather than sent, so the main window handles the ready message after this constructor
    // has returned.
    if (QWidget *w = mainWindowOf(parent))
        QCoreApplication::postEvent(w, new SystemMessage(SystemEvent::DeviceScreenReady));
    const QString model = TCalibrationWizard::model();
    // Each entry's tag is read back from the "tag" property set in buildList, and the entry is
    // hidden when CalibrationList says it does not fit the connected model.
    for (QPushButton *b : std::as_const(m_entries)) {
        const int tag = b->property("tag").toInt();
        b->setVisible(CalibrationList::visibleFor(tag, model));
    }
    showGroup(false);
}

TFormCalibration::~TFormCalibration()
{
    if (m_wizard) {
        // The wizard is freed here first (its destruction restores the device's modes); the
        // main window's name is then emptied to stay in step.
        QWidget *wizard = m_wizard;
        // The pointer is cleared before the delete, so anything that reaches this screen during
        // the wizard's destruction finds no wizard.
        m_wizard = nullptr;
        delete wizard;
        // Only a main window that declares a CalibrationForm property is updated; indexOfProperty
        // does not see dynamic properties.
        if (QMainWindow *w = mainWindowOf(this); w && w->metaObject()->indexOfProperty("CalibrationForm") >= 0)
            w->setProperty("CalibrationForm", QString());
    }
    // Without this, a wizard that ends while locked out would leave the main window's menu bar and
    // feature bars disabled.
    if (m_locked)
        setLockout(false);
    // Resumes only when the constructor's pause reported success, so a pause that was not taken is
    // never undone.
    if (m_pollerPaused)
        HealthPollerPause::resume();
}

// The search starts at the widget's parent, so passing a TFormCalibration itself returns the
// nearest enclosing screen, not itself.
TFormCalibration *TFormCalibration::hostOf(const QWidget *widget)
{
    for (QObject *o = widget ? widget->parent() : nullptr; o; o = o->parent()) {
        if (auto *screen = qobject_cast<TFormCalibration *>(o))
            return screen;
    }
    return nullptr;
}

// Each CalibrationList entry becomes a button in its group. The tag is stored both as a property
// and in the click lambda. Each group ends with the button that switches to the other group.
void TFormCalibration::buildList()
{
    auto *std = new QVBoxLayout(m_standard);
    auto *adv = new QVBoxLayout(m_advanced);
    std->setContentsMargins(0, 0, 0, 0);
    adv->setContentsMargins(0, 0, 0, 0);
    for (const CalibrationList::Entry &e : CalibrationList::entries()) {
        const bool advanced = e.group == CalibrationList::Group::Advanced;
        // For example, tag 5 gives the object name "Entry5".
        QPushButton *b = listButton(e.caption, QStringLiteral("Entry%1").arg(e.tag), advanced ? m_advanced : m_standard);
        b->setProperty("tag", e.tag);
        (advanced ? adv : std)->addWidget(b);
        const int tag = e.tag;
        connect(b, &QPushButton::clicked, this, [this, tag] { entryClicked(tag); });
        m_entries.append(b);
    }
    QPushButton *toAdvanced = listButton(QStringLiteral("Advanced"), QStringLiteral("SwitchToAdvanced"), m_standard);
    QPushButton *toStandard = listButton(QStringLiteral("Standard"), QStringLiteral("SwitchToStandard"), m_advanced);
    std->addWidget(toAdvanced);
    adv->addWidget(toStandard);
    connect(toAdvanced, &QPushButton::clicked, this, [this] { showGroup(true); });
    connect(toStandard, &QPushButton::clicked, this, [this] { showGroup(false); });
    // Both groups as wide as the widest entry of either, so that the wizard beside the list does
    // not move sideways when the user switches between Standard and Advanced.
    int widest = std::max(toAdvanced->sizeHint().width(), toStandard->sizeHint().width());
    for (const QPushButton *b : std::as_const(m_entries))
        widest = std::max(widest, b->sizeHint().width());
    m_standard->setMinimumWidth(widest);
    m_advanced->setMinimumWidth(widest);
}

void TFormCalibration::showGroup(bool advanced)
{
    m_standard->setVisible(!advanced);
    m_advanced->setVisible(advanced);
}

// Linear search; with duplicate tags the first button in list order wins.
QPushButton *TFormCalibration::entryButton(int tag) const
{
    for (QPushButton *b : m_entries) {
        if (b->property("tag").toInt() == tag)
            return b;
    }
    return nullptr;
}

// The chosen button is disabled while it is current and the previously chosen one is re-enabled,
// so exactly one entry shows as selected.
void TFormCalibration::entryClicked(int tag)
{
    QPushButton *clicked = entryButton(tag);
    if (m_current && m_current != clicked)
        m_current->setEnabled(true);
    m_current = clicked;
    if (clicked)
        clicked->setEnabled(false);
    // Tags above 12 stop after the selection change: no confirmation and no wizard.
    if (tag > 12)
        return;
    // If the user cancels, the entry stays marked as current and the displayed wizard is kept.
    if (CalibrationList::needsConfirmation(tag) && !TFormMoveWarning::confirm(this))
        return;
    // A channel of 0 leaves ACalType unchanged. For example, channel 2 sets ACalType to 2 before
    // the wizard is chosen.
    if (const int channel = CalibrationList::channelFor(tag))
        m_aCalType = static_cast<quint16>(channel);
    setCalibrationForm(CalibrationList::wizardFor(tag, TCalibrationWizard::model()));
}

// Every transducer choice asks for the valve-movement confirmation, whatever the entry list says.
void TFormCalibration::transducerChosen(const QString &formName)
{
    if (!TFormMoveWarning::confirm(this))
        return;
    setCalibrationForm(formName);
}

void TFormCalibration::setCalibrationForm(const QString &name)
{
    // The name goes through the main window when it declares the property. The fallback truncates
    // to 32 characters, as the ShowCalibrationWizard path in event() does.
    QMainWindow *w = mainWindowOf(this);
    if (w && w->metaObject()->indexOfProperty("CalibrationForm") >= 0)
        w->setProperty("CalibrationForm", name);
    else
        showWizard(name.left(32));
}

// The name is recorded even when empty. An unregistered name shows a centred label instead, and
// that label becomes m_wizard, so canClose answers true for it.
void TFormCalibration::showWizard(const QString &formName)
{
    if (m_wizard) {
        QWidget *old = m_wizard;
        m_wizard = nullptr;
        m_workLayout->removeWidget(old);
        // The wizard's destruction restores what it changed before the next one starts.
        delete old;
    }
    m_wizardName = formName;
    if (formName.isEmpty())
        return;
    // The registry creates the wizard as a child of the work area, so the screen owns it even when
    // it is not deleted here.
    QWidget *w = ScreenRegistry::instance().create(formName, m_workArea);
    if (!w) {
        auto *label = new QLabel(ScreenRegistry::unknownScreenMessage(formName), m_workArea);
        label->setObjectName(QStringLiteral("UnknownWizard"));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        w = label;
    }
    m_wizard = w;
    m_workLayout->addWidget(w);
    w->show();
}

// A TCalibrationWizard is asked directly. Any other widget is asked only if it has an invokable
// canClose(), and the normalized signature "canClose()" must match exactly. Otherwise the answer
// is true.
bool TFormCalibration::canClose()
{
    if (!m_wizard)
        return true;
    if (auto *wizard = qobject_cast<TCalibrationWizard *>(m_wizard.data()))
        return wizard->canClose();
    bool answer = true;
    if (m_wizard->metaObject()->indexOfMethod("canClose()") >= 0)
        QMetaObject::invokeMethod(m_wizard.data(), "canClose", Qt::DirectConnection, Q_RETURN_ARG(bool, answer));
    return answer;
}

void TFormCalibration::stopAction()
{
    // Widgets that are not a TCalibrationWizard, such as the unknown-name label, ignore the stop
    // request.
    if (auto *wizard = qobject_cast<TCalibrationWizard *>(m_wizard.data()))
        wizard->stopAction();
}

// The screen does not close itself; it asks the main window with CloseDeviceScreen. Without a main
// window nothing happens.
void TFormCalibration::closeCommand()
{
    if (!canClose())
        return;
    if (QMainWindow *w = mainWindowOf(this))
        QCoreApplication::postEvent(w, new SystemMessage(SystemEvent::CloseDeviceScreen));
}

// Only the standard group is disabled; the advanced group stays usable. Feature bars are matched
// by class name string, and every child with that class name is switched.
void TFormCalibration::setLockout(bool on)
{
    m_locked = on;
    m_standard->setEnabled(!on);
    if (QMainWindow *w = mainWindowOf(this)) {
        // QMainWindow::menuBar() creates an empty menu bar when none exists, so a menu bar is
        // always there to disable.
        if (QMenuBar *menu = w->menuBar())
            menu->setEnabled(!on);
        const auto children = w->findChildren<QWidget *>();
        for (QWidget *c : children) {
            if (qstrcmp(c->metaObject()->className(), "FeatureBar") == 0)
                c->setEnabled(!on);
        }
    }
}

bool TFormCalibration::event(QEvent *e)
{
    // Custom event types are compared as plain ints against the SystemEvent values.
    const int type = static_cast<int>(e->type());
    switch (type) {
    case SystemEvent::ShowCalibrationWizard:
        showWizard(static_cast<SystemMessage *>(e)->text.left(32));
        return true;
    case SystemEvent::TransducerP1:
        transducerChosen(QStringLiteral("FormCalP1Press"));
        return true;
    case SystemEvent::TransducerP2:
        transducerChosen(QStringLiteral("FormCalP2Press"));
        return true;
    case SystemEvent::TransducerBoth:
        transducerChosen(QStringLiteral("FormCalPPress"));
        return true;
    default:
        break;
    }
    return QWidget::event(e);
}

void TFormCalibration::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The kernel queue is started on each show, not only on the first.
    if (Kernal)
        Kernal->StartQueue();
}

void TFormCalibration::closeEvent(QCloseEvent *e)
{
    // The main window's close check: a running calibration keeps the screen.
    if (canClose())
        e->accept();
    else
        e->ignore();
}
