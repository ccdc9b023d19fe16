// SPDX-License-Identifier: GPL-2.0-or-later
// The layout and run of the two whole-configuration transfer screens (download and apply): a
// message line, the start button, "Stop", the "Progress" group (bar, "Count", "Estimated time
// remaining" in "seconds", "Register", "Value"), "  &Close" and "X".
//
// A transfer is a chain of posted one-row steps, so the window handles the user between rows
// ("Stop" takes effect at the next step). While it runs the kernel queue is stopped and the main
// window's feature bar and menu bar are disabled; closing the screen is refused with a notice.
// A subclass says how to begin (begin()), does one row (doStep()) and ends (finish()).
#pragma once

#include "device/ConfigTransferStep.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class ConfigTransferScreen : public QWidget
{
    Q_OBJECT
public:
    /// Whether no transfer runs.
    bool idle() const { return m_idle; }
    /// Whether a run has been started and has not ended yet.
    bool running() const { return m_running; }
    /// As "Stop": the next step ends the run (see ScreenCloseCheck::stop).
    Q_INVOKABLE void stopAction();

    static QString closeRefusal()
    {
        return QStringLiteral("Please wait until transfer completes or click the STOP button and then click close.");
    }

protected:
    /// `stepId` is the message number of the screen's posted step.
    ConfigTransferScreen(const QString &heading, const QString &startCaption, int stepId, QWidget *parent);
    ~ConfigTransferScreen() override;

    /// Prepares a run; false to refuse (the screen stays idle). `rows` is the progress total.
    virtual bool begin(int &rows) = 0;
    /// Does one row.
    virtual ConfigTransferStep doStep() = 0;
    virtual bool atEnd() const = 0;
    /// After the last step or a stop; `stopped` when "Stop" ended it.
    virtual void finish(bool stopped) = 0;

    /// Starts a run (the start button).
    void start(const QString &message);
    void setMessage(const QString &text);
    /// A five-second notice in the message line (logged when `log`).
    void notice(const QString &text, bool log);
    void showProgress(const ConfigTransferStep &step);
    /// Ends the run: start button enabled, "Stop" disabled, kernel queue started, bars enabled.
    void endRun(const QString &message);

    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    QPushButton *m_start = nullptr;
    QPushButton *m_stop = nullptr;
    QLabel *m_message = nullptr;

private:
    void requestClose();
    void postStep();

    int m_stepId = 0;
    bool m_idle = true;
    bool m_running = false;
    bool m_stopped = false;
    QProgressBar *m_bar = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_seconds = nullptr;
    QLabel *m_register = nullptr;
    QLabel *m_value = nullptr;
};
