// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/TFormTuning.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnDeviceDef.h"
#include "device/TqnRegister.h"
#include "foundation/Globals.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnPellorin.h"
#include "history/HistoryRecorder.h"
#include "foundation/widgets/TqnDisplayPanel.h"
#include "foundation/widgets/TqnNotifyUser.h"
#include "monitor/MonitorLink.h"
#include "monitor/RecorderChart.h"
#include "monitor/TFormRecorderOptions.h"
#include "monitor/TuneCommandBox.h"
#include "monitor/TuneDoubleSpinBox.h"
#include "monitor/TuneSpinBox.h"
#include "monitor/core/MonitorRegisters.h"
#include "monitor/core/MonitorRules.h"
#include "monitor/core/TuningRules.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Builds one read-only value panel for the screen. The fixed vertical size policy keeps each panel
// one line high, so the grid rows and the recorder's value row do not stretch when the window
// grows.
TqnDisplayPanel *panel(const QString &name, TDisplayType kind, const QString &format, QWidget *parent)
{
    auto *p = new TqnDisplayPanel(parent);
    p->setObjectName(name);
    p->setKind(kind);
    p->setFormat(format);
    p->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return p;
}

// Turns a stored colour number from the tuning settings into the colour of a chart trace. The
// conversion goes through the meter colour table, with no second argument.
QColor colorOf(int number) { return QColor::fromRgba(MonitorRules::meterColor(number, nullptr)); }

// The seven entries follow the device's process variable codes 1 to 7, shifted by one.
// setupProcess reads entry pvSource - 1, so code 1 gives "Liquid flow" and code 7 gives "Auxiliary
// input".
const char *const kProcessTexts[] = {"Liquid flow", "Upstream pressure", "Downstream pressure", "Delta pressure",
                                     "Temperature", "Gas flow", "Auxiliary input"};
} // namespace

TFormTuning::TFormTuning(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormTuning"));
    HelpContext::set(this, HelpTopics::kTunePid);
    // Creation: command register by model; the queue runs as fast as the link allows.
    const QString model = DeviceCfg ? DeviceCfg->Model : QString();
    // Both Nemorak II and Nemorak 3 report the positioner command in eng_posner, and every other
    // model reports it in eng_dac1. The chosen name is used later for the polled command trace and
    // for the box value in Manual mode.
    m_commandName = model == u"Nemorak II" || model == u"Nemorak 3" ? QStringLiteral("eng_posner")
                                                                    : QStringLiteral("eng_dac1");
    // The link's rest period is set before any register of this screen is created or polled.
    if (Kernal)
        Kernal->setRestPeriod(10);
    // The timer only raises m_sampleDue. The sample itself is taken on the next command or mode
    // update in notice(), so samples line up with fresh data. A retime in notice() can later
    // replace this starting interval of 1000 ms.
    m_timerDraw.setInterval(1000);
    connect(&m_timerDraw, &QTimer::timeout, this, [this] { m_sampleDue = true; });
    buildScreen();
}

// The destructor tears down too, so the registers and the options dialog are freed even if the
// screen is destroyed without being hidden first. teardown() does nothing on a second call.
TFormTuning::~TFormTuning() { teardown(); }

