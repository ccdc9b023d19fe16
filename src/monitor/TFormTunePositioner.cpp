// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/TFormTunePositioner.h"

#include "device/DeviceRestore.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnRegister.h"
#include "foundation/SystemEvents.h"
#include "foundation/widgets/TqnDisplayPanel.h"
#include "foundation/widgets/TqnNotifyUser.h"
#include "monitor/MonitorLink.h"
#include "monitor/RecorderChart.h"
#include "monitor/RotarySwitch.h"
#include "monitor/TuneCommandBox.h"
#include "monitor/TuneSpinBox.h"
#include "monitor/core/MonitorRegisters.h"
#include "monitor/core/MonitorRules.h"
#include "monitor/core/RecorderTiming.h"
#include "monitor/core/TuneSettings.h"
#include "monitor/core/TuningRules.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Indicator backgrounds: kLime when auto tune is enabled, kGreen when it is disabled.
const QString kLime = QStringLiteral("#00FF00");
const QString kGreen = QStringLiteral("#008000");

// Makes an integer gain field from 0 to max. CorrectToNearestValue turns out-of-range typed text
// into the nearest bound when it is committed, instead of reverting to the old value.
QSpinBox *gainBox(const char *name, int max, const char *hint, QWidget *parent)
{
    auto *b = new TuneSpinBox(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setRange(0, max);
    b->setSingleStep(1);
    b->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    b->setToolTip(QString::fromLatin1(hint));
    return b;
}

// A null hint leaves the button without a tooltip.
QPushButton *button(const char *name, const QString &text, const char *hint, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (hint)
        b->setToolTip(QString::fromLatin1(hint));
    return b;
}
} // namespace

// The model check runs once, here. It decides whether proceed later shows the Nemorak 3 gains
// group and creates the auto-tune and switch registers; without it those registers stay null.
TFormTunePositioner::TFormTunePositioner(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormTunePositioner"));
    HelpContext::set(this, HelpTopics::kTunePositioner);
    m_n3 = DeviceCfg && DeviceCfg->Model == u"Nemorak 3";
    if (Kernal)
        Kernal->setRestPeriod(10);
    buildScreen();
}

// teardown is guarded by m_tornDown, so a hide followed by destruction restores the device only
// once.
TFormTunePositioner::~TFormTunePositioner() { teardown(); }

