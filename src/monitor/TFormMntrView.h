// SPDX-License-Identifier: GPL-2.0-or-later
// A detail view of the operation monitor. A view creates its registers when it is first shown
// and ends that step by starting the kernel queue; when it is freed (or hidden for good) it
// stops the queue and frees its registers. Register notices arrive through notice().
#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class TqnDisplayPanel;
class TqnRegister;

class TFormMntrView : public QWidget
{
    Q_OBJECT
public:
    /// The view of a form name ("FormMntrProcess", ...); nullptr for another name.
    static TFormMntrView *create(const QString &name, QWidget *parent);

    ~TFormMntrView() override;

protected:
    explicit TFormMntrView(const QString &name, const QString &heading, QWidget *parent);

    /// Creates the view's registers (the queue is started afterwards).
    virtual void start() = 0;
    /// A register's new value arrived.
    virtual void notice(TqnRegister *reg) = 0;
    /// A register's read got no answer: its value is unknown, and a view shows none rather than
    /// the register's stale or initial contents. By default the view keeps what it shows.
    virtual void noAnswer(TqnRegister *) {}

    /// A register of the class its type asks for, owned by this view; `kind` 'I', 'W' or 'F'
    /// chooses the class instead.
    TqnRegister *addRegister(const QString &name, quint8 pollMode, QChar kind = {});
    /// Frees a register now (not from inside its own notice: use retire()).
    void freeRegister(TqnRegister *&reg);
    /// A register whose notice is being handled: it is taken from the view and freed once the
    /// notice is over.
    void retire(TqnRegister *&reg);
    /// Stops the queue, runs `step`, starts the queue again, after the current notice.
    void withQueueStopped(std::function<void()> step);
    /// A numeric panel with four significant figures.
    TqnDisplayPanel *valuePanel(const QString &name);
    QLabel *messageLabel() const { return m_message; }

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    QWidget *body = nullptr;

private:
    void teardown();

    QList<TqnRegister *> m_registers;
    QLabel *m_message = nullptr;
    bool m_started = false;
    bool m_tornDown = false;
};
