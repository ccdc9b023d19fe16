// SPDX-License-Identifier: GPL-2.0-or-later
// The positioner tuning screen ("FormTunePositioner", "Tune Positioner Inner Loop"): sets the
// gains of the valve positioner's inner loop and lets the user test them by stepping the
// position command and watching command and position on a response chart.
//
// Nothing is written until the user confirms the warning page: "Yes" puts the device into
// Manual with a digital command source; the operating mode and command source read at show are
// written back when the screen goes. Gains are chosen by actuator size from presets or edited
// one by one; the "Nemorak 3" adds factory presets and a device-run automatic tuning on rotary
// switches. One automatic tuning runs at a time.
#pragma once

#include "monitor/core/PositionerAutoTune.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class RecorderChart;
class RotarySwitch;
class TqnDisplayPanel;
class TqnRegister;
class TuneCommandBox;

class TFormTunePositioner : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(quint16 ProportionalGain READ ProportionalGain WRITE setProportionalGain)
    Q_PROPERTY(quint16 StaticGain READ StaticGain WRITE setStaticGain)
    Q_PROPERTY(quint16 ErrorGain READ ErrorGain WRITE setErrorGain)
public:
    explicit TFormTunePositioner(QWidget *parent = nullptr);
    ~TFormTunePositioner() override;

    quint16 ProportionalGain() const;
    void setProportionalGain(quint16 v);
    quint16 StaticGain() const;
    void setStaticGain(quint16 v);
    quint16 ErrorGain() const;
    void setErrorGain(quint16 v);

    bool dataSeen() const { return m_dataSeen; }
    bool autoTuneRunning() const { return m_autoTune.running(); }
    RecorderChart *chart() const { return m_chart; }
    QWidget *firstPage() const { return m_firstPage; }
    QString message() const;
    /// Aborts a running automatic tuning (see ScreenCloseCheck::stop); the modes go back when
    /// the screen goes.
    Q_INVOKABLE void stopAction();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildScreen();
    QGroupBox *buildEditGroup();
    QGroupBox *buildPresetGroup();
    QGroupBox *buildAutoTuneGroup();
    void showPositioner();
    void proceed();
    void sizeSelection();
    void sizeChosen(int index);
    void applySize();
    void editGains(QGroupBox *from);
    void applyEdited();
    void writeGains();
    void autoTuneCheck();
    void showIndicator(bool enabled);
    void openPresets();
    void applyPreset();
    void openAutoTune();
    void autoTuneSwitched(bool on);
    void applyAutoTune();
    void autoCalculate();
    void showGroup(QGroupBox *group, QGroupBox *instead);
    void notice(TqnRegister *reg, bool success);
    void boxCode(double value);
    void say(const QString &text);
    void teardown();
    /// Aborts a running automatic tuning on the device; a failed abort is logged.
    void stopAutoTune();
    static bool askMoveConfirmation(QWidget *parent);

    // widgets
    QWidget *m_firstPage = nullptr;
    QLabel *m_message = nullptr;
    QGroupBox *m_sizeGroup = nullptr, *m_n3Group = nullptr, *m_editGroup = nullptr, *m_presetGroup = nullptr,
              *m_autoGroup = nullptr;
    QGroupBox *m_returnTo = nullptr;
    QLineEdit *m_actSize = nullptr;
    QComboBox *m_sizeList = nullptr;
    QPushButton *m_sizeApply = nullptr, *m_sizeEdit = nullptr;
    QLabel *m_indicator = nullptr;
    QSpinBox *m_errorBox = nullptr, *m_propBox = nullptr, *m_staticBox = nullptr;
    RotarySwitch *m_presetSwitch = nullptr, *m_multiplier = nullptr;
    QCheckBox *m_onOff = nullptr;
    QPushButton *m_autoCalculate = nullptr;
    RecorderChart *m_chart = nullptr;
    TqnDisplayPanel *m_cmdPanel = nullptr, *m_posPanel = nullptr;
    TuneCommandBox *m_box = nullptr;
    QComboBox *m_step = nullptr;

    // registers
    TqnRegister *m_modeRestore = nullptr, *m_sourceRestore = nullptr;
    TqnRegister *m_digCmd = nullptr, *m_cmd = nullptr, *m_posn = nullptr;
    TqnRegister *m_actSizeReg = nullptr, *m_basic = nullptr, *m_static = nullptr, *m_error = nullptr;
    TqnRegister *m_autoEnable = nullptr, *m_switchPos = nullptr;
    PositionerAutoTune m_autoTune;

    bool m_n3 = false;
    bool m_dataSeen = false;
    bool m_shown = false;
    bool m_tornDown = false;
    bool m_timingPending = false;
    bool m_modesRead = false; // the modes to restore were read at show
    qint64 m_showTick = 0;
};