void TFormTuning::buildScreen()
{
    auto *top = new QVBoxLayout(this);
    MonitorLink::addHeading(this, top, QStringLiteral("Tune PID"));

    auto *groups = new QHBoxLayout;
    // Controller
    auto *ctl = new QGroupBox(QStringLiteral("Controller "), this);
    ctl->setObjectName(QStringLiteral("ControllerGroup"));
    auto *cg = new QGridLayout(ctl);
    // The captions given here are only placeholders. showTuning replaces each of them once the
    // device has been read, except where a read value falls outside the known cases.
    const struct { TqnDisplayPanel **p; const char *name, *label, *text; } strings[] = {
        {&m_modePanel, "ModePanel", "Mode", "Manual"},
        {&m_sourcePanel, "ModeSourcePanel", "Mode source", "Digital"},
        {&m_actionPanel, "ActionPanel", "Action", "Direct"},
        {&m_processPanel, "ProcessPanel", "Process", "Liquid flow"},
    };
    // The counter ends at 4 after the loop, so the Auto and Manual buttons sit on the row below
    // the four panels.
    int row = 0;
    for (const auto &s : strings) {
        *s.p = panel(QString::fromLatin1(s.name), dtString, QStringLiteral("%s"), ctl);
        (*s.p)->setCaption(QString::fromLatin1(s.text));
        cg->addWidget(new QLabel(QString::fromLatin1(s.label), ctl), row, 0);
        cg->addWidget(*s.p, row++, 1, 1, 2);
    }
    m_auto = new QPushButton(QStringLiteral("&Auto"), ctl);
    m_auto->setObjectName(QStringLiteral("AutoButton"));
    m_auto->setToolTip(QStringLiteral("Switch to PID control mode."));
    m_manual = new QPushButton(QStringLiteral("&Manual"), ctl);
    m_manual->setObjectName(QStringLiteral("ManualButton"));
    m_manual->setToolTip(QStringLiteral("Switch to Manual control mode."));
    // Both mode buttons start disabled. Only modeDisplay enables them, and only when the mode
    // source is digital.
    m_auto->setEnabled(false);
    m_manual->setEnabled(false);
    cg->addWidget(m_auto, row, 1);
    cg->addWidget(m_manual, row, 2);
    groups->addWidget(ctl);

    // Input signal
    auto *in = new QGroupBox(QStringLiteral("Input Signal"), this);
    in->setObjectName(QStringLiteral("InputGroup"));
    auto *ig = new QGridLayout(in);
    ig->addWidget(new QLabel(QStringLiteral("Source"), in), 0, 0);
    m_source = new QComboBox(in);
    m_source->setObjectName(QStringLiteral("SourceList"));
    m_source->addItems({QStringLiteral("Analog"), QStringLiteral("Digital"), QStringLiteral("Remote")});
    m_source->setToolTip(QStringLiteral("Select the source of the control signal."));
    ig->addWidget(m_source, 0, 1);
    m_boxLabel = new QLabel(QStringLiteral("Command"), in);
    m_boxLabel->setObjectName(QStringLiteral("BoxLabel"));
    ig->addWidget(m_boxLabel, 1, 0);
    m_box = new TuneCommandBox(in);
    m_box->setObjectName(QStringLiteral("CommandBox"));
    m_box->setToolTip(QStringLiteral("Adjust command or setpoint by entering a value and pressing Enter."));
    // This is the Manual command range in percent, the same one bindBox sets. In any other mode
    // bindBox changes it to the process scale.
    m_box->setRange(-10, 110);
    m_box->setSpinNeedsFocus(true);
    ig->addWidget(m_box, 1, 1);
    m_boxUnit = new QLabel(QStringLiteral("%"), in);
    m_boxUnit->setObjectName(QStringLiteral("BoxUnit"));
    ig->addWidget(m_boxUnit, 1, 2);
    ig->addWidget(new QLabel(QStringLiteral("Step size"), in), 2, 0);
    m_step = new QComboBox(in);
    m_step->setObjectName(QStringLiteral("StepList"));
    // The position in this list is the step index. stepChosen and applySettings turn it into the
    // box's step with TuningRules::stepOf, and saveIndexes stores it.
    m_step->addItems(TuningRules::stepSizes());
    m_step->setToolTip(QStringLiteral("Select the size of command adjustments."));
    ig->addWidget(m_step, 2, 1);
    m_stepUnit = new QLabel(QStringLiteral("%"), in);
    m_stepUnit->setObjectName(QStringLiteral("StepUnit"));
    ig->addWidget(m_stepUnit, 2, 2);
    m_characterization = new QLabel(in);
    m_characterization->setObjectName(QStringLiteral("Characterization"));
    m_characterization->setAutoFillBackground(true);
    m_characterization->hide();
    ig->addWidget(m_characterization, 3, 0, 1, 3);
    groups->addWidget(in);

    // PID settings
    auto *pid = new QGroupBox(QStringLiteral("PID Settings"), this);
    pid->setObjectName(QStringLiteral("PidGroup"));
    auto *pg = new QGridLayout(pid);
    m_gainBand = new QComboBox(pid);
    m_gainBand->setObjectName(QStringLiteral("GainBandList"));
    // Index 0 shows the proportional term as a gain and index 1 shows it as a band in percent.
    // setupGainField and gainFieldLeft both test for index 1.
    m_gainBand->addItems({QStringLiteral("Gain"), QStringLiteral("Band")});
    m_gainBand->setToolTip(QStringLiteral("Switch between band or gain."));
    pg->addWidget(m_gainBand, 0, 0);
    m_gainField = new TuneDoubleSpinBox(pid);
    m_gainField->setObjectName(QStringLiteral("GainField"));
    m_gainField->setDecimals(2);
    m_gainField->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_gainField->setKeyboardTracking(false);
    m_gainField->setToolTip(QStringLiteral("Enter the band or gain"));
    pg->addWidget(m_gainField, 0, 1);
    m_gainUnit = new QLabel(pid);
    m_gainUnit->setObjectName(QStringLiteral("GainUnit"));
    pg->addWidget(m_gainUnit, 0, 2);
    pg->addWidget(new QLabel(QStringLiteral("Integral"), pid), 1, 0);
    m_integral = new TuneSpinBox(pid);
    m_integral->setObjectName(QStringLiteral("IntegralField"));
    // The integral may not be 0, while the derivative below may be. With CorrectToNearestValue set
    // further down, an entry of 0 here becomes 1 when the field is left.
    m_integral->setRange(1, 9999);
    m_integral->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_integral->setToolTip(QStringLiteral("Enter the integral"));
    pg->addWidget(m_integral, 1, 1);
    pg->addWidget(new QLabel(QStringLiteral("reps/min"), pid), 1, 2);
    pg->addWidget(new QLabel(QStringLiteral("Derivative"), pid), 2, 0);
    m_derivative = new TuneSpinBox(pid);
    m_derivative->setObjectName(QStringLiteral("DerivativeField"));
    m_derivative->setRange(0, 9999);
    m_derivative->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_derivative->setToolTip(QStringLiteral("Enter the derivative"));
    pg->addWidget(m_derivative, 2, 1);
    pg->addWidget(new QLabel(QStringLiteral("min."), pid), 2, 2);
    m_apply = new QPushButton(QStringLiteral("A&pply"), pid);
    m_apply->setObjectName(QStringLiteral("ApplyButton"));
    m_apply->setToolTip(QStringLiteral("Apply PID settings to device."));
    pg->addWidget(m_apply, 3, 1);
    groups->addWidget(pid);
    top->addLayout(groups);

    // Recorder
    auto *rec = new QGroupBox(QStringLiteral("Chart Recorder"), this);
    rec->setObjectName(QStringLiteral("RecorderGroup"));
    auto *rl = new QVBoxLayout(rec);
    auto *values = new QHBoxLayout;
    const char *names[] = {"Setpoint", "Process", "Command", "Position"};
    // The four panels, the chart traces and sampleValues() share one order: setpoint, process,
    // command, position. notice() relies on this order when it fills the panels from its register
    // array.
    for (int i = 0; i < 4; ++i) {
        values->addWidget(new QLabel(QString::fromLatin1(names[i]), rec));
        m_valuePanels[i] = panel(QString::fromLatin1(names[i]) + QStringLiteral("Panel"), dtFloat, QStringLiteral("%1.3f"), rec);
        values->addWidget(m_valuePanels[i]);
        // The first two unit labels start empty. setupProcess and bindBox fill them with the
        // process units, while command and position always show percent.
        auto *unit = new QLabel(i < 2 ? QString() : QStringLiteral("%"), rec);
        unit->setObjectName(QString::fromLatin1(names[i]) + QStringLiteral("Unit"));
        if (i < 2)
            m_processUnitLabels[i] = unit;
        values->addWidget(unit);
    }
    values->addStretch(1);
    rl->addLayout(values);
    // The trace order must match sampleValues(), because appendSample receives the values by
    // position.
    m_chart = new RecorderChart({{QStringLiteral("Setpoint"), Qt::black, true},
                                 {QStringLiteral("Process"), QColor(0, 0x80, 0), true},
                                 {QStringLiteral("Command"), Qt::blue, false},
                                 {QStringLiteral("Position"), Qt::red, false}},
                                QStringLiteral("Setpoint & Process"), QStringLiteral("Command and Position (%)"), rec);
    m_chart->setMinimumHeight(240);
    rl->addWidget(m_chart, 1);
    auto *caption = new QLabel(QStringLiteral("~Seconds"), rec);
    caption->setAlignment(Qt::AlignHCenter);
    rl->addWidget(caption);
    auto *buttons = new QHBoxLayout;
    const struct { QPushButton **b; const char *name, *text, *hint; } bs[] = {
        {&m_start, "StartButton", "Start", "Start recording"},
        {&m_stop, "StopButton", "Stop", "Stop recording"},
        {&m_pause, "PauseButton", "Pause", "Pause recording"},
        {&m_clear, "ClearButton", "Clear", "Clear graph"},
        {&m_configure, "ConfigureButton", "Configure", "Configure graph"},
    };
    // The enabled state of these five buttons is changed only by startRecorder, stopRecorder and
    // pauseRecorder. Together they make up the recorder's small state machine.
    for (const auto &b : bs) {
        *b.b = new QPushButton(QString::fromLatin1(b.text), rec);
        (*b.b)->setObjectName(QString::fromLatin1(b.name));
        (*b.b)->setToolTip(QString::fromLatin1(b.hint));
        buttons->addWidget(*b.b);
    }
    auto *csv = new QPushButton(QStringLiteral("Export CSV..."), rec);
    csv->setObjectName(QStringLiteral("ExportCsvButton"));
    csv->setToolTip(QStringLiteral("Save every recorded sample to a CSV file."));
    auto *png = new QPushButton(QStringLiteral("Save picture..."), rec);
    png->setObjectName(QStringLiteral("ExportPngButton"));
    png->setToolTip(QStringLiteral("Save the chart as a PNG picture."));
    buttons->addWidget(csv);
    buttons->addWidget(png);
    buttons->addStretch(1);
    rl->addLayout(buttons);
    top->addWidget(rec, 1);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("MessageLabel"));
    // the line keeps its room when empty or hidden, so a notice never moves the buttons above it
    m_message->setFixedHeight(m_message->fontMetrics().lineSpacing() + 2 * m_message->margin() + 2);
    QSizePolicy keep = m_message->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_message->setSizePolicy(keep);
    top->addWidget(m_message);

    // Values outside a field's range go to the nearest limit when the field is left.
    for (QAbstractSpinBox *b : std::initializer_list<QAbstractSpinBox *>{m_gainField, m_integral, m_derivative, m_box})
        b->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);

    // Mode code 2 is Auto and 1 is Manual, the same codes modeDisplay and bindBox test.
    connect(m_auto, &QPushButton::clicked, this, [this] { setMode(2); });
    connect(m_manual, &QPushButton::clicked, this, [this] { setMode(1); });
    connect(m_source, &QComboBox::activated, this, &TFormTuning::sourceChosen);
    connect(m_step, &QComboBox::activated, this, &TFormTuning::stepChosen);
    connect(m_gainBand, &QComboBox::activated, this, &TFormTuning::gainBandChosen);
    connect(m_gainField, &QDoubleSpinBox::editingFinished, this, &TFormTuning::gainFieldLeft);
    // Leaving the field only stores the value in the register object. The device receives it when
    // Apply calls Write in applyPid. The null check covers the time before showTuning creates the
    // register and after teardown.
    connect(m_integral, &QSpinBox::editingFinished, this, [this] {
        if (m_intReg)
            MonitorRegisters::setNumber(m_intReg, m_integral->value());
    });
    connect(m_derivative, &QSpinBox::editingFinished, this, [this] {
        if (m_derReg)
            MonitorRegisters::setNumber(m_derReg, m_derivative->value());
    });
    connect(m_apply, &QPushButton::clicked, this, &TFormTuning::applyPid);
    connect(m_box, &TuneCommandBox::entered, this, &TFormTuning::boxEntered);
    connect(m_box, &TuneCommandBox::stepped, this, &TFormTuning::boxStepped);
    connect(m_start, &QPushButton::clicked, this, &TFormTuning::startRecorder);
    connect(m_stop, &QPushButton::clicked, this, &TFormTuning::stopRecorder);
    connect(m_pause, &QPushButton::clicked, this, &TFormTuning::pauseRecorder);
    connect(m_clear, &QPushButton::clicked, this, &TFormTuning::clearRecorder);
    connect(m_configure, &QPushButton::clicked, this, &TFormTuning::configureRecorder);
    connect(csv, &QPushButton::clicked, this, &TFormTuning::exportCsv);
    connect(png, &QPushButton::clicked, this, &TFormTuning::exportPng);
}

