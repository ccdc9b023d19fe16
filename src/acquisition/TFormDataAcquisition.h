// SPDX-License-Identifier: GPL-2.0-or-later
// The data acquisition screen ("FormDataAcquisition", "Test Nemorak Performance"): runs a valve
// signature test on the connected device and uploads it, and uploads the device's data logger
// and (on "Nemorak 3") event logger. Three tabs: "Signature", "Log Data", "Event Data".
//
// The device work is done by the core objects (SignatureTest, LoggerAcquisition); the screen
// stops the kernel queue around every burst of its own traffic, lets the kernel poll
// sign_start_flg, adc_posn and sign_blk_cnt while a test runs (the notices drive the test's
// phases and the live position plot), and keeps the main window from taking the screen away
// while a test or an upload runs: its bars are disabled, and the close check refuses with the
// tab's reason until the work is done or stopped.
//
// What was acquired stays in the configurator's one current signature / log (AcquiredData);
// the main window's Save and Save As reach the screen as SaveFile / SaveFileAs.
#pragma once

#include "acquisition/core/SignatureTest.h"

#include <QWidget>

class LoggerAcquisition;
class QButtonGroup;
class QChartView;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QValueAxis;
class TqnDisplayPanel;
class TqnRegister;

class TFormDataAcquisition : public QWidget
{
    Q_OBJECT
public:
    enum Tab { SignatureTab = 0, LogTab = 1, EventTab = 2 };

    static const QString kTitle;
    static const QString kSignatureCloseRefusal;
    static const QString kLogCloseRefusal;
    static const QString kResetQuestion;

    explicit TFormDataAcquisition(QWidget *parent = nullptr);
    ~TFormDataAcquisition() override;

    /// False while a test runs or an upload is under way: the screen refuses to close.
    bool CanCloseNow = true;

    QTabWidget *tabs() const { return m_tabs; }
    SignatureTest *signatureTest() const { return m_test; }
    LoggerAcquisition *dataLogger() const { return m_dataLogger; }
    LoggerAcquisition *eventLogger() const { return m_eventLogger; }
    /// The status line of a tab.
    QString status(Tab tab) const;
    /// Points of the live position plot.
    QLineSeries *positionSeries() const { return m_series; }
    /// Stops what runs as the tabs' Stop buttons do, without asking (see ScreenCloseCheck::stop):
    /// a running test is stopped on the device and not uploaded, an upload ends before its
    /// next packet and sets the logger's rate back.
    Q_INVOKABLE void stopAction();
    /// The longest wait for a device to load one packet, for every upload of the screen.
    void setLoadWaitMs(int ms);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    /// Stops the polling and leaves the screen's registers out of it (once).
    void teardown();
    struct ProgressGroup
    {
        QGroupBox *box = nullptr;
        TqnDisplayPanel *count = nullptr;
        TqnDisplayPanel *record = nullptr;
        TqnDisplayPanel *remaining = nullptr;
        QProgressBar *bar = nullptr;
        QLabel *status = nullptr;
    };

    void buildScreen();
    QWidget *buildSignatureTab();
    QWidget *buildLogTab();
    QWidget *buildEventTab();
    ProgressGroup buildProgress(QWidget *tab, const QString &prefix);
    QComboBox *buildDateFormat(QWidget *tab, const QString &name);

    void tabChanged(int index);
    void showSignatureTab();
    void showLogTab();
    void showEventTab();
    void kindChosen();
    void closeCommand();

    // signature test
    void proceed();
    void undoLockout();
    void stopPressed();
    void notice(TqnRegister *reg, bool ok);
    void testEnded();
    void finishTest();
    void setWatched(bool startFlagAndPosition, bool blockCount);
    SignatureTest::Settings settings() const;
    void resetProgress(ProgressGroup &g, const QString &remaining);

    // logs
    void applyLog();
    void retrieve(bool events);
    void eventOn();
    void eventOff();
    void eventReset();
    void eventSpinChanged();
    void dateFormatChosen(QComboBox *box);

    // files
    void enableSaving(int filterIndex);
    void offerSaving();
    void save();
    void saveAs();
    void saveDone(bool ok, const QString &name, const QString &error);
    QString deviceFolderName() const;

    void stopKernel();
    void startKernel();
    void say(Tab tab, const QString &text);
    bool m_tornDown = false;

    QTabWidget *m_tabs = nullptr;
    SignatureTest *m_test = nullptr;
    LoggerAcquisition *m_dataLogger = nullptr;
    LoggerAcquisition *m_eventLogger = nullptr;
    bool m_readyPosted = false;
    bool m_watching = false;
    bool m_alarmsWereEnabled = true;
    double m_rampRate = 60;
    double m_stepTime = 5;

    // signature tab
    QDoubleSpinBox *m_startAt = nullptr;
    QDoubleSpinBox *m_stopAt = nullptr;
    QRadioButton *m_ramp = nullptr;
    QRadioButton *m_step = nullptr;
    QLabel *m_rateLabel = nullptr;
    QDoubleSpinBox *m_rate = nullptr;
    QLabel *m_rateUnit = nullptr;
    TqnDisplayPanel *m_actuator = nullptr;
    QPushButton *m_proceed = nullptr;
    QPushButton *m_stop = nullptr;
    QChartView *m_chart = nullptr;
    QLineSeries *m_series = nullptr;
    QValueAxis *m_readingsAxis = nullptr;
    ProgressGroup m_sigProgress;

    // log tab
    QGroupBox *m_logSettings = nullptr;
    QSpinBox *m_logRate = nullptr;
    QComboBox *m_logDate = nullptr;
    QPushButton *m_logApply = nullptr;
    QPushButton *m_logRetrieve = nullptr;
    QPushButton *m_logStop = nullptr;
    ProgressGroup m_logProgress;

    // event tab
    QGroupBox *m_eventSettings = nullptr;
    QSpinBox *m_eventRate = nullptr;
    QSpinBox *m_eventPoints = nullptr;
    QComboBox *m_eventDate = nullptr;
    QPushButton *m_eventReset = nullptr;
    QPushButton *m_eventOn = nullptr;
    QPushButton *m_eventOff = nullptr;
    QPushButton *m_eventRetrieve = nullptr;
    QPushButton *m_eventStop = nullptr;
    ProgressGroup m_eventProgress;

    // registers the kernel polls during a test (this screen as owner)
    TqnRegister *m_startFlag = nullptr;
    TqnRegister *m_position = nullptr;
    TqnRegister *m_blockCount = nullptr;
};
