// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/ConfigTransferScreen.h"

#include "editors/HostWindow.h"
#include "foundation/SystemEvents.h"
#include "foundation/widgets/TqnNotifyUser.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel *field(QGridLayout *grid, int row, const QString &caption, const QString &objectName, const QString &hint,
              const QString &unit = {})
{
    auto *label = new QLabel(caption);
    auto *value = new QLabel;
    value->setObjectName(objectName);
    value->setToolTip(hint);
    value->setFrameShape(QFrame::StyledPanel);
    value->setMinimumWidth(80);
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
    if (!unit.isEmpty())
        grid->addWidget(new QLabel(unit), row, 2);
    return value;
}
} // namespace

ConfigTransferScreen::ConfigTransferScreen(const QString &heading, const QString &startCaption, int stepId,
                                           QWidget *parent)
    : QWidget(parent), m_stepId(stepId)
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(heading);
    title->setObjectName(QStringLiteral("Heading"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    auto *x = new QPushButton(QStringLiteral("X"));
    x->setObjectName(QStringLiteral("CloseX"));
    x->setFixedWidth(28);
    top->addWidget(title, 1);
    top->addWidget(x);
    layout->addLayout(top);

    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setWordWrap(true);
    layout->addWidget(m_message);

    auto *buttons = new QHBoxLayout;
    m_start = new QPushButton(startCaption);
    m_start->setObjectName(QStringLiteral("Start"));
    m_stop = new QPushButton(QStringLiteral("Stop"));
    m_stop->setObjectName(QStringLiteral("Stop"));
    m_stop->setEnabled(false);
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto *group = new QGroupBox(QStringLiteral("Progress"));
    auto *grid = new QGridLayout(group);
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_bar->setToolTip(QStringLiteral("Indicates upload progress."));
    m_bar->setValue(0);
    grid->addWidget(m_bar, 0, 0, 1, 3);
    m_count = field(grid, 1, QStringLiteral("Count"), QStringLiteral("Count"),
                    QStringLiteral("Indicates number of variables remaining to upload."));
    m_seconds = field(grid, 2, QStringLiteral("Estimated time remaining"), QStringLiteral("Seconds"),
                      QStringLiteral("Indicates approximate time left in seconds for this upload."), QStringLiteral("seconds"));
    m_register = field(grid, 3, QStringLiteral("Register"), QStringLiteral("Register"),
                       QStringLiteral("Indicates register number being written."));
    m_value = field(grid, 4, QStringLiteral("Value"), QStringLiteral("Value"),
                    QStringLiteral("Indicates value being written to indicated register."));
    layout->addWidget(group);
    layout->addStretch(1);

    auto *bottom = new QHBoxLayout;
    auto *close = new QPushButton(QStringLiteral("  &Close"));
    close->setObjectName(QStringLiteral("Close"));
    bottom->addStretch(1);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    connect(m_stop, &QPushButton::clicked, this, &ConfigTransferScreen::stopAction);
    connect(close, &QPushButton::clicked, this, &ConfigTransferScreen::requestClose);
    connect(x, &QPushButton::clicked, this, &ConfigTransferScreen::requestClose);
}

ConfigTransferScreen::~ConfigTransferScreen()
{
    // A screen freed in the middle of a run (its pending step goes with it) gives the main
    // window its bars back; the kernel queue stays as the run left it (stopped).
    if (m_running)
        HostWindow::setBarsEnabled(this, true);
}

void ConfigTransferScreen::stopAction()
{
    if (!m_running)
        return;
    // the next step ends the run
    m_idle = true;
    m_stopped = true;
    m_stop->setEnabled(false);
}

void ConfigTransferScreen::setMessage(const QString &text)
{
    // A notice still on view would hide the line when its five seconds end: the message
    // replaces it for good.
    qDeleteAll(m_message->findChildren<TqnNotifyUser *>(QString(), Qt::FindDirectChildrenOnly));
    m_message->setText(text);
    m_message->setVisible(true);
}

void ConfigTransferScreen::notice(const QString &text, bool log) { TqnNotifyUser::Create(text, log, m_message); }

void ConfigTransferScreen::start(const QString &message)
{
    if (m_running)
        return;
    int rows = 0;
    if (!begin(rows)) {
        // nothing to run: the main window's bars (disabled by the command that showed the
        // screen) must not stay disabled
        HostWindow::setBarsEnabled(this, true);
        return;
    }
    setMessage(message);
    m_start->setEnabled(false);
    m_stop->setEnabled(true);
    m_idle = false;
    m_running = true;
    m_stopped = false;
    m_bar->setRange(0, qMax(rows, 1));
    m_bar->setValue(0);
    HostWindow::setBarsEnabled(this, false);
    postStep();
}

// A step carries the screen itself, so no other message of the same number is taken for one.
void ConfigTransferScreen::postStep() { QCoreApplication::postEvent(this, new SystemMessage(m_stepId, 0, 0, {}, this)); }

void ConfigTransferScreen::showProgress(const ConfigTransferStep &s)
{
    // the rows done so far, this one included: the last row fills the bar
    m_bar->setValue(s.row + 1);
    m_count->setText(QString::number(s.remaining));
    m_seconds->setText(QString::number(s.secondsLeft));
    // one row's register and value together: a row that sent or read nothing shows no value
    m_register->setText(QString::number(s.displayAddress));
    m_value->setText(s.value);
}

void ConfigTransferScreen::endRun(const QString &message)
{
    setMessage(message);
    m_start->setEnabled(true);
    m_stop->setEnabled(false);
    if (Kernal)
        Kernal->StartQueue();
    HostWindow::setBarsEnabled(this, true);
}

bool ConfigTransferScreen::event(QEvent *e)
{
    auto *m = static_cast<int>(e->type()) == m_stepId ? dynamic_cast<SystemMessage *>(e) : nullptr;
    if (m && m->pointer == this) {
        if (!m_running)
            return true;
        if (!m_stopped && !atEnd()) {
            const ConfigTransferStep s = doStep();
            if (!s.notice.isEmpty())
                notice(s.notice, false); // the transfer has logged what needs logging
            showProgress(s);
        }
        if (m_stopped || atEnd()) {
            const bool stopped = m_stopped;
            m_running = false;
            finish(stopped);
            m_idle = true;
        } else {
            postStep();
        }
        return true;
    }
    return QWidget::event(e);
}

void ConfigTransferScreen::requestClose()
{
    if (!m_idle) {
        notice(closeRefusal(), false);
        return;
    }
    HostWindow::post(this, SystemEvent::CloseDeviceScreen);
}

void ConfigTransferScreen::closeEvent(QCloseEvent *e)
{
    if (!m_idle) {
        notice(closeRefusal(), false);
        e->ignore();
        return;
    }
    e->accept();
}