// The path is empty when no device folder is known. Every caller then skips loading and saving the
// tuning settings.
QString TFormTuning::settingsPath() const
{
    const QString folder = MonitorLink::deviceFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(TuneSettings::kFileName);
}

void TFormTuning::say(const QString &text) { TqnNotifyUser::Create(text, false, m_message); }

// ---------------------------------------------------------------------------------------------
// Properties

QColor TFormTuning::SetpointColor() const { return m_chart->traceColor(TraceSetpoint); }
// The colour and range properties pass straight through to the chart, so they need buildScreen to
// have run, which the constructor ensures.
void TFormTuning::setSetpointColor(const QColor &c) { m_chart->setTraceColor(TraceSetpoint, c); }
QColor TFormTuning::ProcessColor() const { return m_chart->traceColor(TraceProcess); }
void TFormTuning::setProcessColor(const QColor &c) { m_chart->setTraceColor(TraceProcess, c); }
QColor TFormTuning::CommandColor() const { return m_chart->traceColor(TraceCommand); }
void TFormTuning::setCommandColor(const QColor &c) { m_chart->setTraceColor(TraceCommand, c); }
QColor TFormTuning::PositionColor() const { return m_chart->traceColor(TracePosition); }
void TFormTuning::setPositionColor(const QColor &c) { m_chart->setTraceColor(TracePosition, c); }
double TFormTuning::SetpointMin() const { return m_chart->leftAxis()->min(); }
double TFormTuning::SetpointMax() const { return m_chart->leftAxis()->max(); }
double TFormTuning::CommandMin() const { return m_chart->rightAxis()->min(); }
double TFormTuning::CommandMax() const { return m_chart->rightAxis()->max(); }