// Every gains group is added to the same column. Only the size group starts visible, and showGroup
// swaps one group for another.
void TFormTunePositioner::buildScreen()
{
    auto *top = new QVBoxLayout(this);
    auto *heading = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Tune Positioner Inner Loop"), this);
    title->setObjectName(QStringLiteral("Heading"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    heading->addWidget(title, 1);
    auto *closeX = button("CloseButton", QStringLiteral("X"), nullptr, this);
    closeX->setFixedWidth(28);
    heading->addWidget(closeX);
    top->addLayout(heading);
    m_message = new QLabel(QStringLiteral("Mode = Manual; Input source = Digital to test gains"), this);
    m_message->setObjectName(QStringLiteral("MessageLabel"));
    top->addWidget(m_message);

    auto *middle = new QHBoxLayout;
    auto *gainsColumn = new QVBoxLayout;
    // Size presets
    m_sizeGroup = new QGroupBox(QStringLiteral("Gains"), this);
    m_sizeGroup->setObjectName(QStringLiteral("SizeGroup"));
    auto *sg = new QGridLayout(m_sizeGroup);
    sg->addWidget(new QLabel(QStringLiteral("Actuator size from system information"), m_sizeGroup), 0, 0, 1, 2);
    m_actSize = new QLineEdit(m_sizeGroup);
    m_actSize->setObjectName(QStringLiteral("ACT_SIZE"));
    m_actSize->setReadOnly(true);
    sg->addWidget(m_actSize, 1, 0, 1, 2);
    sg->addWidget(new QLabel(QStringLiteral("Select gains for actuator size"), m_sizeGroup), 2, 0, 1, 2);
    m_sizeList = new QComboBox(m_sizeGroup);
    m_sizeList->setObjectName(QStringLiteral("SizeList"));
    m_sizeList->addItems(TuningRules::actuatorSizes());
    m_sizeList->setToolTip(QStringLiteral("Select the actuator size."));
    sg->addWidget(m_sizeList, 3, 0, 1, 2);
    m_sizeApply = button("SizeApply", QStringLiteral("A&pply"), "Apply current settings to device.", m_sizeGroup);
    m_sizeEdit = button("SizeEditGains", QStringLiteral("Edit gains..."), "Customize positioner tuning.", m_sizeGroup);
    // Edit starts disabled; sizeSelection enables it only when the device's gains match no preset.
    m_sizeEdit->setEnabled(false);
    sg->addWidget(m_sizeApply, 4, 0);
    sg->addWidget(m_sizeEdit, 4, 1);
    gainsColumn->addWidget(m_sizeGroup);

    // Nemorak 3 choices
    m_n3Group = new QGroupBox(QStringLiteral("Gains"), this);
    m_n3Group->setObjectName(QStringLiteral("N3Group"));
    auto *ng = new QVBoxLayout(m_n3Group);
    m_indicator = new QLabel(QStringLiteral("Auto Tune disabled"), m_n3Group);
    m_indicator->setObjectName(QStringLiteral("AutoTuneIndicator"));
    m_indicator->setToolTip(QStringLiteral("Click for details."));
    m_indicator->setAutoFillBackground(true);
    m_indicator->setAlignment(Qt::AlignCenter);
    m_indicator->setMargin(3);
    ng->addWidget(m_indicator);
    auto *presets = button("FactoryPresetsButton", QStringLiteral("Factory presets..."), "Use factory presets...", m_n3Group);
    auto *edit = button("N3EditGains", QStringLiteral("Edit gains..."), "Edit tuning values...", m_n3Group);
    auto *autoTune = button("AutoTuneButton", QStringLiteral("Auto tune..."), "Setup Auto tuning...", m_n3Group);
    for (QPushButton *b : {presets, edit, autoTune})
        ng->addWidget(b);
    // Hidden until proceed swaps it in for the size group on a Nemorak 3.
    m_n3Group->hide();
    gainsColumn->addWidget(m_n3Group);
    m_editGroup = buildEditGroup();
    m_presetGroup = buildPresetGroup();
    m_autoGroup = buildAutoTuneGroup();
    // The edit, preset and auto tune groups each replace the group they were opened from, one at a
    // time.
    for (QGroupBox *g : {m_editGroup, m_presetGroup, m_autoGroup}) {
        g->hide();
        gainsColumn->addWidget(g);
    }
    gainsColumn->addStretch(1);
    middle->addLayout(gainsColumn);

    // Response
    auto *response = new QGroupBox(QStringLiteral("Response"), this);
    response->setObjectName(QStringLiteral("ResponseGroup"));
    auto *rl = new QVBoxLayout(response);
    // Trace 0 is the command and trace 1 is the position. appendSample and setTraceColor rely on
    // this order.
    m_chart = new RecorderChart({{QStringLiteral("Command"), Qt::blue, false}, {QStringLiteral("Position"), Qt::red, false}},
                                QString(), QStringLiteral("Command and Position (%)"), response);
    m_chart->setMinimumSize(380, 240);
    rl->addWidget(m_chart, 1);
    auto *caption = new QLabel(QStringLiteral("~Seconds"), response);
    caption->setAlignment(Qt::AlignHCenter);
    rl->addWidget(caption);
    auto *panels = new QHBoxLayout;
    const struct { TqnDisplayPanel **p; const char *name, *label; } ps[] = {
        {&m_cmdPanel, "CommandPanel", "Command"}, {&m_posPanel, "PositionPanel", "Position"}};
    // Each entry fills the member its p points to, so m_cmdPanel and m_posPanel are set by this
    // loop.
    for (const auto &p : ps) {
        *p.p = new TqnDisplayPanel(response);
        (*p.p)->setObjectName(QString::fromLatin1(p.name));
        (*p.p)->setKind(dtFloat);
        (*p.p)->setFormat(QStringLiteral("%1.2f"));
        panels->addWidget(new QLabel(QString::fromLatin1(p.label), response));
        panels->addWidget(*p.p);
        panels->addWidget(new QLabel(QStringLiteral("%"), response));
    }
    panels->addStretch(1);
    rl->addLayout(panels);
    middle->addWidget(response, 1);
    top->addLayout(middle, 1);

    // Test gains
    auto *test = new QGroupBox(QStringLiteral("Test Gains"), this);
    test->setObjectName(QStringLiteral("TestGroup"));
    auto *tl = new QHBoxLayout(test);
    tl->addWidget(new QLabel(QStringLiteral("Command"), test));
    m_box = new TuneCommandBox(test);
    m_box->setObjectName(QStringLiteral("CommandBox"));
    m_box->setRange(-10, 110);
    m_box->setSingleStep(1);
    m_box->setSpinNeedsFocus(false);
    m_box->setToolTip(QStringLiteral("Adjust position command  by entering a value and pressing Enter."));
    tl->addWidget(m_box);
    tl->addWidget(new QLabel(QStringLiteral("%"), test));
    tl->addWidget(new QLabel(QStringLiteral("Step size"), test));
    m_step = new QComboBox(test);
    m_step->setObjectName(QStringLiteral("StepList"));
    m_step->addItems(TuningRules::stepSizes());
    // No step size is chosen at first; showPositioner selects the stored one when the tuning
    // settings file has a valid one.
    m_step->setCurrentIndex(-1);
    m_step->setToolTip(QStringLiteral("Select the size of command adjustments."));
    tl->addWidget(m_step);
    tl->addWidget(new QLabel(QStringLiteral("%"), test));
    tl->addStretch(1);
    top->addWidget(test);
    auto *closeLabel = button("CloseLabel", QStringLiteral("&Close"), nullptr, this);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(closeLabel);
    top->addLayout(bottom);

    // The warning page over everything.
    m_firstPage = new QWidget(this);
    m_firstPage->setObjectName(QStringLiteral("FirstPage"));
    m_firstPage->setAutoFillBackground(true);
    auto *fl = new QVBoxLayout(m_firstPage);
    fl->addStretch(1);
    auto *warning = new QLabel(QStringLiteral("WARNING:\n\n"
                                              "In order to perform positioner tuning, the device will be set to Manual mode with a digital input source.\n\n"
                                              "Make sure the process is in a safe condition before proceeding.\n\n"
                                              "Previous settings will be restored on exiting the Positioner Tuning window.\n\n"
                                              "Do you wish to proceed?"),
                               m_firstPage);
    warning->setObjectName(QStringLiteral("WarningText"));
    warning->setWordWrap(true);
    warning->setAlignment(Qt::AlignCenter);
    fl->addWidget(warning);
    auto *yn = new QHBoxLayout;
    yn->addStretch(1);
    auto *yes = button("YesButton", QStringLiteral("Yes"), nullptr, m_firstPage);
    auto *no = button("NoButton", QStringLiteral("No"), nullptr, m_firstPage);
    yn->addWidget(yes);
    yn->addWidget(no);
    yn->addStretch(1);
    fl->addLayout(yn);
    fl->addStretch(1);
    m_firstPage->raise();

    // Close and No do not close the widget themselves. They ask the main window to close the
    // device screen, and the device is then restored by teardown when the screen is hidden or
    // destroyed.
    for (QPushButton *b : {closeX, closeLabel, no})
        connect(b, &QPushButton::clicked, this,
                [this] { MonitorLink::postToMainWindow(this, SystemEvent::CloseDeviceScreen); });
    connect(yes, &QPushButton::clicked, this, &TFormTunePositioner::proceed);
    // activated fires only on a user choice, so sizeSelection's setCurrentIndex does not reach
    // sizeChosen and does not change the buttons twice.
    connect(m_sizeList, &QComboBox::activated, this, &TFormTunePositioner::sizeChosen);
    connect(m_sizeApply, &QPushButton::clicked, this, &TFormTunePositioner::applySize);
    connect(m_sizeEdit, &QPushButton::clicked, this, [this] { editGains(m_sizeGroup); });
    connect(edit, &QPushButton::clicked, this, [this] { editGains(m_n3Group); });
    connect(presets, &QPushButton::clicked, this, &TFormTunePositioner::openPresets);
    connect(autoTune, &QPushButton::clicked, this, &TFormTunePositioner::openAutoTune);
    connect(m_box, &TuneCommandBox::entered, this, &TFormTunePositioner::boxCode);
    connect(m_box, &TuneCommandBox::stepped, this, &TFormTunePositioner::boxCode);
    connect(m_step, &QComboBox::activated, this, [this](int index) { m_box->setSingleStep(TuningRules::stepOf(index)); });
}

QGroupBox *TFormTunePositioner::buildEditGroup()
{
    auto *g = new QGroupBox(QStringLiteral("Edit gains"), this);
    g->setObjectName(QStringLiteral("EditGroup"));
    auto *l = new QGridLayout(g);
    // The error gain allows up to 65535; the proportional and static gains allow up to 20000.
    m_errorBox = gainBox("ErrorGainBox", 65535, "What is the error gain setting?", g);
    m_propBox = gainBox("ProportionalGainBox", 20000, "What is the proportional gain setting?", g);
    m_staticBox = gainBox("StaticGainBox", 20000, "What is the static gain setting?", g);
    const struct { const char *label; QSpinBox *box; } rows[] = {
        {"Error gain", m_errorBox}, {"Proportional gain", m_propBox}, {"Static gain", m_staticBox}};
    int r = 0;
    for (const auto &row : rows) {
        l->addWidget(new QLabel(QString::fromLatin1(row.label), g), r, 0);
        l->addWidget(row.box, r++, 1);
    }
    auto *apply = button("EditApply", QStringLiteral("A&pply"), nullptr, g);
    auto *finish = button("EditFinish", QStringLiteral("Finish"), nullptr, g);
    l->addWidget(apply, r, 0);
    l->addWidget(finish, r, 1);
    connect(apply, &QPushButton::clicked, this, &TFormTunePositioner::applyEdited);
    // Finish returns to the group Edit was opened from, or to the size group when none is
    // recorded.
    connect(finish, &QPushButton::clicked, this, [this] { showGroup(m_returnTo ? m_returnTo : m_sizeGroup, m_editGroup); });
    return g;
}

QGroupBox *TFormTunePositioner::buildPresetGroup()
{
    auto *g = new QGroupBox(QStringLiteral("Factory presests"), this);
    g->setObjectName(QStringLiteral("PresetGroup"));
    auto *l = new QGridLayout(g);
    l->addWidget(new QLabel(QStringLiteral("Factory presets"), g), 0, 0, 1, 2);
    m_presetSwitch = new RotarySwitch(QStringLiteral("TUNE_SW_POSITION"), g);
    l->addWidget(m_presetSwitch, 1, 0, 1, 2);
    auto *apply = button("PresetApply", QStringLiteral("A&pply"), nullptr, g);
    auto *finish = button("PresetFinish", QStringLiteral("Finish"), nullptr, g);
    l->addWidget(apply, 2, 0);
    l->addWidget(finish, 2, 1);
    // Turning the switch only changes the register's value here; applyPreset's Write sends it. The
    // multiplier switch sets the same m_switchPos register, so whichever switch was turned last
    // decides what is written.
    connect(m_presetSwitch, &RotarySwitch::turned, this, [this](int p) {
        if (m_switchPos)
            MonitorRegisters::setNumber(m_switchPos, TuningRules::switchValue(p));
    });
    connect(apply, &QPushButton::clicked, this, &TFormTunePositioner::applyPreset);
    connect(finish, &QPushButton::clicked, this, [this] { showGroup(m_n3Group, m_presetGroup); });
    return g;
}

QGroupBox *TFormTunePositioner::buildAutoTuneGroup()
{
    auto *g = new QGroupBox(QStringLiteral("Auto tune"), this);
    g->setObjectName(QStringLiteral("AutoTuneGroup"));
    auto *l = new QGridLayout(g);
    l->addWidget(new QLabel(QStringLiteral("Auto Tuning"), g), 0, 0, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Disable"), g), 1, 0);
    m_onOff = new QCheckBox(g);
    m_onOff->setObjectName(QStringLiteral("AUTO_TUNE_ENABLE"));
    m_onOff->setToolTip(QStringLiteral("Activated/deactivate Vireola control algorithm."));
    l->addWidget(m_onOff, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("Enable"), g), 1, 2);
    l->addWidget(new QLabel(QStringLiteral("Multiplier"), g), 2, 0, 1, 3);
    m_multiplier = new RotarySwitch(QStringLiteral("MultiplierSwitch"), g);
    l->addWidget(m_multiplier, 3, 0, 1, 3);
    m_autoCalculate = button("AutoCalculate", QStringLiteral("Auto Calculate"), nullptr, g);
    l->addWidget(m_autoCalculate, 4, 0, 1, 3);
    auto *apply = button("AutoTuneApply", QStringLiteral("A&pply"), nullptr, g);
    auto *finish = button("AutoTuneFinish", QStringLiteral("Finish"), nullptr, g);
    l->addWidget(apply, 5, 0);
    l->addWidget(finish, 5, 2);
    connect(m_onOff, &QCheckBox::toggled, this, &TFormTunePositioner::autoTuneSwitched);
    connect(m_multiplier, &RotarySwitch::turned, this, [this](int p) {
        if (m_switchPos)
            MonitorRegisters::setNumber(m_switchPos, TuningRules::switchValue(p));
    });
    connect(m_autoCalculate, &QPushButton::clicked, this, &TFormTunePositioner::autoCalculate);
    connect(apply, &QPushButton::clicked, this, &TFormTunePositioner::applyAutoTune);
    connect(finish, &QPushButton::clicked, this, [this] { showGroup(m_n3Group, m_autoGroup); });
    return g;
}

void TFormTunePositioner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The warning page is kept the size of the whole widget, so it keeps covering everything after
    // a resize.
    m_firstPage->setGeometry(rect());
}

void TFormTunePositioner::say(const QString &text) { m_message->setText(text); }

QString TFormTunePositioner::message() const { return m_message->text(); }

// ---------------------------------------------------------------------------------------------
// Gains as properties

quint16 TFormTunePositioner::ProportionalGain() const { return static_cast<quint16>(MonitorRegisters::number(m_basic)); }
// The gain setters change the register that writeGains later sends; the getters truncate to 16
// bits.
void TFormTunePositioner::setProportionalGain(quint16 v) { MonitorRegisters::setNumber(m_basic, v); }
quint16 TFormTunePositioner::StaticGain() const { return static_cast<quint16>(MonitorRegisters::number(m_static)); }
void TFormTunePositioner::setStaticGain(quint16 v) { MonitorRegisters::setNumber(m_static, v); }
quint16 TFormTunePositioner::ErrorGain() const { return static_cast<quint16>(MonitorRegisters::number(m_error)); }
void TFormTunePositioner::setErrorGain(quint16 v) { MonitorRegisters::setNumber(m_error, v); }

// ---------------------------------------------------------------------------------------------
// Show

void TFormTunePositioner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show sets up the registers and the warning page; a later show, or one after
    // teardown, does nothing more.
    if (m_shown || m_tornDown)
        return;
    m_shown = true;
    showPositioner();
}

