// SPDX-License-Identifier: GPL-2.0-or-later
// What every calibration wizard shares. A wizard is a screen created by its form name in the
// calibration screen's work area and does all its work from its creation on; it is freed when
// the next wizard is shown or the calibration screen goes, and its destruction restores what it
// changed in the device. Its clock is the register notification: every read or write of one of
// its register objects arrives here (registerNotice) with the register's name, success flag and
// tag, inside the kernel queue's cycle.
//
// While a device-run or sweep calibration runs the wizard holds the lock-out: the main window's
// feature bar and menu bar and the calibration screen's standard group are disabled, and the
// can-close query refuses with "Press Abort or wait for calibration to complete.".
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class TCalMessageLine;
class TqnDisplayPanel;
class TqnRegister;

class TCalibrationWizard : public QWidget
{
    Q_OBJECT
public:
    static const QString kPressAbort; ///< "Press Abort or wait for calibration to complete."

    TCalibrationWizard(const QString &heading, QWidget *parent);
    ~TCalibrationWizard() override;

    /// The can-close query: false while a calibration runs (the message line then says why).
    virtual bool canClose();
    /// Stops a running calibration at once, as its Abort does (the program is ending and
    /// nobody can be asked); the can-close query agrees once it has ended. Wizards without a
    /// running action do nothing.
    virtual void stopAction() {}
    bool lockedOut() const { return m_locked; }
    TCalMessageLine *messageLine() const { return m_message; }
    /// The connected device's model text (empty when none).
    static QString model();

    /// The millisecond tick count the sweeps measure their settle times with. Tests may replace it.
    static void setClock(std::function<qint64()> clock);
    static qint64 tickMs();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    /// One register notification.
    virtual void registerNotice(const QString &name, bool success, int tag, TqnRegister *reg) = 0;

    /// Lock-out on or off (also tells the calibration screen and the main window).
    void setLockout(bool on);
    /// Stops the kernel queue and waits until it has stopped; starts it again.
    static void stopKernel();
    static void startKernel();

    /// The body under the heading, where the wizard puts its controls.
    QVBoxLayout *body() const { return m_body; }
    /// A "Help" button that opens the help file at the topic; F1 does the same, or opens the
    /// topic a focused control names in its kHelpTopicProperty.
    QPushButton *makeHelpButton(int topic);
    static constexpr const char *kHelpTopicProperty = "helpContext";
    /// Asks the main window to show the help file at the topic.
    void openHelp(int topic);
    /// Adds the row "Start", "Abort" (disabled) ... "Help" at the end of the body.
    void addStartAbortRow(int helpTopic, QPushButton *&start, QPushButton *&abort);
    /// Adds a captioned count panel ("%d") as a row of the body; the panel is named `name`.
    TqnDisplayPanel *addCountPanel(const QString &caption, const QString &name);
    /// Writes a direct register (the caller brackets it with the kernel stop and start).
    static bool writeDirect(TqnRegister *reg);

private:
    QLabel *m_heading = nullptr;
    QVBoxLayout *m_body = nullptr;
    TCalMessageLine *m_message = nullptr;
    bool m_locked = false;
    int m_helpTopic = 0;
};