// Each axis setter hands the value to RecorderChart. When it is refused, the reason it gives is
// shown on the message line instead of failing silently.
void TFormTuning::setSetpointMin(double v)
{
    QString error;
    if (!RecorderChart::setMinimum(m_chart->leftAxis(), v, &error))
        say(error);
}

void TFormTuning::setSetpointMax(double v)
{
    QString error;
    if (!RecorderChart::setMaximum(m_chart->leftAxis(), v, &error))
        say(error);
}

void TFormTuning::setCommandMin(double v)
{
    QString error;
    if (!RecorderChart::setMinimum(m_chart->rightAxis(), v, &error))
        say(error);
}

void TFormTuning::setCommandMax(double v)
{
    QString error;
    if (!RecorderChart::setMaximum(m_chart->rightAxis(), v, &error))
        say(error);
}

// ---------------------------------------------------------------------------------------------
// Show

void TFormTuning::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The screen is set up only on its first show. After teardown it is never set up again,
    // because its registers have been deleted by then.
    if (m_shown || m_tornDown)
        return;
    m_shown = true;
    showTuning();
}

void TFormTuning::showTuning()
{
    const bool n3 = DeviceCfg && DeviceCfg->Model == u"Nemorak 3";
    // 1. mode source
    m_modeDirect = MonitorRegisters::create(nullptr, 0, TqnRegister::kDirect, QStringLiteral("MODE_BASE"));
    m_timing.restart(RecorderTiming::tickCount());
    // The -1 starting values fall outside every case tested below. A value left at -1 therefore
    // sets no source or action caption and does not count as a digital source.
    double modeSource = -1, action = -1, pvSource = 0;
    MonitorRegisters::readNumber(QStringLiteral("MODE_SOURCE"), modeSource);
    m_modeSource = static_cast<int>(modeSource);
    // 2. characterization
    if (n3) {
        double on = 0;
        MonitorRegisters::readNumber(QStringLiteral("SOFTCAM_ENB"), on);
        QPalette p = m_characterization->palette();
        // The device value 1 means on and shows yellow. Any other value shows the green "Off"
        // label.
        m_characterization->setText(on == 1 ? QStringLiteral("Characterization On") : QStringLiteral("Characterization Off"));
        p.setColor(QPalette::Window, on == 1 ? QColor(Qt::yellow) : QColor(0x00, 0xFF, 0x00));
        m_characterization->setPalette(p);
        m_characterization->show();
    }
    // 3. mode, action, kind of process variable
    m_modeDirect->Read();
    m_mode = static_cast<int>(MonitorRegisters::number(m_modeDirect));
    MonitorRegisters::readNumber(QStringLiteral("MODE_ACTION"), action);
    MonitorRegisters::readNumber(QStringLiteral("MODE_PV_SRC"), pvSource);
    // 4. mode buttons and source
    m_auto->setEnabled(false);
    m_manual->setEnabled(false);
    // The mode source codes 0 to 2 index this array. Code 0 is the digital source that modeDisplay
    // checks for.
    const char *sources[] = {"Digital", "Discrete Input", "Remote"};
    if (m_modeSource >= 0 && m_modeSource <= 2)
        m_sourcePanel->setCaption(QString::fromLatin1(sources[m_modeSource]));
    // 5., 6.
    modeDisplay(m_mode);
    // Any other action value keeps the initial "Direct" caption.
    if (action == 0)
        m_actionPanel->setCaption(QStringLiteral("Reverse"));
    else if (action == 1)
        m_actionPanel->setCaption(QStringLiteral("Direct"));
    // 7., 8. process variable
    setupProcess(static_cast<int>(pvSource));
    // 9. settings
    m_timing.setPseudoRate(0);
    // The defaults take the setpoint range from the device's scale, so a missing or unreadable
    // settings file still gives a chart that fits the process.
    TuneSettings::Values defaults;
    defaults.setpointMin = m_low;
    defaults.setpointMax = m_full;
    TuneSettings settings;
    settings.setDefaults(defaults);
    const QString path = settingsPath();
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        QString error;
        // When loading fails, the reason is shown and the defaults are set again, so values()
        // below does not mix in a partly read file.
        if (!settings.load(path, &error)) {
            say(QStringLiteral("The tuning settings cannot be read: %1").arg(error));
            settings.setDefaults(defaults);
        }
    }
    applySettings(settings.values(defaults));
    // The settings are saved on every show, even when nothing was loaded. A failed save is only
    // reported and does not stop the screen from opening.
    if (!path.isEmpty()) {
        QString error;
        if (!settings.save(path, &error))
            say(QStringLiteral("The tuning settings cannot be saved: %1").arg(error));
    }
    // 10. recorder
    m_state = RecorderState::Stopped;
    m_rememberedRange = {m_chart->sampleMin(), m_chart->sampleMax()};
    m_chart->timeAxis()->setMin(0);
    // 11. command source and the command box
    m_cmdSource = MonitorRegisters::create(nullptr, 0, TqnRegister::kDirect, QStringLiteral("MODE_CMD_SRC"));
    m_cmdSource->Read();
    const int source = static_cast<int>(MonitorRegisters::number(m_cmdSource));
    // A source outside 0 to 2 clears the list's selection rather than showing a wrong entry.
    m_source->setCurrentIndex(source >= 0 && source < 3 ? source : -1);
    // List index 1 is "Digital". The command box can only be used with a digital command source,
    // matching sourceChosen.
    m_box->setEnabled(source == 1);
    // bindBox needs m_mode from step 3 and the scale and units from steps 7 and 8, so it must come
    // after them.
    bindBox();
    // 12. PID settings
    m_propGainReg = MonitorRegisters::create(nullptr, 0, TqnRegister::kDirect, QStringLiteral("PROP_GAIN"));
    m_intReg = MonitorRegisters::create(nullptr, 0, TqnRegister::kDirect, QStringLiteral("INT_TIME"));
    m_derReg = MonitorRegisters::create(nullptr, 0, TqnRegister::kDirect, QStringLiteral("DER_TIME"));
    for (TqnRegister *r : {m_propGainReg, m_intReg, m_derReg})
        r->Read();
    // m_propGain always holds the band. bandInMemory converts the raw register value, and
    // setupGainField shows either that band or the gain computed from it.
    m_propGain = TuningRules::bandInMemory(static_cast<int>(MonitorRegisters::number(m_propGainReg)));
    m_integral->setValue(static_cast<int>(MonitorRegisters::number(m_intReg)));
    m_derivative->setValue(static_cast<int>(MonitorRegisters::number(m_derReg)));
    setupGainField();
    // 13. polled registers, in this order
    m_sp = MonitorRegisters::create(this, 0, TqnRegister::kPolled, QStringLiteral("units_SP"));
    m_pv = MonitorRegisters::create(this, 0, TqnRegister::kPolled, QStringLiteral("units_PV"));
    m_cmd = MonitorRegisters::create(this, 0, TqnRegister::kPolled, m_commandName);
    m_posn = MonitorRegisters::create(this, 0, TqnRegister::kPolled, QStringLiteral("eng_posn"));
    m_modePolled = MonitorRegisters::create(this, 0, TqnRegister::kPolled, QStringLiteral("MODE_BASE"));
    // The timing is asked to retime and is restarted once the polled set is complete, so the first
    // measured rate covers all five registers.
    m_timing.requestRetime();
    m_timing.restart(RecorderTiming::tickCount());
    // 14., 15.
    startRecorder();
    // The queue starts only after every polled register exists. setMode, sourceChosen and applyPid
    // stop and restart it around their direct writes.
    if (Kernal)
        Kernal->StartQueue();
}