// The order is: warning page, stored settings, the modes to restore, command registers, gains, the
// size choice, timing, and then the queue. The gains must be read before sizeSelection matches
// them to a preset.
void TFormTunePositioner::showPositioner()
{
    // 1. the warning page
    m_firstPage->setGeometry(rect());
    m_firstPage->show();
    m_firstPage->raise();
    // 2. settings of the PID tuning screen, if any
    const QString folder = MonitorLink::deviceFolder();
    // No device folder or no file leaves the step size and trace colours as built.
    const QString path = folder.isEmpty() ? QString() : QDir(folder).filePath(TuneSettings::kFileName);
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        TuneSettings settings;
        if (settings.load(path)) {
            const TuneSettings::Values v = settings.values();
            // A stored step index outside the list leaves no step selected.
            m_step->setCurrentIndex(v.stepSize >= 0 && v.stepSize < m_step->count() ? v.stepSize : -1);
            m_box->setSingleStep(TuningRules::stepOf(v.stepSize));
            // The traces take the command and position colour numbers stored in the tuning
            // settings, the same numbers Recorder Options saves.
            m_chart->setTraceColor(0, QColor::fromRgba(MonitorRules::meterColor(v.commandColor, nullptr)));
            m_chart->setTraceColor(1, QColor::fromRgba(MonitorRules::meterColor(v.positionColor, nullptr)));
        }
    }
    // 3. the modes to restore at the end
    m_modeRestore = MonitorRegisters::create(nullptr, 0, TqnRegister::kDirect, QStringLiteral("MODE_BASE"));
    m_sourceRestore = MonitorRegisters::create(nullptr, 0, TqnRegister::kDirect, QStringLiteral("MODE_CMD_SRC"));
    // The mode is read into a local first so both reads always run. m_modesRead is true only if
    // both succeeded, and only then does teardown write them back.
    const bool modeRead = m_modeRestore->Read();
    m_modesRead = m_sourceRestore->Read() && modeRead;
    // 4. command: queued write, start value, then the polled registers
    m_digCmd = MonitorRegisters::create(nullptr, 0, TqnRegister::kQueuedWrite, QStringLiteral("NORM_DIG_CMD"));
    double command = 0;
    // The command box starts at the command the valve follows now; if the read fails it starts at
    // 0.
    MonitorRegisters::readNumber(QStringLiteral("eng_posner"), command);
    m_box->setValue(command);
    // Polled registers owned by this widget; their results arrive as RegisterUpdate events through
    // event() and notice().
    m_cmd = MonitorRegisters::create(this, 0, TqnRegister::kPolled, QStringLiteral("eng_posner"));
    m_posn = MonitorRegisters::create(this, 0, TqnRegister::kPolled, QStringLiteral("eng_posn"));
    // The position is read once now as well: the first command notice draws a point of each
    // trace, and the position would otherwise start from its empty value, a spike to the bottom.
    m_posn->Read();
    // 5. actuator size and gains
    m_actSizeReg = MonitorRegisters::create(nullptr, 0, TqnRegister::kDirect, QStringLiteral("ACT_SIZE"));
    m_basic = MonitorRegisters::create(nullptr, 0, TqnRegister::kDirect, QStringLiteral("GAIN_BASIC"));
    m_static = MonitorRegisters::create(nullptr, 0, TqnRegister::kDirect, QStringLiteral("GAIN_STATIC"));
    m_error = MonitorRegisters::create(nullptr, 0, TqnRegister::kDirect, QStringLiteral("GAIN_ERROR"));
    for (TqnRegister *r : {m_basic, m_static, m_error})
        r->Read();
    // 6.
    sizeSelection();
    // 7., 8.
    m_showTick = RecorderTiming::tickCount();
    // The time axis is sized from the time between here and the first command notice; see notice.
    m_timingPending = true;
    if (Kernal)
        Kernal->StartQueue();
}

