// SPDX-License-Identifier: GPL-2.0-or-later
// The PID tuning screen ("FormTuning", "Tune PID"): switches the device's process controller
// between Manual and Auto, chooses the source of the command or setpoint, moves the digital
// valve command (Manual) or the digital setpoint (otherwise), reads and writes the three PID
// settings, and records setpoint, process variable, command and position on a strip chart.
//
// The kernel queue runs as fast as the link allows (rest period 10 ms); every notice of the
// command register or of the polled operating mode may take one recorder sample, at most one
// per tick of the draw timer. Preferences are kept in "TuneSettings.spf" in the device's folder;
// the Recorder Options dialog works through the published properties.
#pragma once

#include "monitor/TFormRecorderOptions.h"
#include "monitor/core/RecorderTiming.h"
#include "monitor/core/TuneSettings.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class RecorderChart;
class TqnDisplayPanel;
class TqnRegister;
class TuneCommandBox;

class TFormTuning : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int PseudoUpdateRate READ PseudoUpdateRate WRITE setPseudoUpdateRate)
    Q_PROPERTY(QColor SetpointColor READ SetpointColor WRITE setSetpointColor)
    Q_PROPERTY(QColor ProcessColor READ ProcessColor WRITE setProcessColor)
    Q_PROPERTY(QColor CommandColor READ CommandColor WRITE setCommandColor)
    Q_PROPERTY(QColor PositionColor READ PositionColor WRITE setPositionColor)
    Q_PROPERTY(double SetpointMin READ SetpointMin WRITE setSetpointMin)
    Q_PROPERTY(double SetpointMax READ SetpointMax WRITE setSetpointMax)
    Q_PROPERTY(double CommandMin READ CommandMin WRITE setCommandMin)
    Q_PROPERTY(double CommandMax READ CommandMax WRITE setCommandMax)
    Q_PROPERTY(QString ProcessUnits READ ProcessUnits)
public:
    enum class RecorderState { Recording, Stopped, Paused };
    enum Trace { TraceSetpoint, TraceProcess, TraceCommand, TracePosition };

    explicit TFormTuning(QWidget *parent = nullptr);
    ~TFormTuning() override;

    int PseudoUpdateRate() const { return m_timing.pseudoRate(); }
    void setPseudoUpdateRate(int seconds) { m_timing.setPseudoRate(seconds); }
    QColor SetpointColor() const;
    void setSetpointColor(const QColor &c);
    QColor ProcessColor() const;
    void setProcessColor(const QColor &c);
    QColor CommandColor() const;
    void setCommandColor(const QColor &c);
    QColor PositionColor() const;
    void setPositionColor(const QColor &c);
    double SetpointMin() const;
    void setSetpointMin(double v);
    double SetpointMax() const;
    void setSetpointMax(double v);
    double CommandMin() const;
    void setCommandMin(double v);
    double CommandMax() const;
    void setCommandMax(double v);
    QString ProcessUnits() const { return m_processUnits; }

    bool dataSeen() const { return m_dataSeen; }
    RecorderState recorderState() const { return m_state; }
    int operatingMode() const { return m_mode; }
    QString settingsPath() const;
    RecorderChart *chart() const { return m_chart; }
    TFormRecorderOptions *optionsDialog() const { return m_options; }
    /// Samples held while paused (one entry per sample).
    qsizetype pausedSamples() const { return m_pauseBuffer.size(); }
    int drawInterval() const { return m_timerDraw.interval(); }
    double timeSpan() const { return m_timeSpan; }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildScreen();
    void showTuning();
    void applySettings(const TuneSettings::Values &v);
    void setupProcess(int pvSource);
    void modeDisplay(int mode);
    void setMode(int mode);
    void bindBox();
    void sourceChosen(int index);
    void stepChosen(int index);
    void gainBandChosen(int index);
    void setupGainField();
    void gainFieldLeft();
    void applyPid();
    void boxEntered(double value);
    void boxStepped(double value);
    void saveIndexes();
    void notice(TqnRegister *reg);
    void takeSample();
    void startRecorder();
    void stopRecorder();
    void pauseRecorder();
    void clearRecorder();
    void configureRecorder();
    void exportCsv();
    void exportPng();
    /// The save dialog: the chosen path, with the suffix added to a bare name; empty when
    /// cancelled.
    QString askSavePath(const QString &title, const QString &filter, const QString &suffix);
    void say(const QString &text);
    void teardown();
    QList<double> sampleValues() const;

    // widgets
    TqnDisplayPanel *m_modePanel = nullptr, *m_sourcePanel = nullptr, *m_actionPanel = nullptr, *m_processPanel = nullptr;
    QPushButton *m_auto = nullptr, *m_manual = nullptr;
    QComboBox *m_source = nullptr;
    QLabel *m_boxLabel = nullptr, *m_boxUnit = nullptr, *m_stepUnit = nullptr, *m_characterization = nullptr;
    TuneCommandBox *m_box = nullptr;
    QComboBox *m_step = nullptr;
    QComboBox *m_gainBand = nullptr;
    QDoubleSpinBox *m_gainField = nullptr;
    QLabel *m_gainUnit = nullptr;
    QSpinBox *m_integral = nullptr, *m_derivative = nullptr;
    QPushButton *m_apply = nullptr;
    std::array<TqnDisplayPanel *, 4> m_valuePanels{};
    std::array<QLabel *, 2> m_processUnitLabels{};
    RecorderChart *m_chart = nullptr;
    QPushButton *m_start = nullptr, *m_stop = nullptr, *m_pause = nullptr, *m_clear = nullptr, *m_configure = nullptr;
    QLabel *m_message = nullptr;
    QPointer<TFormRecorderOptions> m_options;

    // registers
    QString m_commandName;
    TqnRegister *m_modeDirect = nullptr;
    TqnRegister *m_cmdSource = nullptr;
    TqnRegister *m_fullScale = nullptr;
    TqnRegister *m_lowEnd = nullptr;
    TqnRegister *m_propGainReg = nullptr, *m_intReg = nullptr, *m_derReg = nullptr;
    TqnRegister *m_queued = nullptr;
    TqnRegister *m_sp = nullptr, *m_pv = nullptr, *m_cmd = nullptr, *m_posn = nullptr, *m_modePolled = nullptr;

    // state
    int m_modeSource = -1;
    int m_mode = -1;
    int m_propGain = 1;
    bool m_modeSeen = false;
    bool m_dataSeen = false;
    bool m_shown = false;
    bool m_tornDown = false;
    bool m_sampleDue = false;
    double m_timeSpan = 200;
    double m_low = 0, m_full = 100;
    QString m_processUnits;
    RecorderState m_state = RecorderState::Stopped;
    std::pair<double, double> m_rememberedRange{0, 200};
    QList<QList<double>> m_pauseBuffer;
    bool m_paused = false; // pause buffers exist
    RecorderTiming m_timing;
    QTimer m_timerDraw;
};