void TFormTuning::setupProcess(int pvSource)
{
    // Codes outside 1 to 7 leave the process caption as it was.
    if (pvSource >= 1 && pvSource <= 7)
        m_processPanel->setCaption(QString::fromLatin1(kProcessTexts[pvSource - 1]));
    MonitorRules::ProcessKind kind;
    // For a code with no known kind, the units, the scale and the left axis keep their earlier
    // values.
    if (!MonitorRules::processKind(pvSource, kind))
        return;
    // The auxiliary input is shown in percent and has no unit register.
    if (pvSource == 7) {
        m_processUnits = QStringLiteral("%");
    } else {
        double code = 0;
        QString userFlow;
        MonitorRegisters::readNumber(kind.unitRegister, code);
        MonitorRegisters::readText(QStringLiteral("USR_FLW_STR"), userFlow);
        // The user flow text is passed only when this kind of process uses it. Otherwise an empty
        // text goes to UnitLabel.
        m_processUnits = TqnDeviceDef::UnitLabel(kind.unitClass, static_cast<int>(code), kind.userText ? userFlow : QString());
    }
    // The full scale register and the optional low end register stay alive until teardown, which
    // deletes them.
    m_fullScale = MonitorRegisters::create(nullptr, 0, TqnRegister::kDirect, kind.fullScale);
    m_fullScale->Read();
    m_full = MonitorRegisters::number(m_fullScale);
    m_low = 0;
    if (!kind.lowEnd.isEmpty()) {
        m_lowEnd = MonitorRegisters::create(nullptr, 0, TqnRegister::kDirect, kind.lowEnd);
        m_lowEnd->Read();
        m_low = MonitorRegisters::number(m_lowEnd);
    }
    // The ends are sorted so that a reversed scale still gives a valid axis. For example, low 100
    // and full 0 give the axis 0 to 100.
    RecorderChart::setRange(m_chart->leftAxis(), std::min(m_low, m_full), std::max(m_low, m_full));
    for (QLabel *l : m_processUnitLabels)
        l->setText(m_processUnits);
}

void TFormTuning::applySettings(const TuneSettings::Values &v)
{
    // An out-of-range stored index clears the selection instead of choosing a wrong entry.
    m_step->setCurrentIndex(v.stepSize >= 0 && v.stepSize < m_step->count() ? v.stepSize : -1);
    m_box->setSingleStep(TuningRules::stepOf(v.stepSize));
    m_gainBand->setCurrentIndex(v.gainBand >= 0 && v.gainBand < 2 ? v.gainBand : -1);
    m_timing.setPseudoRate(v.pseudoRate);
    setSetpointColor(colorOf(v.setpointColor));
    setProcessColor(colorOf(v.processColor));
    setCommandColor(colorOf(v.commandColor));
    setPositionColor(colorOf(v.positionColor));
    // Both ends at once, the wider bound first, so a stored range never stops the show.
    auto apply = [this](QValueAxis *axis, double min, double max, const QString &what) {
        // For example, a stored minimum of 50 with a maximum of 10 is reported and ignored, and
        // the axis keeps its range from the device scale.
        if (min > max) {
            say(QStringLiteral("The stored %1 range (%2 to %3) is not used: its minimum is above its maximum.")
                    .arg(what, TqnMeterSettings::numberText(min), TqnMeterSettings::numberText(max)));
            return;
        }
        RecorderChart::setRange(axis, min, max);
    };
    apply(m_chart->leftAxis(), v.setpointMin, v.setpointMax, QStringLiteral("setpoint and process"));
    apply(m_chart->rightAxis(), v.commandMin, v.commandMax, QStringLiteral("command and position"));
}