void TFormTunePositioner::sizeSelection()
{
    m_sizeEdit->setEnabled(false);
    m_sizeApply->setEnabled(true);
    m_sizeList->setEnabled(true);
    m_actSizeReg->Read();
    m_actSize->setText(m_actSizeReg->AsText().trimmed());
    // The three gains just read are matched against the size presets. A match selects that size
    // and leaves Apply enabled; otherwise kCustomSize is selected, Edit is enabled and Apply is
    // disabled.
    const TuningRules::Gains gains{static_cast<int>(MonitorRegisters::number(m_basic)),
                                   static_cast<int>(MonitorRegisters::number(m_static)),
                                   static_cast<int>(MonitorRegisters::number(m_error))};
    const int size = TuningRules::sizeOfGains(gains);
    m_sizeList->setCurrentIndex(size);
    if (size == TuningRules::kCustomSize) {
        m_sizeEdit->setEnabled(true);
        m_sizeApply->setEnabled(false);
    }
}

void TFormTunePositioner::proceed()
{
    if (m_tornDown)
        return;
    // The polling queue is stopped around direct writes so they do not interleave with the
    // kernel's cycle; the same pattern runs through every handler below.
    if (Kernal)
        Kernal->StopQueue();
    // The digital command first takes the command the valve follows now (read at show), so that
    // the change to a digital command source does not move the valve to an old digital value.
    {
        // A temporary register, freed at the end of this block; the queued m_digCmd is not used
        // for this first write.
        std::unique_ptr<TqnRegister> cmd(MonitorRegisters::create(nullptr, 0, TqnRegister::kDirect, QStringLiteral("NORM_DIG_CMD")));
        MonitorRegisters::setNumber(cmd.get(), TuningRules::positionerCode(m_box->value()));
        cmd->Write();
    }
    for (const char *name : {"MODE_BASE", "MODE_CMD_SRC"}) {
        std::unique_ptr<TqnRegister> r(MonitorRegisters::create(nullptr, 0, TqnRegister::kDirect, QString::fromLatin1(name)));
        MonitorRegisters::setNumber(r.get(), 1);
        r->Write();
    }
    // Only a Nemorak 3 gets m_autoEnable and m_switchPos. On other models they stay null, and the
    // preset and auto tune handlers return early.
    if (m_n3) {
        m_autoEnable = MonitorRegisters::create(nullptr, 0, TqnRegister::kDirect, QStringLiteral("AUTO_TUNE_ENABLE"));
        m_switchPos = MonitorRegisters::create(nullptr, 0, TqnRegister::kDirect, QStringLiteral("TUNE_SW_POSITION"));
        m_autoEnable->Read();
        showIndicator(MonitorRegisters::number(m_autoEnable) == 1);
        showGroup(m_n3Group, m_sizeGroup);
    }
    // The warning page is hidden only after the mode writes, so the user cannot test gains before
    // the device has been switched.
    m_firstPage->hide();
    if (Kernal)
        Kernal->StartQueue();
}

