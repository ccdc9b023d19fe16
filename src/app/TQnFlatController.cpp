// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/TQnFlatController.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
const char *const kFlatProperty = "pellorinFlat";
}

TQnFlatController::TQnFlatController(QObject *parent)
    : QObject(parent)
{
}

void TQnFlatController::watch(QWidget *control)
{
    if (!control)
        return;
    control->setMouseTracking(true);
    control->setAttribute(Qt::WA_Hover, true);
    control->installEventFilter(this);
    setFlat(control, true);
}

bool TQnFlatController::isFlat(const QWidget *control)
{
    return control && control->property(kFlatProperty).toBool();
}

void TQnFlatController::setFlat(QWidget *control, bool flat)
{
    if (!control)
        return;
    control->setProperty(kFlatProperty, flat);
    if (auto *b = qobject_cast<QPushButton *>(control))
        b->setFlat(flat);
    else if (auto *t = qobject_cast<QToolButton *>(control))
        t->setAutoRaise(flat);
    else if (auto *c = qobject_cast<QComboBox *>(control))
        c->setFrame(!flat);
    else if (auto *e = qobject_cast<QLineEdit *>(control))
        e->setFrame(!flat);
    else if (auto *s = qobject_cast<QAbstractSpinBox *>(control))
        s->setFrame(!flat);
    else if (auto *f = qobject_cast<QFrame *>(control))
        f->setFrameShadow(flat ? QFrame::Plain : QFrame::Raised);
    control->update();
}

void TQnFlatController::MouseMoved(QWidget *control)
{
    if (!control)
        return;
    if (!m_seenAny) {
        m_seenAny = true;
        m_last = control;
        return;
    }
    if (m_last && m_last->objectName() == control->objectName())
        return;
    setFlat(control, false);
    if (m_last)
        setFlat(m_last, true);
    m_last = control;
}

bool TQnFlatController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::HoverMove
        || event->type() == QEvent::Enter) {
        if (auto *w = qobject_cast<QWidget *>(watched))
            MouseMoved(w);
    }
    return QObject::eventFilter(watched, event);
}