// ---------------------------------------------------------------------------------------------
// Mode, source, command box

void TFormTuning::modeDisplay(int mode)
{
    // The buttons are enabled only for the digital mode source. This function only ever enables
    // them: showTuning and setMode are the places that disable them.
    const bool digital = m_modeSource == 0;
    switch (mode) {
    // In Test mode both buttons are offered. In Manual only Auto is offered, and in Auto only
    // Manual. An unknown mode changes neither the caption nor the buttons.
    case 0:
        m_modePanel->setCaption(QStringLiteral("Test"));
        if (digital) {
            m_manual->setEnabled(true);
            m_auto->setEnabled(true);
        }
        break;
    case 1:
        m_modePanel->setCaption(QStringLiteral("Manual"));
        if (digital)
            m_auto->setEnabled(true);
        break;
    case 2:
        m_modePanel->setCaption(QStringLiteral("Auto"));
        if (digital)
            m_manual->setEnabled(true);
        break;
    default:
        break;
    }
}

void TFormTuning::setMode(int mode)
{
    if (!m_modeDirect || m_tornDown)
        return;
    // The polling queue is stopped for the direct write and started again afterwards, whether the
    // write succeeds or fails.
    if (Kernal)
        Kernal->StopQueue();
    MonitorRegisters::setNumber(m_modeDirect, mode);
    // On success the button just pressed is disabled, the other is enabled, and the box is rebound
    // to the command or setpoint of the new mode.
    if (m_modeDirect->Write()) {
        m_mode = mode;
        QPushButton *pressed = mode == 2 ? m_auto : m_manual;
        QPushButton *other = mode == 2 ? m_manual : m_auto;
        pressed->setEnabled(false);
        m_modePanel->setCaption(mode == 2 ? QStringLiteral("Auto") : QStringLiteral("Manual"));
        other->setEnabled(true);
        bindBox();
    } else {
        // On failure the register's value goes back to the last known mode, so it does not keep
        // the code the device refused.
        MonitorRegisters::setNumber(m_modeDirect, m_mode);
    }
    if (Kernal)
        Kernal->StartQueue();
}

void TFormTuning::bindBox()
{
    // Each call replaces the queued write register. In Manual it drives NORM_DIG_CMD in percent
    // from -10 to 110 and starts from the current command. In any other mode it drives NORM_DIG_SP
    // on the sorted process scale and starts from the current setpoint.
    delete m_queued;
    m_queued = nullptr;
    double value = 0;
    if (m_mode == 1) {
        m_queued = MonitorRegisters::create(nullptr, 0, TqnRegister::kQueuedWrite, QStringLiteral("NORM_DIG_CMD"));
        m_box->setRange(-10, 110);
        MonitorRegisters::readNumber(m_commandName, value);
        m_boxLabel->setText(QStringLiteral("Command"));
        m_boxUnit->setText(QStringLiteral("%"));
        m_stepUnit->setText(QStringLiteral("%"));
    } else {
        m_queued = MonitorRegisters::create(nullptr, 0, TqnRegister::kQueuedWrite, QStringLiteral("NORM_DIG_SP"));
        m_box->setRange(std::min(m_low, m_full), std::max(m_low, m_full));
        MonitorRegisters::readNumber(QStringLiteral("units_SP"), value);
        m_boxLabel->setText(QStringLiteral("Setpoint"));
        m_boxUnit->setText(m_processUnits);
        m_stepUnit->setText(m_processUnits);
    }
    m_box->setValue(value);
    // The process unit labels are set again here so they follow any units setupProcess found.
    for (QLabel *l : m_processUnitLabels)
        l->setText(m_processUnits);
}

void TFormTuning::sourceChosen(int index)
{
    if (m_tornDown || !m_cmdSource)
        return;
    if (Kernal)
        Kernal->StopQueue();
    // After these lines the box is enabled only for index 1, the digital source.
    m_box->setEnabled(true);
    if (index != 1)
        m_box->setEnabled(false);
    MonitorRegisters::setNumber(m_cmdSource, index);
    // The result of the write is not checked, so the list keeps the user's choice even if the
    // device refused it.
    m_cmdSource->Write();
    if (Kernal)
        Kernal->StartQueue();
}

void TFormTuning::boxEntered(double value)
{
    if (!m_queued)
        return;
    // The entered value is converted with the current mode and the box's range. enterCode then
    // marks it as an entered value before it goes into the queued write.
    const int code = TuningRules::boxCode(m_mode == 1, value, m_box->minimum(), m_box->maximum());
    MonitorRegisters::setNumber(m_queued, TuningRules::enterCode(code));
}

void TFormTuning::boxStepped(double value)
{
    // A step sends the plain code from boxCode, without the enterCode step that boxEntered adds.
    if (m_queued)
        MonitorRegisters::setNumber(m_queued, TuningRules::boxCode(m_mode == 1, value, m_box->minimum(), m_box->maximum()));
}

void TFormTuning::stepChosen(int index)
{
    m_box->setSingleStep(TuningRules::stepOf(index));
    saveIndexes();
}

