// SPDX-License-Identifier: GPL-2.0-or-later
// The operation monitor ("FormMntrPanel", "Nemorak Operation"): the process loop (setpoint,
// process variable, deviation) on the process meter, the valve (position, command, flow
// coefficient) on the position meter, the setpoint and position-command sliders, and one of
// four detail views below. Values come from the kernel queue; every register notice refreshes
// one value. Meter settings are kept in "procmeterprops.spf" and "posnmeterprops.spf" in the
// device's folder.
//
// The first notice of each value register does a set-up step (slider positions, peak markers,
// the "cv" register); moving a slider queues a write of the digital setpoint or command, which
// the kernel queue makes in its next cycle. The screen refuses to close until the first write
// notice has arrived (the data-seen flag).
//
// Beyond the meters, the monitor can record what it shows to a CSV file: one row per position
// notice with the time and every panel value.
#pragma once

#include "monitor/core/PositionMeterSettings.h"
#include "monitor/core/ProcessMeterSettings.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class MonitorRecorder;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class QVBoxLayout;
class TqnDisplayPanel;
class TqnRegister;
class TvrLineMeter;

class TFormMntrPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(quint16 ProcessResolution READ ProcessResolution WRITE setProcessResolution)
public:
    static const QStringList &viewNames();

    explicit TFormMntrPanel(QWidget *parent = nullptr);
    ~TFormMntrPanel() override;

    quint16 ProcessResolution() const { return m_resolution; }
    void setProcessResolution(quint16 resolution);
    bool dataSeen() const { return m_dataSeen; }

    TvrLineMeter *processMeter() const { return m_processMeter; }
    TvrLineMeter *positionMeter() const { return m_positionMeter; }
    QSlider *processSlider() const { return m_processSlider; }
    QSlider *positionSlider() const { return m_positionSlider; }
    TqnDisplayPanel *panel(const QString &name) const;
    QLabel *unitLabel(int index) const { return m_units[index]; }
    QLabel *characterizationLabel() const { return m_characterization; }
    QLabel *tagLabel() const { return m_tag; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *viewButton(int index) const { return m_viewButtons[index]; }
    QWidget *currentView() const { return m_view; }
    QString currentViewName() const { return m_viewName; }
    const PositionMeterSettings &positionSettings() const { return m_posSettings; }
    const ProcessMeterSettings &processSettings() const { return m_procSettings; }
    QString positionSettingsPath() const;
    QString processSettingsPath() const;

    /// Starts recording to a CSV file (false with the reason in the message line); stops.
    bool startRecording(const QString &path);
    void stopRecording();
    bool recording() const;

    /// Applies what the process meter dialog decided (also writes and saves the process file).
    void applyProcessSettings(const ProcessMeterSettings &settings);
    /// Applies the position meter settings (also saves the position file).
    void applyPositionSettings(const PositionMeterSettings &settings);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildScreen();
    void showMonitor();
    void loadProcessSettings();
    void loadPositionSettings();
    void applySoftLimits();
    void setupProcessKind(int pvSource, const QString &userFlowText);
    void notice(const QString &name, TqnRegister *reg);
    void refreshDeviation();
    void showView(const QString &name);
    void chooseView(int index);
    void processSliderMoved(int position);
    void positionSliderMoved(int position);
    void editProcessMeter();
    void editPositionMeter();
    void toggleRecording();
    void recordRow();
    void teardown();
    void say(const QString &text);
    QString commandRegisterName() const;

    TvrLineMeter *m_processMeter = nullptr;
    TvrLineMeter *m_positionMeter = nullptr;
    QSlider *m_processSlider = nullptr;
    QSlider *m_positionSlider = nullptr;
    TqnDisplayPanel *m_sp = nullptr, *m_pv = nullptr, *m_dev = nullptr;
    TqnDisplayPanel *m_pos = nullptr, *m_cv = nullptr, *m_cmd = nullptr;
    QLabel *m_units[3] = {nullptr, nullptr, nullptr};
    QLabel *m_characterization = nullptr;
    QLabel *m_tag = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_viewButtons[4] = {nullptr, nullptr, nullptr, nullptr};
    QPushButton *m_recordButton = nullptr;
    QVBoxLayout *m_viewLayout = nullptr;
    QPointer<QWidget> m_view;
    QString m_viewName;
    QString m_ownViewName; // the view name when there is no main window

    PositionMeterSettings m_posSettings;
    ProcessMeterSettings m_procSettings;
    quint16 m_resolution = 1;
    double m_scaleMin = 0, m_scaleMax = 100;
    bool m_shown = false;
    bool m_tornDown = false;
    bool m_dataSeen = false;
    bool m_writesAllowed = true; // the user holds the "Setpoint Change" right
    bool m_firstCommand = true, m_firstPosition = true, m_firstPV = true, m_firstSP = true;

    TqnRegister *m_digSp = nullptr;
    TqnRegister *m_digCmd = nullptr;
    TqnRegister *m_command = nullptr;
    TqnRegister *m_position = nullptr;
    TqnRegister *m_setpoint = nullptr;
    TqnRegister *m_processValue = nullptr;
    TqnRegister *m_cvReg = nullptr;

    std::unique_ptr<MonitorRecorder> m_recorder;
};