void TFormTunePositioner::showIndicator(bool enabled)
{
    m_indicator->setText(enabled ? QStringLiteral("Auto Tune enabled") : QStringLiteral("Auto Tune disabled"));
    QPalette p = m_indicator->palette();
    // The background is set through the palette, which shows because setAutoFillBackground was
    // turned on when the label was built.
    p.setColor(QPalette::Window, QColor(enabled ? kLime : kGreen));
    // Black is lost on the dark green of "disabled"; white reads on it as black does on lime.
    p.setColor(QPalette::WindowText, enabled ? QColor(Qt::black) : QColor(Qt::white));
    m_indicator->setPalette(p);
}

// Hides the second group, then shows the first in its place in the gains column.
void TFormTunePositioner::showGroup(QGroupBox *group, QGroupBox *instead)
{
    instead->hide();
    group->show();
}

// ---------------------------------------------------------------------------------------------
// Gains

void TFormTunePositioner::sizeChosen(int index)
{
    // The preset gains are only looked up to know whether the index is a preset; a custom choice
    // enables Edit and disables Apply.
    TuningRules::Gains unused;
    const bool preset = TuningRules::preset(index, unused);
    m_sizeEdit->setEnabled(!preset);
    m_sizeApply->setEnabled(preset);
}

void TFormTunePositioner::writeGains()
{
    for (TqnRegister *r : {m_basic, m_static, m_error})
        r->Write();
}