// The existing file is loaded first, so only the two indexes change and the other stored values
// are kept. A load failure is not reported here, and only a failed save is shown.
void TFormTuning::saveIndexes()
{
    const QString path = settingsPath();
    if (path.isEmpty())
        return;
    TuneSettings settings;
    TuneSettings::Values defaults;
    defaults.setpointMin = m_low;
    defaults.setpointMax = m_full;
    settings.setDefaults(defaults);
    if (QFileInfo::exists(path))
        settings.load(path);
    settings.setIndexes(m_step->currentIndex(), m_gainBand->currentIndex());
    QString error;
    if (!settings.save(path, &error))
        say(QStringLiteral("The tuning settings cannot be saved: %1").arg(error));
}

// ---------------------------------------------------------------------------------------------
// PID settings

void TFormTuning::gainBandChosen(int)
{
    // The new choice is saved before the field is switched, so the stored index already matches
    // what the field shows.
    saveIndexes();
    setupGainField();
}

void TFormTuning::setupGainField()
{
    // The field's signals are blocked while its range and value change, so the switch sends
    // nothing on to the register.
    const QSignalBlocker block(m_gainField);
    // As a band the field holds m_propGain directly, from 1 to 9999 percent. As a gain it shows
    // gainOfBand(m_propGain), from 0.01 to 100. m_propGain itself stays a band in both cases.
    if (m_gainBand->currentIndex() == 1) {
        m_gainField->setRange(1, 9999);
        m_gainField->setValue(m_propGain);
        m_gainUnit->setText(QStringLiteral("%"));
    } else {
        m_gainField->setRange(0.01, 100);
        m_gainField->setValue(TuningRules::gainOfBand(m_propGain));
        m_gainUnit->clear();
    }
}

void TFormTuning::gainFieldLeft()
{
    // A band entry is rounded, so 150.6 becomes 151. A gain entry is converted back to a band.
    if (m_gainBand->currentIndex() == 1)
        m_propGain = static_cast<int>(std::lround(m_gainField->value()));
    else
        m_propGain = TuningRules::bandOfGain(m_gainField->value());
    // The value is only stored in the register object. Apply writes it to the device.
    if (m_propGainReg)
        MonitorRegisters::setNumber(m_propGainReg, m_propGain);
}

void TFormTuning::applyPid()
{
    if (m_tornDown || !m_propGainReg)
        return;
    if (Kernal)
        Kernal->StopQueue();
    // All three values are taken from the current fields, so edits still pending in the register
    // objects are overwritten by what the screen shows.
    MonitorRegisters::setNumber(m_propGainReg, m_propGain);
    MonitorRegisters::setNumber(m_intReg, m_integral->value());
    MonitorRegisters::setNumber(m_derReg, m_derivative->value());
    // Each Write call is on the left of &&, so all three writes run even after an earlier one
    // fails. written stays true only if every write succeeded.
    bool written = m_propGainReg->Write();
    written = m_derReg->Write() && written;
    written = m_intReg->Write() && written;
    if (Kernal)
        Kernal->StartQueue();
    // The change is added to the history only when all three writes succeeded and both Pellorin
    // and DeviceCfg are present.
    if (written && Pellorin && DeviceCfg)
        HistoryRecorder::postChanges(QString::fromLatin1(HistoryEvent::kTuning), *DeviceCfg, {{DeviceCfg->FindRegister(QStringLiteral("PROP_GAIN")), QStringLiteral("PROP_GAIN"), QString(), QString::number(m_propGain), false}, {DeviceCfg->FindRegister(QStringLiteral("INT_TIME")), QStringLiteral("INT_TIME"), QString(), QString::number(m_integral->value()), false}, {DeviceCfg->FindRegister(QStringLiteral("DER_TIME")), QStringLiteral("DER_TIME"), QString(), QString::number(m_derivative->value()), false}}, *Pellorin);
}

// ---------------------------------------------------------------------------------------------
// Notices and the recorder

bool TFormTuning::event(QEvent *e)
{
    // Register update events are always consumed here, even when the event is not a SystemMessage
    // and no notice is made.
    if (static_cast<int>(e->type()) == SystemEvent::RegisterUpdate) {
        if (auto *m = dynamic_cast<SystemMessage *>(e))
            notice(static_cast<TqnRegister *>(m->pointer));
        return true;
    }
    return QWidget::event(e);
}

QList<double> TFormTuning::sampleValues() const
{
    // The order must match the chart's traces and the value panels: setpoint, process, command,
    // position.
    return {MonitorRegisters::number(m_sp), MonitorRegisters::number(m_pv), MonitorRegisters::number(m_cmd),
            MonitorRegisters::number(m_posn)};
}

void TFormTuning::notice(TqnRegister *reg)
{
    if (m_tornDown || !reg)
        return;
    // The polled mode is shown only after its first update has arrived, so the value read directly
    // at show is not replaced by an unset register.
    if (reg == m_modePolled)
        m_modeSeen = true;
    // The display refreshes only on command or mode updates, and only after the first update of
    // any register. A sample is taken at most once per timer tick, because the flag is cleared
    // here.
    if ((reg == m_cmd || reg == m_modePolled) && m_dataSeen) {
        if (m_sampleDue) {
            m_sampleDue = false;
            takeSample();
        }
        const TqnRegister *regs[] = {m_sp, m_pv, m_cmd, m_posn};
        for (int i = 0; i < 4; ++i)
            m_valuePanels[i]->setValue(regs[i]->AsText());
        if (m_modeSeen)
            modeDisplay(static_cast<int>(MonitorRegisters::number(m_modePolled)));
        RecorderTiming::Retime r;
        // When the timing decides on a new rate, the draw timer and the visible time span change
        // together, and the time axis end follows the span.
        if (m_timing.notice(RecorderTiming::tickCount(), r)) {
            m_timerDraw.setInterval(r.timerMs);
            m_timeSpan = r.spanSeconds;
            m_chart->timeAxis()->setMax(m_timeSpan);
        }
    }
    // The first update of any register tells the main window once that the screen is ready.
    // closeEvent accepts a close only from then on.
    if (!m_dataSeen) {
        MonitorLink::postToMainWindow(this, SystemEvent::DeviceScreenReady);
        m_dataSeen = true;
    }
}

