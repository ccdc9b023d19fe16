// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/TFormMntrView.h"

#include "device/TqnInteger.h"
#include "device/TqnRegister.h"
#include "device/TqnSingle.h"
#include "device/TqnWord.h"
#include "foundation/SystemEvents.h"
#include "foundation/widgets/TqnDisplayPanel.h"
#include "monitor/TFormMntrActuator.h"
#include "monitor/TFormMntrController.h"
#include "monitor/TFormMntrProcess.h"
#include "monitor/TFormMntrRegViewer.h"
#include "monitor/core/MonitorRegisters.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"

#include <QHideEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

// Returns a new view for the four known form names and nullptr for any other; the caller parents
// or deletes it.
TFormMntrView *TFormMntrView::create(const QString &name, QWidget *parent)
{
    if (name == u"FormMntrProcess")
        return new TFormMntrProcess(parent);
    if (name == u"FormMntrController")
        return new TFormMntrController(parent);
    if (name == u"FormMntrActuator")
        return new TFormMntrActuator(parent);
    if (name == u"FormMntrRegViewer")
        return new TFormMntrRegViewer(parent);
    return nullptr;
}

// The layout holds a bold heading, then `body` (which takes the extra space) for the subclass's
// widgets, then the message label at the bottom.
TFormMntrView::TFormMntrView(const QString &name, const QString &heading, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(heading, this);
    title->setObjectName(QStringLiteral("Heading"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    body = new QWidget(this);
    layout->addWidget(body, 1);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("MessageLabel"));
    layout->addWidget(m_message);
}

TFormMntrView::~TFormMntrView() { teardown(); }

// A hide for good followed by destruction reaches this twice; m_tornDown makes the second call do
// nothing.
void TFormMntrView::teardown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    if (Kernal)
        Kernal->StopQueue();
    // Deletes only the registers still listed; those already retired were removed from the list
    // and are freed by deleteLater.
    qDeleteAll(m_registers);
    m_registers.clear();
}

// Every register is added to m_registers, which makes event() accept its notices and teardown()
// delete it.
TqnRegister *TFormMntrView::addRegister(const QString &name, quint8 pollMode, QChar kind)
{
    TqnRegister *reg = nullptr;
    if (kind == u'I')
        reg = new TqnInteger(this, 0, pollMode, name);
    else if (kind == u'W')
        reg = new TqnWord(this, 0, pollMode, name);
    else if (kind == u'F')
        reg = new TqnSingle(this, 0, pollMode, name);
    else
        reg = MonitorRegisters::create(this, 0, pollMode, name);
    m_registers << reg;
    return reg;
}

// The reference is reset to null so the caller's member never points at a deleted register; a null
// register does nothing.
void TFormMntrView::freeRegister(TqnRegister *&reg)
{
    if (!reg)
        return;
    m_registers.removeOne(reg);
    delete reg;
    reg = nullptr;
}

void TFormMntrView::retire(TqnRegister *&reg)
{
    if (!reg)
        return;
    m_registers.removeOne(reg);
    // The register no longer points at this view, and because it has left m_registers, event()
    // ignores any later message for it.
    reg->Owner = nullptr;
    reg->deleteLater();
    reg = nullptr;
}

// A zero-delay single shot runs after the current event returns. The QPointer and m_tornDown
// checks are repeated after StopQueue(), so the step does not run if the view was destroyed or
// torn down meanwhile.
void TFormMntrView::withQueueStopped(std::function<void()> step)
{
    QPointer<TFormMntrView> self(this);
    QTimer::singleShot(0, this, [self, step = std::move(step)] {
        if (!self || self->m_tornDown)
            return;
        if (Kernal)
            Kernal->StopQueue();
        if (!self || self->m_tornDown)
            return;
        step();
        if (Kernal)
            Kernal->StartQueue();
    });
}

// Parented to `body` and given `name` as its object name, so subclasses can find it later with
// findChild.
TqnDisplayPanel *TFormMntrView::valuePanel(const QString &name)
{
    auto *p = new TqnDisplayPanel(body);
    p->setObjectName(name);
    p->setKind(dtFloat);
    p->setFormat(QStringLiteral("%f"));
    p->setSigFig(true);
    p->setMinimumWidth(90);
    p->setMaximumWidth(140);
    return p;
}

bool TFormMntrView::event(QEvent *e)
{
    // Every RegisterUpdate event is consumed here; a nonzero wParam means a value arrived, zero
    // means the read got no answer.
    if (static_cast<int>(e->type()) == SystemEvent::RegisterUpdate) {
        auto *m = dynamic_cast<SystemMessage *>(e);
        auto *reg = m ? static_cast<TqnRegister *>(m->pointer) : nullptr;
        // Messages that arrive after teardown, or for registers that have been freed or retired,
        // are dropped.
        if (!m_tornDown && reg && m_registers.contains(reg)) {
            if (m->wParam != 0)
                notice(reg);
            else
                noAnswer(reg);
        }
        return true;
    }
    return QWidget::event(e);
}

void TFormMntrView::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // start() runs only on the first show; once torn down, a view is never restarted.
    if (m_started || m_tornDown)
        return;
    m_started = true;
    start();
    if (Kernal)
        Kernal->StartQueue();
}

void TFormMntrView::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // Only a hide done by the program that leaves the widget hidden tears it down; a spontaneous
    // hide, such as a minimised window, keeps polling.
    if (!e->spontaneous() && m_started && isHidden())
        teardown();
}