void TFormTunePositioner::applySize()
{
    if (m_tornDown)
        return;
    if (Kernal)
        Kernal->StopQueue();
    TuningRules::Gains g;
    // For a non-preset index the registers keep their present values, and writeGains rewrites them
    // unchanged.
    if (TuningRules::preset(m_sizeList->currentIndex(), g)) {
        MonitorRegisters::setNumber(m_basic, g.basic);
        MonitorRegisters::setNumber(m_static, g.stat);
        MonitorRegisters::setNumber(m_error, g.error);
    }
    writeGains();
    if (Kernal)
        Kernal->StartQueue();
}

void TFormTunePositioner::editGains(QGroupBox *from)
{
    if (m_tornDown)
        return;
    if (Kernal)
        Kernal->StopQueue();
    // Finish on the edit group returns here. The gains are read again so the boxes show the
    // device's current values and not stale ones.
    m_returnTo = from;
    for (TqnRegister *r : {m_basic, m_static, m_error})
        r->Read();
    sizeSelection();
    m_propBox->setValue(static_cast<int>(MonitorRegisters::number(m_basic)));
    m_staticBox->setValue(static_cast<int>(MonitorRegisters::number(m_static)));
    m_errorBox->setValue(static_cast<int>(MonitorRegisters::number(m_error)));
    showGroup(m_editGroup, from);
    if (Kernal)
        Kernal->StartQueue();
}

void TFormTunePositioner::applyEdited()
{
    if (m_tornDown)
        return;
    if (Kernal)
        Kernal->StopQueue();
    // Asked before anything is written; a Cancel keeps auto tune on, but the edited gains are
    // still written.
    autoTuneCheck();
    // Commits text typed without Enter, so the value read next is what the box shows.
    for (QSpinBox *b : {m_propBox, m_staticBox, m_errorBox})
        b->interpretText();
    MonitorRegisters::setNumber(m_basic, m_propBox->value());
    MonitorRegisters::setNumber(m_static, m_staticBox->value());
    MonitorRegisters::setNumber(m_error, m_errorBox->value());
    writeGains();
    sizeSelection();
    if (Kernal)
        Kernal->StartQueue();
}

