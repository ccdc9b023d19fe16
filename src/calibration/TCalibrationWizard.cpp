// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/TCalibrationWizard.h"

#include "calibration/TCalMessageLine.h"
#include "calibration/TFormCalibration.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnRegister.h"
#include "foundation/widgets/TqnDisplayPanel.h"
#include "foundation/SystemEvents.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

const QString TCalibrationWizard::kPressAbort = QStringLiteral("Press Abort or wait for calibration to complete.");

namespace {
std::function<qint64()> &clockFunction()
{
    // One function object is shared by every wizard; it stays empty until setClock() is called.
    static std::function<qint64()> clock;
    return clock;
}

qint64 monotonicMs()
{
    // The timer starts on the first call, so ticks count from then; only differences between ticks
    // mean anything.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}
} // namespace

TCalibrationWizard::TCalibrationWizard(const QString &heading, QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    m_heading = new QLabel(heading, this);
    m_heading->setObjectName(QStringLiteral("WizardHeading"));
    QFont f = m_heading->font();
    f.setBold(true);
    m_heading->setFont(f);
    outer->addWidget(m_heading);
    m_body = new QVBoxLayout;
    outer->addLayout(m_body, 1);
    m_message = new TCalMessageLine(this);
    outer->addWidget(m_message);
}

TCalibrationWizard::~TCalibrationWizard()
{
    // Only a wizard that still holds the lock-out releases it, so a wizard that ended normally
    // leaves the screen's state alone.
    if (m_locked) {
        // A wizard freed during a run (the calibration screen going away) gives the
        // commands back to the user.
        if (auto *screen = TFormCalibration::hostOf(this))
            screen->setLockout(false);
    }
}

QString TCalibrationWizard::model() { return DeviceCfg ? DeviceCfg->Model : QString(); }

void TCalibrationWizard::setClock(std::function<qint64()> clock) { clockFunction() = std::move(clock); }

qint64 TCalibrationWizard::tickMs()
{
    const auto &clock = clockFunction();
    // Passing an empty function to setClock() brings back the monotonic timer.
    return clock ? clock() : monotonicMs();
}

bool TCalibrationWizard::canClose()
{
    // Each refused query shows the blinking message again.
    if (m_locked) {
        m_message->showMessage(kPressAbort, true);
        return false;
    }
    return true;
}

bool TCalibrationWizard::event(QEvent *e)
{
    // A register notification carries the name in text, the success flag in wParam, the tag in
    // lParam and the register object in pointer. It is consumed here and not passed on to QWidget.
    if (static_cast<int>(e->type()) == SystemEvent::RegisterUpdate) {
        auto *m = static_cast<SystemMessage *>(e);
        registerNotice(m->text, m->wParam != 0, static_cast<int>(m->lParam), static_cast<TqnRegister *>(m->pointer));
        return true;
    }
    return QWidget::event(e);
}

void TCalibrationWizard::setLockout(bool on)
{
    // The flag is set before the screen is told, so canClose() and the destructor see the new
    // state. Without a host screen only the flag changes.
    m_locked = on;
    if (auto *screen = TFormCalibration::hostOf(this))
        screen->setLockout(on);
}

void TCalibrationWizard::stopKernel()
{
    if (Kernal)
        Kernal->StopQueue();
}

void TCalibrationWizard::startKernel()
{
    if (Kernal)
        Kernal->StartQueue();
}

QPushButton *TCalibrationWizard::makeHelpButton(int topic)
{
    // The last call wins, so the topic F1 falls back to is the one of the last help button made.
    m_helpTopic = topic;
    // The program's F1 finds the wizard's topic (and a control's own) through the same property.
    setProperty(kHelpTopicProperty, topic);
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("HelpButton"));
    connect(help, &QPushButton::clicked, this, [this, topic] { openHelp(topic); });
    return help;
}

void TCalibrationWizard::keyPressEvent(QKeyEvent *e)
{
    // F1, which the focused control passes on, opens the control's own topic if it has one
    if (e->key() != Qt::Key_F1 || m_helpTopic == 0) {
        QWidget::keyPressEvent(e);
        return;
    }
    int topic = m_helpTopic;
    // The search walks from the focused widget up to, but not including, the wizard, and the
    // nearest widget with the property wins. For example, a focused supply field carrying 1670
    // opens topic 1670 rather than the wizard's 70.
    for (QWidget *w = focusWidget(); w && w != this; w = w->parentWidget()) {
        if (const QVariant t = w->property(kHelpTopicProperty); t.isValid()) {
            topic = t.toInt();
            break;
        }
    }
    openHelp(topic);
}

void TCalibrationWizard::openHelp(int topic)
{
    QWidget *w = window();
    // Help opens only when the top-level window is some other widget that has a showHelp(int)
    // method; otherwise nothing happens.
    if (w && w != this && w->metaObject()->indexOfMethod("showHelp(int)") >= 0)
        QMetaObject::invokeMethod(w, "showHelp", Qt::DirectConnection, Q_ARG(int, topic));
}

void TCalibrationWizard::addStartAbortRow(int helpTopic, QPushButton *&start, QPushButton *&abort)
{
    auto *buttons = new QHBoxLayout;
    start = new QPushButton(QStringLiteral("Start"), this);
    start->setObjectName(QStringLiteral("StartButton"));
    abort = new QPushButton(QStringLiteral("Abort"), this);
    abort->setObjectName(QStringLiteral("AbortButton"));
    abort->setEnabled(false);
    buttons->addWidget(start);
    buttons->addWidget(abort);
    buttons->addStretch();
    buttons->addWidget(makeHelpButton(helpTopic));
    m_body->addLayout(buttons);
    // The stretch after the row keeps the body's rows packed at the top.
    m_body->addStretch();
}

TqnDisplayPanel *TCalibrationWizard::addCountPanel(const QString &caption, const QString &name)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, this));
    auto *panel = new TqnDisplayPanel(this);
    panel->setObjectName(name);
    panel->setKind(dtInt);
    panel->setFormat(QStringLiteral("%d"));
    row->addWidget(panel);
    row->addStretch();
    m_body->addLayout(row);
    return panel;
}

bool TCalibrationWizard::writeDirect(TqnRegister *reg)
{
    // A null register counts as a failed write.
    return reg && reg->Write();
}