void TFormTuning::takeSample()
{
    // While paused, samples are kept in a buffer. startRecorder adds them to the chart when
    // recording resumes, and stopRecorder throws them away.
    switch (m_state) {
    case RecorderState::Recording:
        m_chart->appendSample(sampleValues());
        break;
    case RecorderState::Paused:
        m_pauseBuffer.append(sampleValues());
        break;
    case RecorderState::Stopped:
        break;
    }
}

void TFormTuning::startRecorder()
{
    // Recording needs a fresh rate measurement. The chart cannot be zoomed or panned while
    // recording, and the sample range saved at the last stop or pause is restored.
    m_timing.requestRetime();
    m_start->setEnabled(false);
    m_configure->setEnabled(false);
    m_stop->setEnabled(true);
    m_pause->setEnabled(true);
    m_clear->setEnabled(false);
    m_chart->setInteractive(false);
    m_chart->setSampleRange(m_rememberedRange.first, m_rememberedRange.second);
    // Resuming from a pause first draws the buffered samples, so the gap while paused is filled in
    // before new data arrives.
    if (m_paused) {
        for (const QList<double> &s : std::as_const(m_pauseBuffer))
            m_chart->appendSample(s);
        m_chart->refresh();
        m_pauseBuffer.clear();
        m_paused = false;
    }
    // The time axis is reset to start at 0 with the current span.
    RecorderChart::setRange(m_chart->timeAxis(), 0, m_timeSpan);
    m_state = RecorderState::Recording;
    m_timerDraw.start();
}

void TFormTuning::stopRecorder()
{
    // Stopping discards any buffered samples and remembers the sample range so the next start can
    // restore it.
    m_timerDraw.stop();
    m_state = RecorderState::Stopped;
    m_start->setEnabled(true);
    m_configure->setEnabled(true);
    m_clear->setEnabled(true);
    m_stop->setEnabled(false);
    m_pause->setEnabled(false);
    m_pauseBuffer.clear();
    m_paused = false;
    m_rememberedRange = {m_chart->sampleMin(), m_chart->sampleMax()};
    m_chart->setInteractive(true);
}

void TFormTuning::pauseRecorder()
{
    // The draw timer keeps running, so takeSample puts new samples into the emptied buffer. From a
    // pause the recorder can only be resumed with Start, because Stop and Clear are disabled.
    m_state = RecorderState::Paused;
    m_start->setEnabled(true);
    m_configure->setEnabled(true);
    m_stop->setEnabled(false);
    m_pause->setEnabled(false);
    m_clear->setEnabled(false);
    m_pauseBuffer.clear();
    m_paused = true;
    m_rememberedRange = {m_chart->sampleMin(), m_chart->sampleMax()};
    m_chart->setInteractive(true);
}

void TFormTuning::clearRecorder()
{
    // The chart can be cleared only when the recorder is stopped.
    if (m_state != RecorderState::Stopped)
        return;
    m_chart->clear();
}

void TFormTuning::configureRecorder()
{
    // While m_options still points at a dialog, a second press brings that dialog to the front
    // instead of opening another.
    if (m_options) {
        // One dialog at a time: a second press brings the open one to the front.
        m_options->show();
        m_options->raise();
        m_options->activateWindow();
        return;
    }
    m_options = new TFormRecorderOptions(this);
    m_options->show();
}

QString TFormTuning::askSavePath(const QString &title, const QString &filter, const QString &suffix)
{
    // A bare name gets the file type's suffix, and the dialog asks before it replaces a file
    // of that full name.
    QFileDialog dialog(this, title, MonitorLink::deviceFolder(), filter);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // A cancelled dialog, or one with no file chosen, returns an empty path, and both exports then
    // do nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void TFormTuning::exportCsv()
{
    const QString path = askSavePath(QStringLiteral("Export recorded samples"), QStringLiteral("CSV files (*.csv)"),
                                     QStringLiteral("csv"));
    QString error;
    if (!path.isEmpty() && !m_chart->exportCsv(path, &error))
        say(error);
}

void TFormTuning::exportPng()
{
    const QString path = askSavePath(QStringLiteral("Save chart picture"), QStringLiteral("PNG pictures (*.png)"),
                                     QStringLiteral("png"));
    QString error;
    if (!path.isEmpty() && !m_chart->exportPng(path, &error))
        say(error);
}

// ---------------------------------------------------------------------------------------------
// Closing

void TFormTuning::closeEvent(QCloseEvent *event)
{
    // A close is refused until the first register update has arrived, unless the screen has
    // already been torn down.
    if (m_dataSeen || m_tornDown)
        event->accept();
    else
        event->ignore();
}

void TFormTuning::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Taken out of the main window's work area: polling for this screen ends now, before the
    // next screen starts its own.
    if (!event->spontaneous() && m_shown && isHidden())
        teardown();
}

void TFormTuning::teardown()
{
    // Teardown runs once, whether it is reached from hideEvent or from the destructor.
    if (m_tornDown)
        return;
    m_tornDown = true;
    // The queue is stopped before the registers go, so polling no longer uses registers that are
    // about to be deleted.
    if (Kernal)
        Kernal->StopQueue();
    m_timerDraw.stop();
    // Every register pointer is set to null after it is deleted. The null and m_tornDown guards in
    // the handlers then make any later signal or event do nothing.
    for (TqnRegister **r : {&m_modePolled, &m_posn, &m_cmd, &m_pv, &m_sp, &m_queued, &m_propGainReg, &m_intReg,
                            &m_derReg, &m_cmdSource, &m_lowEnd, &m_fullScale, &m_modeDirect}) {
        delete *r;
        *r = nullptr;
    }
    // This also closes the recorder options dialog if it is still open.
    delete m_options.data();
}