void TFormTunePositioner::autoTuneCheck()
{
    // Asks only on a Nemorak 3 whose auto-tune value is 1, as last read or set.
    if (!m_n3 || !m_autoEnable || MonitorRegisters::number(m_autoEnable) != 1)
        return;
    const auto answer = QMessageBox::warning(this, QStringLiteral("Warning"), QStringLiteral("Continuing will deactivate Auto Tuning"),
                                             QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return; // automatic tuning stays on; the gains are written all the same
    MonitorRegisters::setNumber(m_autoEnable, 0);
    m_autoEnable->Write();
    showIndicator(false);
}

// ---------------------------------------------------------------------------------------------
// Factory presets and automatic tuning

void TFormTunePositioner::openPresets()
{
    // m_switchPos exists only on a Nemorak 3, after proceed.
    if (m_tornDown || !m_switchPos)
        return;
    if (Kernal)
        Kernal->StopQueue();
    m_switchPos->Read();
    m_presetSwitch->setPosition(TuningRules::switchPosition(static_cast<int>(MonitorRegisters::number(m_switchPos))));
    if (Kernal)
        Kernal->StartQueue();
    showGroup(m_presetGroup, m_n3Group);
}

void TFormTunePositioner::applyPreset()
{
    if (m_tornDown || !m_switchPos)
        return;
    if (Kernal)
        Kernal->StopQueue();
    m_switchPos->Write();
    // The switch is written before the auto-tune check, so the preset applies even when the user
    // keeps auto tune on.
    autoTuneCheck();
    if (Kernal)
        Kernal->StartQueue();
}

void TFormTunePositioner::openAutoTune()
{
    if (m_tornDown || !m_autoEnable)
        return;
    if (Kernal)
        Kernal->StopQueue();
    m_autoEnable->Read();
    {
        // The blocker stops toggled from reaching autoTuneSwitched while the device's state is
        // shown; the call after it then enables the multiplier and Auto Calculate to match.
        const QSignalBlocker block(m_onOff);
        m_onOff->setChecked(MonitorRegisters::number(m_autoEnable) == 1);
    }
    autoTuneSwitched(m_onOff->isChecked());
    // m_switchPos is created together with m_autoEnable in proceed, so the check above covers it
    // too.
    m_switchPos->Read();
    m_multiplier->setPosition(TuningRules::switchPosition(static_cast<int>(MonitorRegisters::number(m_switchPos))));
    showGroup(m_autoGroup, m_n3Group);
    if (Kernal)
        Kernal->StartQueue();
}

void TFormTunePositioner::autoTuneSwitched(bool on)
{
    m_multiplier->setEnabled(on);
    m_autoCalculate->setEnabled(on);
    // Only the register's value changes here; applyAutoTune sends it.
    if (m_autoEnable)
        MonitorRegisters::setNumber(m_autoEnable, on ? 1 : 0);
}

void TFormTunePositioner::applyAutoTune()
{
    if (m_tornDown || !m_autoEnable)
        return;
    if (Kernal)
        Kernal->StopQueue();
    m_switchPos->Write();
    m_autoEnable->Write();
    showIndicator(MonitorRegisters::number(m_autoEnable) == 1);
    if (Kernal)
        Kernal->StartQueue();
}

// Returns true only when Confirm is clicked. Esc and closing the box count as Cancel because
// Cancel is its escape button.
bool TFormTunePositioner::askMoveConfirmation(QWidget *parent)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("WARNING!"),
                    QStringLiteral("VALVE MOVEMENT\n\nValve will open and close!  This might adversely affect the process or "
                                   "cause injury to personnel.\n\nConfirm that appropriate safety precautions have been taken."),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("MoveWarning"));
    QPushButton *confirm = box.addButton(QStringLiteral("Confirm"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(confirm);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == confirm;
}

void TFormTunePositioner::autoCalculate()
{
    if (m_tornDown)
        return;
    if (m_autoTune.running()) {
        say(QStringLiteral("An automatic tuning is already running; wait for it to complete."));
        return;
    }
    if (!askMoveConfirmation(this))
        return;
    const auto answer = QMessageBox::question(this, QStringLiteral("Confirm"),
                                              QStringLiteral("Auto Tuning will be enabled upon completion.\nContinue?"),
                                              QMessageBox::Ok | QMessageBox::Cancel);
    // m_tornDown is checked again: the message boxes run an event loop in which the screen may
    // have been closed.
    if (answer != QMessageBox::Ok || m_tornDown)
        return;
    if (Kernal)
        Kernal->StopQueue();
    // Not blocked, so toggled runs autoTuneSwitched and sets the auto-tune value to 1 before the
    // tuning starts.
    m_onOff->setChecked(true);
    QString error;
    if (!m_autoTune.start(this, &error))
        say(error);
    else if (!m_autoTune.commandAnswered())
        say(QStringLiteral("The device did not answer the Auto Tune command; its status shows whether the tuning runs."));
    if (Kernal)
        Kernal->StartQueue();
}

// ---------------------------------------------------------------------------------------------
// Command box and notices

void TFormTunePositioner::boxCode(double value)
{
    // Before the screen is shown m_digCmd is null and the entered value is dropped; otherwise the
    // percentage is converted to the positioner's code and queued.
    if (m_digCmd)
        MonitorRegisters::setNumber(m_digCmd, TuningRules::positionerCode(value));
}

bool TFormTunePositioner::event(QEvent *e)
{
    // Every RegisterUpdate is consumed here, even one that is not a SystemMessage.
    if (static_cast<int>(e->type()) == SystemEvent::RegisterUpdate) {
        if (auto *m = dynamic_cast<SystemMessage *>(e))
            notice(static_cast<TqnRegister *>(m->pointer), m->wParam != 0);
        return true;
    }
    return QWidget::event(e);
}

void TFormTunePositioner::notice(TqnRegister *reg, bool success)
{
    if (m_tornDown || !reg)
        return;
    if (reg == m_cmd) {
        m_chart->appendSample({MonitorRegisters::number(m_cmd), MonitorRegisters::number(m_posn)});
        m_cmdPanel->setValue(m_cmd->AsText());
        m_posPanel->setValue(m_posn->AsText());
        // The first command notice after show fixes the time axis. With 500 ticks elapsed the
        // maximum is 500 * 200 / 1000 = 100; a gap under 10 counts as 10, giving 2. If the clock
        // reads earlier than the start, the start is reset and the next notice measures again.
        if (m_timingPending) {
            const qint64 now = RecorderTiming::tickCount();
            if (now < m_showTick) {
                m_showTick = now;
            } else {
                m_timingPending = false;
                m_chart->timeAxis()->setMax(std::max<qint64>(now - m_showTick, 10) * 200.0 / 1000.0);
            }
        }
    }
    // The first notice of any register tells the main window the screen is ready, once, and from
    // then on closeEvent accepts.
    if (!m_dataSeen) {
        MonitorLink::postToMainWindow(this, SystemEvent::DeviceScreenReady);
        m_dataSeen = true;
    }
    // Every notice also goes to the automatic tuning. A completed, aborted or unstarted tuning is
    // finished later, from the event loop.
    const PositionerAutoTune::Status status = m_autoTune.notice(reg, success);
    switch (status) {
    case PositionerAutoTune::Status::Completed:
    case PositionerAutoTune::Status::Aborted:
    case PositionerAutoTune::Status::NotStarted: {
        // Not from inside the kernel's cycle: the queue is stopped and the register freed next.
        QMetaObject::invokeMethod(this, [this, status] {
            // Checked again when the call runs, because stopAction or teardown may already have
            // ended the tuning.
            if (m_tornDown || !m_autoTune.running())
                return;
            if (Kernal)
                Kernal->StopQueue();
            m_autoTune.finish();
            say(status == PositionerAutoTune::Status::Completed ? QStringLiteral("Auto Tune completed...")
                : status == PositionerAutoTune::Status::Aborted ? QStringLiteral("Auto Tune aborted by the device.")
                                                                : QStringLiteral("Auto Tune did not start: the device did not take the command."));
            if (m_autoEnable) {
                m_autoEnable->Read();
                const bool on = MonitorRegisters::number(m_autoEnable) == 1;
                showIndicator(on);
                // Blocked so that showing the device's state does not run autoTuneSwitched.
                const QSignalBlocker block(m_onOff);
                m_onOff->setChecked(on);
            }
            if (Kernal)
                Kernal->StartQueue();
        }, Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Closing

void TFormTunePositioner::closeEvent(QCloseEvent *event)
{
    // Until the first register data arrives, and unless teardown has run, a close request is
    // refused.
    if (m_dataSeen || m_tornDown)
        event->accept();
    else
        event->ignore();
}

void TFormTunePositioner::stopAction()
{
    // Does nothing unless a tuning is running.
    if (m_tornDown || !m_autoTune.running())
        return;
    if (Kernal)
        Kernal->StopQueue();
    stopAutoTune();
    say(QStringLiteral("Auto Tune aborted."));
    if (Kernal)
        Kernal->StartQueue();
}

void TFormTunePositioner::stopAutoTune()
{
    // A failed abort is reported through DeviceRestore::failed, because the device may still be
    // tuning.
    if (m_autoTune.running() && !m_autoTune.abort())
        DeviceRestore::failed(QStringLiteral("calibration_reg (the automatic tuning may still run)"),
                              QStringLiteral("the positioner tuning"));
}

void TFormTunePositioner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Only a hide made by the program, such as closing the screen, tears down; a spontaneous hide
    // from the window system, such as minimising, keeps the device in tuning mode. m_shown keeps a
    // hide before the first show from tearing down.
    if (!event->spontaneous() && m_shown && isHidden())
        teardown();
}

void TFormTunePositioner::teardown()
{
    if (m_tornDown)
        return;
    // Set first so every handler and queued call that checks it stops from here on.
    m_tornDown = true;
    if (Kernal)
        Kernal->StopQueue();
    // The device goes back to the mode and command source it had before; values that could not
    // be read at show are not written (they would be zeros, not the device's settings).
    // A tuning still running is aborted: nobody follows it any more.
    stopAutoTune();
    if (m_modesRead) {
        const QString action = QStringLiteral("the positioner tuning");
        DeviceRestore::write(m_modeRestore, action);
        DeviceRestore::write(m_sourceRestore, action);
    }
    // Every register is deleted and set to null, so later null checks see it gone; the ones never
    // created are null and deleting them does nothing.
    for (TqnRegister **r : {&m_posn, &m_cmd, &m_digCmd, &m_switchPos, &m_autoEnable, &m_error, &m_static, &m_basic,
                            &m_actSizeReg, &m_sourceRestore, &m_modeRestore}) {
        delete *r;
        *r = nullptr;
    }
}
