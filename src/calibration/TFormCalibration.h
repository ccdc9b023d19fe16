// SPDX-License-Identifier: GPL-2.0-or-later
// The calibration screen ("FormCalibration", heading "Nemorak Calibrations"): the list of
// calibrations that fit the connected model, in a standard and an advanced group of which one
// is shown at a time, and a work area that hosts one wizard at a time.
//
// While the screen exists the health poller is paused and the kernel queue rests 10 ms between
// cycles. Choosing an entry disables it (re-enabling the one chosen before), asks the
// valve-movement confirmation where the valve moves, and sets the main window's
// CalibrationForm, which comes back here as the show-wizard message. The screen closes (through
// the main window) only when the displayed wizard allows it.
#pragma once

#include <QPointer>
#include <QWidget>

class QGroupBox;
class QPushButton;
class QVBoxLayout;
class TCalMessageLine;

class TFormCalibration : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(quint16 ACalType READ ACalType WRITE setACalType)
public:
    /// Rest between kernel cycles while the screen exists, in ms.
    static constexpr quint16 kKernelRestMs = 10;

    explicit TFormCalibration(QWidget *parent = nullptr);
    ~TFormCalibration() override;

    /// The calibration screen a widget sits in (nullptr when none).
    static TFormCalibration *hostOf(const QWidget *widget);

    quint16 ACalType() const { return m_aCalType; }
    void setACalType(quint16 channel) { m_aCalType = channel; }

    /// The can-close query: the displayed wizard's answer, true when none is displayed.
    Q_INVOKABLE bool canClose();
    /// Tells the wizard to stop its running calibration (see ScreenCloseCheck::stop).
    Q_INVOKABLE void stopAction();
    /// Frees the displayed wizard and shows the named one (an empty name only frees).
    void showWizard(const QString &formName);
    QWidget *wizard() const { return m_wizard; }
    QString wizardName() const { return m_wizardName; }

    /// Lock-out of a running calibration: the standard group and the main window's feature
    /// bar and menu bar are disabled while on.
    void setLockout(bool on);
    bool lockedOut() const { return m_locked; }

    /// The entry button of a tag (nullptr for an unknown tag).
    QPushButton *entryButton(int tag) const;
    QWidget *standardGroup() const { return m_standard; }
    QWidget *advancedGroup() const { return m_advanced; }
    TCalMessageLine *messageLine() const { return m_message; }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildList();
    void entryClicked(int tag);
    void transducerChosen(const QString &formName);
    /// Sets the main window's CalibrationForm (shown back here); without a main window the
    /// wizard is shown directly.
    void setCalibrationForm(const QString &name);
    void closeCommand();
    void showGroup(bool advanced);

    QWidget *m_standard = nullptr;
    QWidget *m_advanced = nullptr;
    QWidget *m_workArea = nullptr;
    QVBoxLayout *m_workLayout = nullptr;
    TCalMessageLine *m_message = nullptr;
    QList<QPushButton *> m_entries;
    QPointer<QPushButton> m_current;
    QPointer<QWidget> m_wizard;
    QString m_wizardName;
    quint16 m_aCalType = 0;
    bool m_locked = false;
    bool m_pollerPaused = false;
};
