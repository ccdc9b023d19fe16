// SPDX-License-Identifier: GPL-2.0-or-later
#include "monitor/TFormMntrPanel.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnDeviceDef.h"
#include "device/TqnRegister.h"
#include "foundation/SystemEvents.h"
#include "foundation/widgets/TqnDisplayPanel.h"
#include "foundation/widgets/TqnNotifyUser.h"
#include "foundation/widgets/TvrLineMeter.h"
#include "monitor/MonitorLink.h"
#include "monitor/TFormMntrView.h"
#include "monitor/TFormPositionMeterProps.h"
#include "monitor/TFormProcessMeterProps.h"
#include "monitor/core/CommandCode.h"
#include "monitor/core/MonitorRecorder.h"
#include "monitor/core/MonitorRegisters.h"
#include "monitor/core/MonitorRules.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Slider tooltips. showMonitor appends a note to them when the user may not change setpoints.
const QString kProcessHint = QStringLiteral("Adjust process setpoint.");
const QString kPositionHint = QStringLiteral("Adjust position command.");
const QString kCustomizeHint = QStringLiteral("Customize meter.");

// The colour lookup handed to MonitorRules::meterColor: index 15 gives the application palette's
// Button colour and every other index its Window colour, as an RGBA value.
unsigned systemColor(int index)
{
    const QPalette p = QApplication::palette();
    const QColor c = index == 15 ? p.color(QPalette::Button) : p.color(QPalette::Window);
    return c.rgba();
}

// Builds a meter region from its ends, a colour number translated by MonitorRules::meterColor
// through systemColor, and a visibility flag.
TvrRegion region(double from, double to, int colorNumber, bool visible)
{
    TvrRegion r;
    r.FromValue = from;
    r.ToValue = to;
    r.Color = MonitorRules::meterColor(colorNumber, &systemColor);
    r.Visible = visible;
    return r;
}

QString numberText(double v) { return QString::number(v, 'g', 15); }

// The object name is the key for TFormMntrPanel::panel() and the caption shown beside the panel.
// The fixed vertical policy helps keep the group heights constant.
TqnDisplayPanel *valuePanel(const QString &name, QWidget *parent)
{
    auto *p = new TqnDisplayPanel(parent);
    p->setObjectName(name);
    p->setKind(dtFloat);
    p->setFormat(QStringLiteral("%f"));
    p->setSigFig(true);
    p->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return p;
}

// The peak markers start at the meter's first value: the value marker moves there first, so
// the peaks are not pulled back to where the value marker stood before any value arrived.
void startPeaks(TvrLineMeter *meter, double value)
{
    // A non-finite first value leaves all three markers where they were.
    if (!std::isfinite(value))
        return;
    meter->setMarkerValue(LineMeterRules::mkValue, value);
    meter->setMarkerValue(LineMeterRules::mkPeakMin, value);
    meter->setMarkerValue(LineMeterRules::mkPeakMax, value);
}

void setPeakVisible(TvrLineMeter *meter, LineMeterRules::Marker marker, bool visible)
{
    // The marker's current indicator is copied so that only its visibility changes.
    TVrLiniarIndicator ind = meter->rules().Indicator(marker);
    ind.Visible = visible;
    meter->setMarker(marker, ind);
}
} // namespace

// The order matters. Index i is the view of m_viewButtons[i], chooseView(i) takes name i, and
// showView maps a name back to a button index.
const QStringList &TFormMntrPanel::viewNames()
{
    static const QStringList names = {QStringLiteral("FormMntrProcess"), QStringLiteral("FormMntrController"),
                                      QStringLiteral("FormMntrActuator"), QStringLiteral("FormMntrRegViewer")};
    return names;
}

TFormMntrPanel::TFormMntrPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormMntrPanel"));
    HelpContext::set(this, HelpTopics::kMonitor);
    // buildScreen runs first because the error notices from say() below need m_message.
    buildScreen();
    // Creation: the feature bar comes back; a missing position file is written with defaults.
    MonitorLink::enableFeatureBar(this);
    // The path is empty when there is no device folder, and nothing is written then. An existing
    // file is left as it is; only a missing one is created from defaults.
    const QString posPath = positionSettingsPath();
    if (!posPath.isEmpty() && !QFileInfo::exists(posPath)) {
        m_posSettings.setDefaults();
        QString error;
        if (!m_posSettings.list.save(posPath, &error))
            say(QStringLiteral("The position meter settings cannot be saved: %1").arg(error));
    }
    // The process resolution stays 1 until loadProcessSettings or setProcessResolution sets
    // another value.
    m_resolution = 1;
}

TFormMntrPanel::~TFormMntrPanel() { teardown(); }

void TFormMntrPanel::buildScreen()
{
    auto *top = new QVBoxLayout(this);
    MonitorLink::addHeading(this, top, QStringLiteral("Nemorak Operation"));

    // The device's tag name is added in showMonitor.
    m_tag = new QLabel(QStringLiteral("Tag: "), this);
    m_tag->setObjectName(QStringLiteral("TagLine"));
    top->addWidget(m_tag);

    auto *groups = new QHBoxLayout;
    // Process group
    auto *proc = new QGroupBox(this);
    proc->setObjectName(QStringLiteral("ProcessGroup"));
    auto *pg = new QGridLayout(proc);
    m_processMeter = new TvrLineMeter(proc);
    m_processMeter->setObjectName(QStringLiteral("Process Meter"));
    m_processMeter->setCaption(QStringLiteral("Process Meter"));
    m_processMeter->setMinimumSize(110, 200);
    m_processMeter->setScaleMax(100);
    m_processMeter->setScaleMin(0);
    // All three process regions start hidden and empty. loadProcessSettings replaces only the
    // regions the file marks as shown.
    for (int i = 0; i < 3; ++i)
        m_processMeter->setRegion(i, region(0, 0, 32768, false));
    setPeakVisible(m_processMeter, LineMeterRules::mkPeakMin, false);
    setPeakVisible(m_processMeter, LineMeterRules::mkPeakMax, false);
    pg->addWidget(m_processMeter, 0, 0, 4, 1);
    m_sp = valuePanel(QStringLiteral("SP"), proc);
    m_pv = valuePanel(QStringLiteral("PV"), proc);
    m_dev = valuePanel(QStringLiteral("Dev"), proc);
    // The panels are listed so one loop can add caption, panel and unit label per row. The three
    // unit labels go into m_units, which setupProcessKind fills with one shared unit.
    const TqnDisplayPanel *procPanels[] = {m_sp, m_pv, m_dev};
    for (int i = 0; i < 3; ++i) {
        pg->addWidget(new QLabel(procPanels[i]->objectName(), proc), i, 1);
        pg->addWidget(const_cast<TqnDisplayPanel *>(procPanels[i]), i, 2);
        m_units[i] = new QLabel(proc);
        m_units[i]->setObjectName(QStringLiteral("Unit") + procPanels[i]->objectName());
        pg->addWidget(m_units[i], i, 3);
    }
    m_processSlider = new QSlider(Qt::Horizontal, proc);
    m_processSlider->setObjectName(QStringLiteral("ProcessSlider"));
    m_processSlider->setToolTip(kProcessHint);
    m_processSlider->setRange(0, 100);
    // The process slider starts disabled. Only the mode check in showMonitor can enable it.
    m_processSlider->setEnabled(false);
    pg->addWidget(m_processSlider, 4, 0, 1, 3);
    auto *procProps = new QPushButton(QStringLiteral("..."), proc);
    procProps->setObjectName(QStringLiteral("ProcessMeterButton"));
    procProps->setToolTip(kCustomizeHint);
    pg->addWidget(procProps, 4, 3);
    groups->addWidget(proc);

    // Position group
    auto *pos = new QGroupBox(this);
    pos->setObjectName(QStringLiteral("PositionGroup"));
    auto *qg = new QGridLayout(pos);
    m_positionMeter = new TvrLineMeter(pos);
    m_positionMeter->setObjectName(QStringLiteral("Position Meter"));
    m_positionMeter->setCaption(QStringLiteral("Position Meter"));
    m_positionMeter->setMinimumSize(110, 200);
    m_positionMeter->setScaleMax(110);
    m_positionMeter->setScaleMin(-10);
    m_positionMeter->setScaleStep(20);
    m_positionMeter->setScaleSmallStep(10);
    // The three position regions start hidden at their initial bounds. applySoftLimits and the
    // settings move their ends, and the settings can show them.
    m_positionMeter->setRegion(0, region(-10, -10, 32768, false));
    m_positionMeter->setRegion(1, region(0, 100, -16777201, false));
    m_positionMeter->setRegion(2, region(110, 110, 32768, false));
    setPeakVisible(m_positionMeter, LineMeterRules::mkPeakMin, false);
    setPeakVisible(m_positionMeter, LineMeterRules::mkPeakMax, false);
    qg->addWidget(m_positionMeter, 0, 0, 4, 1);
    m_pos = valuePanel(QStringLiteral("Pos"), pos);
    m_cv = valuePanel(QStringLiteral("Cv"), pos);
    m_cmd = valuePanel(QStringLiteral("Cmd"), pos);
    // Pos and Cmd are percentages and Cv has no unit. These units are fixed, unlike the process
    // units.
    const struct { TqnDisplayPanel *panel; const char *unit; } posPanels[] = {{m_pos, "%"}, {m_cv, ""}, {m_cmd, "%"}};
    for (int i = 0; i < 3; ++i) {
        qg->addWidget(new QLabel(posPanels[i].panel->objectName(), pos), i, 1);
        qg->addWidget(posPanels[i].panel, i, 2);
        qg->addWidget(new QLabel(QString::fromLatin1(posPanels[i].unit), pos), i, 3);
    }
    m_characterization = new QLabel(pos);
    m_characterization->setObjectName(QStringLiteral("Characterization"));
    m_characterization->setAutoFillBackground(true);
    m_characterization->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_characterization->hide();
    qg->addWidget(m_characterization, 3, 1, 1, 3);
    m_positionSlider = new QSlider(Qt::Horizontal, pos);
    m_positionSlider->setObjectName(QStringLiteral("PositionSlider"));
    m_positionSlider->setToolTip(kPositionHint);
    m_positionSlider->setRange(-10, 110);
    m_positionSlider->setSingleStep(1);
    m_positionSlider->setPageStep(10);
    // The slider starts at its minimum. The first command notice moves it to the device's digital
    // command.
    m_positionSlider->setValue(-10);
    qg->addWidget(m_positionSlider, 4, 0, 1, 3);
    auto *posProps = new QPushButton(QStringLiteral("..."), pos);
    posProps->setObjectName(QStringLiteral("PositionMeterButton"));
    posProps->setToolTip(kCustomizeHint);
    qg->addWidget(posProps, 4, 3);
    groups->addWidget(pos);
    // The meters keep their height whatever view is shown below them, so the view bar stays
    // where it is when the user goes from one view to the next; the view takes the rest.
    proc->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    pos->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    top->addLayout(groups);

    // View bar and recording
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Click for details ->"), this));
    const char *hints[] = {"View process information.", "View controller settings",
                           "View pneumatic actuator pressures.", "View selected register values."};
    const char *captions[] = {"Process", "Controller", "Actuator", "Registers"};
    for (int i = 0; i < 4; ++i) {
        m_viewButtons[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        m_viewButtons[i]->setObjectName(QStringLiteral("ViewButton") + viewNames().at(i));
        m_viewButtons[i]->setToolTip(QString::fromLatin1(hints[i]));
        bar->addWidget(m_viewButtons[i]);
        // The index is captured by value, so each button chooses its own view.
        connect(m_viewButtons[i], &QPushButton::clicked, this, [this, i] { chooseView(i); });
    }
    bar->addStretch(1);
    m_recordButton = new QPushButton(QStringLiteral("Start recording"), this);
    m_recordButton->setObjectName(QStringLiteral("RecordButton"));
    m_recordButton->setToolTip(QStringLiteral("Record the values shown to a CSV file."));
    bar->addWidget(m_recordButton);
    top->addLayout(bar);

    m_viewLayout = new QVBoxLayout;
    top->addLayout(m_viewLayout, 1);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("MessageLabel"));
    top->addWidget(m_message);

    // The sliders are connected only now, so the setValue calls above write nothing to the device.
    connect(m_processSlider, &QSlider::valueChanged, this, &TFormMntrPanel::processSliderMoved);
    connect(m_positionSlider, &QSlider::valueChanged, this, &TFormMntrPanel::positionSliderMoved);
    connect(procProps, &QPushButton::clicked, this, &TFormMntrPanel::editProcessMeter);
    connect(posProps, &QPushButton::clicked, this, &TFormMntrPanel::editPositionMeter);
    connect(m_recordButton, &QPushButton::clicked, this, &TFormMntrPanel::toggleRecording);
}

TqnDisplayPanel *TFormMntrPanel::panel(const QString &name) const
{
    return findChild<TqnDisplayPanel *>(name);
}

QString TFormMntrPanel::positionSettingsPath() const
{
    const QString folder = MonitorLink::deviceFolder();
    // The result is empty without a device folder. Every caller treats empty as "neither read nor
    // write".
    return folder.isEmpty() ? QString() : QDir(folder).filePath(PositionMeterSettings::kFileName);
}

QString TFormMntrPanel::processSettingsPath() const
{
    const QString folder = MonitorLink::deviceFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(ProcessMeterSettings::kFileName);
}

// Every notice of this panel goes to m_message beneath the view.
void TFormMntrPanel::say(const QString &text) { TqnNotifyUser::Create(text, false, m_message); }

QString TFormMntrPanel::commandRegisterName() const
{
    const QString model = DeviceCfg ? DeviceCfg->Model : QString();
    // Two model strings use eng_posner as the command register. Every other model, and a missing
    // DeviceCfg, uses eng_dac1.
    return model == u"Nemorak II" || model == u"Nemorak 3" ? QStringLiteral("eng_posner") : QStringLiteral("eng_dac1");
}

// ---------------------------------------------------------------------------------------------
// Show

void TFormMntrPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Setup runs on the first show only, and never after teardown.
    if (m_shown || m_tornDown)
        return;
    m_shown = true;
    showMonitor();
}

void TFormMntrPanel::showMonitor()
{
    // 1. tag line
    m_tag->setText(QStringLiteral("Tag: ") + (DeviceCfg ? DeviceCfg->TagName : QString()));
    // 2., 3. meter settings files
    loadProcessSettings();
    loadPositionSettings();
    // 4. the two queued writes
    m_digSp = MonitorRegisters::create(this, 0, TqnRegister::kQueuedWrite, QStringLiteral("NORM_DIG_SP"));
    m_digCmd = MonitorRegisters::create(this, 0, TqnRegister::kQueuedWrite, QStringLiteral("NORM_DIG_CMD"));
    // 5. soft limits
    applySoftLimits();
    // 6. characterization
    if (DeviceCfg && DeviceCfg->Model == u"Nemorak 3") {
        double on = 0;
        MonitorRegisters::readNumber(QStringLiteral("SOFTCAM_ENB"), on);
        QPalette p = m_characterization->palette();
        // Only an exact 1 counts as on. A failed read keeps 0 and shows "Characterization Off".
        if (on == 1) {
            m_characterization->setText(QStringLiteral("Characterization On"));
            p.setColor(QPalette::Window, Qt::yellow);
        } else {
            m_characterization->setText(QStringLiteral("Characterization Off"));
            p.setColor(QPalette::Window, QColor(0x00, 0xFF, 0x00));
        }
        m_characterization->setPalette(p);
        m_characterization->show();
    }
    // 7. command source and mode decide the sliders
    double source = -1, mode = -1, pvSource = 0;
    QString userFlow;
    const bool okSource = MonitorRegisters::readNumber(QStringLiteral("MODE_CMD_SRC"), source);
    const bool okMode = MonitorRegisters::readNumber(QStringLiteral("MODE_BASE"), mode);
    MonitorRegisters::readNumber(QStringLiteral("MODE_PV_SRC"), pvSource);
    MonitorRegisters::readText(QStringLiteral("USR_FLW_STR"), userFlow);
    if (okSource && okMode) {
        const auto e = MonitorRules::sliderEnabling(static_cast<int>(source), static_cast<int>(mode));
        // When e.applies is false, both sliders keep their current state.
        if (e.applies) {
            m_positionSlider->setEnabled(e.position);
            m_processSlider->setEnabled(e.process);
        }
    }
    // A user without the "Setpoint Change" right watches only: no slider, and nothing written.
    m_writesAllowed = MonitorLink::setpointChangeAllowed();
    if (!m_writesAllowed) {
        m_positionSlider->setEnabled(false);
        m_processSlider->setEnabled(false);
        for (QSlider *s : {m_positionSlider, m_processSlider})
            s->setToolTip(s->toolTip() + QStringLiteral(" (needs the Setpoint Change right)"));
    }
    // 8. process meter by the kind of process variable
    setupProcessKind(static_cast<int>(pvSource), userFlow);
    // 9. value registers, polled, in this order
    m_command = MonitorRegisters::create(this, 0, TqnRegister::kPolled, commandRegisterName());
    m_position = MonitorRegisters::create(this, 0, TqnRegister::kPolled, QStringLiteral("eng_posn"));
    m_setpoint = MonitorRegisters::create(this, 0, TqnRegister::kPolled, QStringLiteral("units_SP"));
    m_processValue = MonitorRegisters::create(this, 0, TqnRegister::kPolled, QStringLiteral("units_PV"));
    // 10. the chosen view (it starts the queue)
    QString view = MonitorLink::monitorActiveForm(this);
    // The main window's active form name wins. Without one, the view last chosen on this panel is
    // used, and failing that the first name, "FormMntrProcess".
    if (view.isEmpty())
        view = m_ownViewName.isEmpty() ? viewNames().first() : m_ownViewName;
    showView(view);
}

void TFormMntrPanel::loadProcessSettings()
{
    const QString path = processSettingsPath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QString error;
    // When the file cannot be loaded, the current process settings and meter stay as they are.
    if (!m_procSettings.list.load(path, &error)) {
        say(QStringLiteral("The process meter settings cannot be read: %1").arg(error));
        return;
    }
    m_procSettings.list.clearBadKeys();
    // Settings region n is meter region n - 1. The fallback is that region's current state, so an
    // entry the file lacks keeps it. Only regions marked as shown are applied.
    for (int n = 1; n <= 3; ++n) {
        const TvrRegion &old = m_processMeter->rules().Region(n - 1);
        ProcessMeterSettings::Region fallback{old.Visible, old.FromValue, old.ToValue,
                                              MonitorRules::colorNumber(old.Color)};
        const ProcessMeterSettings::Region r = m_procSettings.region(n, fallback);
        if (r.shown)
            m_processMeter->setRegion(n - 1, region(r.min, r.max, r.color, true));
    }
    setPeakVisible(m_processMeter, LineMeterRules::mkPeakMin, m_procSettings.peakMin());
    setPeakVisible(m_processMeter, LineMeterRules::mkPeakMax, m_procSettings.peakMax());
    const double step = m_procSettings.smallStepSize(m_processSlider->singleStep());
    // The small step is truncated to int and kept at least 1. Example: 0.5 would give 0, so 1 is
    // used.
    m_processSlider->setSingleStep(std::max(1, static_cast<int>(step)));
    // Only m_resolution changes here. The slider is not rescaled, because setupProcessKind sets
    // its range afterwards from this resolution.
    m_resolution = static_cast<quint16>(m_procSettings.processResolution());
    if (!m_procSettings.list.badKeys().isEmpty())
        say(QStringLiteral("Some process meter settings could not be read and keep their defaults: %1")
                .arg(m_procSettings.list.badKeys().join(QStringLiteral(", "))));
}

void TFormMntrPanel::loadPositionSettings()
{
    const QString path = positionSettingsPath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QString error;
    if (!m_posSettings.list.load(path, &error)) {
        say(QStringLiteral("The position meter settings cannot be read: %1").arg(error));
        // Unlike the process file, a failed position load resets the settings to defaults in
        // memory. The file is left unwritten.
        m_posSettings.setDefaults();
        return;
    }
    m_posSettings.list.clearBadKeys();
    // With the operating region in use, region 0 spans -10 up to the lower soft limit and region 2
    // spans the upper soft limit up to 110. All three regions are shown.
    if (m_posSettings.useOpRegion()) {
        m_positionMeter->setRegion(0, region(-10, m_posSettings.softLimitMin(), m_posSettings.softLimitMinimumColor(), true));
        m_positionMeter->setRegion(1, region(m_posSettings.minOp(), m_posSettings.maxOp(), m_posSettings.operatingRegionColor(), true));
        m_positionMeter->setRegion(2, region(m_posSettings.softLimitMax(), 110, m_posSettings.softLimitMaximumColor(), true));
    }
    setPeakVisible(m_positionMeter, LineMeterRules::mkPeakMin, m_posSettings.peakMin());
    setPeakVisible(m_positionMeter, LineMeterRules::mkPeakMax, m_posSettings.peakMax());
    if (!m_posSettings.list.badKeys().isEmpty())
        say(QStringLiteral("Some position meter settings could not be read and keep their defaults: %1")
                .arg(m_posSettings.list.badKeys().join(QStringLiteral(", "))));
}

void TFormMntrPanel::applySoftLimits()
{
    // Both limits must be read. The defaults 110 and -10 are never applied on their own.
    double slmtMax = 110, slmtMin = -10;
    const bool okMax = MonitorRegisters::readNumber(QStringLiteral("SLMT_MAX"), slmtMax);
    const bool okMin = MonitorRegisters::readNumber(QStringLiteral("SLMT_MIN"), slmtMin);
    if (!okMax || !okMin)
        return; // without the device's limits the regions stay as the file has them
    // An empty settings list gets defaults first, so applySoftLimits has settings to update.
    if (m_posSettings.list.lines().isEmpty())
        m_posSettings.setDefaults();
    // The file is rewritten below only when applySoftLimits reports that the settings changed.
    const bool changed = m_posSettings.applySoftLimits(slmtMin, slmtMax);
    // The region is copied and only its ends are moved, so its colour and visibility stay.
    auto set = [this](int i, double from, double to) {
        TvrRegion r = m_positionMeter->rules().Region(i);
        r.FromValue = from;
        r.ToValue = to;
        m_positionMeter->setRegion(i, r);
    };
    // Region 3 from the upper soft limit, region 1 up to the lower one, region 2 the operating
    // region between them.
    set(2, slmtMax, m_positionMeter->rules().Region(2).ToValue);
    set(0, m_positionMeter->rules().Region(0).FromValue, slmtMin);
    set(1, m_posSettings.minOp(), m_posSettings.maxOp());
    const QString path = positionSettingsPath();
    if (changed && !path.isEmpty()) {
        QString error;
        if (!m_posSettings.list.save(path, &error))
            say(QStringLiteral("The position meter settings cannot be saved: %1").arg(error));
    }
}

void TFormMntrPanel::setupProcessKind(int pvSource, const QString &userFlowText)
{
    MonitorRules::ProcessKind kind;
    // An unknown process variable source leaves the meter scale, the slider and the units
    // untouched.
    if (!MonitorRules::processKind(pvSource, kind))
        return;
    // Failed reads leave full and low at 0. The low-end register is read only for kinds that name
    // one.
    double full = 0, low = 0;
    MonitorRegisters::readNumber(kind.fullScale, full);
    if (!kind.lowEnd.isEmpty())
        MonitorRegisters::readNumber(kind.lowEnd, low);
    const MonitorRules::ProcessScale s = MonitorRules::processScale(full, low, m_resolution);
    // Widen first so neither end is ever set past the other.
    m_processMeter->setScaleMin(std::min(s.min, m_processMeter->rules().Scale().Min));
    m_processMeter->setScaleMax(s.max);
    m_processMeter->setScaleMin(s.min);
    m_processMeter->setScaleStep(s.step);
    m_processMeter->setScaleSmallStep(s.smallStep);
    m_scaleMin = s.min;
    m_scaleMax = s.max;
    // A new range can clamp the slider's value. The blocker keeps that from reaching
    // processSliderMoved, so no setpoint is written.
    const QSignalBlocker block(m_processSlider);
    // The maximum is kept no lower than the minimum.
    m_processSlider->setRange(s.sliderMin, std::max(s.sliderMin, s.sliderMax));
    QString unit;
    if (!kind.unitRegister.isEmpty()) {
        double code = 0;
        MonitorRegisters::readNumber(kind.unitRegister, code);
        // Kinds marked userText pass the USR_FLW_STR text to UnitLabel. Other kinds pass an empty
        // string, and kinds without a unit register read their unit as text.
        unit = TqnDeviceDef::UnitLabel(kind.unitClass, static_cast<int>(code), kind.userText ? userFlowText : QString());
    } else {
        MonitorRegisters::readText(kind.textUnit, unit);
    }
    // SP, PV and Dev all get the same unit.
    for (QLabel *l : m_units)
        l->setText(unit);
}

// ---------------------------------------------------------------------------------------------
// Notices

bool TFormMntrPanel::event(QEvent *e)
{
    const int type = static_cast<int>(e->type());
    // Both custom event types are consumed here even when the event is not a SystemMessage.
    if (type == SystemEvent::RegisterUpdate) {
        if (auto *m = dynamic_cast<SystemMessage *>(e))
            notice(m->text, static_cast<TqnRegister *>(m->pointer));
        return true;
    }
    if (type == SystemEvent::ShowMonitorView) {
        if (auto *m = dynamic_cast<SystemMessage *>(e))
            showView(m->text);
        return true;
    }
    return QWidget::event(e);
}

void TFormMntrPanel::notice(const QString &name, TqnRegister *reg)
{
    // After teardown the registers are deleted, so late notices are dropped.
    if (m_tornDown)
        return;
    if (reg && reg == m_command) {
        // The first command notice only positions the slider, without touching the meter or the
        // Cmd panel. The slider's signal is not blocked, so a changed value goes through
        // positionSliderMoved.
        if (m_firstCommand) {
            m_firstCommand = false;
            // The first command notice places the position slider at the device's digital command.
            if (m_digCmd && m_digCmd->Read()) {
                const double n = MonitorRegisters::number(m_digCmd);
                m_positionSlider->setValue(static_cast<int>(std::lround(CommandCode::toPercent(n))));
            }
            return;
        }
        const double v = MonitorRegisters::number(m_command);
        m_positionMeter->setMarkerValue(LineMeterRules::mkSetPoint, v);
        m_cmd->setValue(numberText(v));
        refreshDeviation();
        return;
    }
    if (reg && reg == m_position) {
        const double v = MonitorRegisters::number(m_position);
        // The first position notice only seeds the markers. The Pos panel, the deviation and the
        // recorded rows start with the second notice.
        if (m_firstPosition) {
            m_firstPosition = false;
            startPeaks(m_positionMeter, v);
            return;
        }
        m_positionMeter->setMarkerValue(LineMeterRules::mkValue, v);
        m_pos->setValue(numberText(v));
        refreshDeviation();
        // One recorder row is written per position notice, taken from the panels' texts at that
        // moment.
        recordRow();
        return;
    }
    if (reg && reg == m_processValue) {
        const double v = MonitorRegisters::number(m_processValue);
        // The first PV notice seeds the markers but leaves the PV panel empty. Both paths then set
        // the value marker.
        if (m_firstPV) {
            m_firstPV = false;
            startPeaks(m_processMeter, v);
        } else {
            m_pv->setValue(numberText(v));
        }
        m_processMeter->setMarkerValue(LineMeterRules::mkValue, v);
        return;
    }
    if (reg && reg == m_setpoint) {
        const double v = MonitorRegisters::number(m_setpoint);
        if (m_firstSP) {
            m_firstSP = false;
            // Example: resolution 10 and setpoint 42.5 give slider position 425. A non-finite
            // value, or one beyond ±2e9 that would not fit an int, gives 1.
            double position = m_resolution * v;
            if (!std::isfinite(position) || std::abs(position) > 2e9)
                position = 1; // a setpoint that gives no slider position counts as 1
            m_processSlider->setValue(static_cast<int>(std::lround(position)));
            // The cv register is created only after the first setpoint notice, so the Cv panel
            // fills later than the others.
            m_cvReg = MonitorRegisters::create(this, 0, TqnRegister::kPolled, QStringLiteral("cv"));
        } else {
            m_sp->setValue(numberText(v));
        }
        m_processMeter->setMarkerValue(LineMeterRules::mkSetPoint, v);
        return;
    }
    if (reg && reg == m_cvReg) {
        m_cv->setValue(numberText(MonitorRegisters::number(m_cvReg)));
        return;
    }
    Q_UNUSED(name);
    // Any other register: the write notices of the digital setpoint and command.
    if (!m_dataSeen) {
        m_dataSeen = true;
        MonitorLink::postToMainWindow(this, SystemEvent::DeviceScreenReady);
    }
}

void TFormMntrPanel::refreshDeviation()
{
    // The pointers are null before showMonitor and after teardown.
    if (!m_setpoint || !m_processValue)
        return;
    // Example: SP 50 and PV 47.5 give Dev 2.5. Dev is recomputed on command and position notices
    // only.
    m_dev->setValue(numberText(MonitorRegisters::number(m_setpoint) - MonitorRegisters::number(m_processValue)));
}

// ---------------------------------------------------------------------------------------------
// Sliders

void TFormMntrPanel::processSliderMoved(int position)
{
    // Nothing is written before showMonitor creates m_digSp, or without the Setpoint Change right.
    if (!m_digSp || !m_writesAllowed)
        return;
    // An empty result from CommandCode writes nothing.
    const auto code = CommandCode::fromProcessSlider(position, m_resolution, m_scaleMin, m_scaleMax);
    if (code)
        MonitorRegisters::setNumber(m_digSp, *code);
}

void TFormMntrPanel::positionSliderMoved(int position)
{
    if (m_digCmd && m_writesAllowed)
        MonitorRegisters::setNumber(m_digCmd, CommandCode::fromPercent(position));
}

void TFormMntrPanel::setProcessResolution(quint16 resolution)
{
    // A resolution of 0 or the current value is ignored.
    if (resolution == 0 || resolution == m_resolution)
        return;
    int maximum = m_processSlider->maximum();
    int position = m_processSlider->value();
    // rescaleSlider converts maximum and position in place from the old resolution to the new one.
    MonitorRules::rescaleSlider(m_resolution, resolution, maximum, position);
    m_resolution = resolution;
    // The new range and position describe the same setpoint: nothing is written for them.
    const QSignalBlocker block(m_processSlider);
    // The maximum is kept no lower than the slider minimum.
    m_processSlider->setMaximum(std::max(maximum, m_processSlider->minimum()));
    m_processSlider->setValue(position);
}

// ---------------------------------------------------------------------------------------------
// Views

void TFormMntrPanel::chooseView(int index)
{
    for (QPushButton *b : m_viewButtons)
        b->setEnabled(true);
    m_viewButtons[index]->setEnabled(false);
    // The old view is removed before the main window is asked. When setMonitorActiveForm returns
    // true, nothing is shown here, and the view comes only through a later showView call, such as
    // the one for a ShowMonitorView event.
    if (m_view) {
        delete m_view.data();
        m_view = nullptr;
    }
    m_viewName.clear();
    const QString name = viewNames().at(index);
    if (!MonitorLink::setMonitorActiveForm(this, name)) {
        // The name is remembered so that showMonitor can restore this view when the main window
        // holds none.
        m_ownViewName = name;
        showView(name);
    }
}

void TFormMntrPanel::showView(const QString &name)
{
    if (m_tornDown)
        return;
    if (m_view) {
        delete m_view.data();
        m_view = nullptr;
    }
    // An unknown name enables all four buttons and creates no view. The queue is then started
    // here, because no view will start it.
    const int index = static_cast<int>(viewNames().indexOf(name));
    m_viewName = index >= 0 ? name : QString();
    for (int i = 0; i < 4; ++i)
        m_viewButtons[i]->setEnabled(i != index);
    if (index < 0) {
        if (Kernal)
            Kernal->StartQueue();
        return;
    }
    // The new view goes into m_viewLayout under the view bar and takes the space the fixed-height
    // meter groups leave.
    m_view = TFormMntrView::create(name, this);
    m_viewLayout->addWidget(m_view);
    m_view->show();
}

// ---------------------------------------------------------------------------------------------
// Meter dialogs

void TFormMntrPanel::editProcessMeter()
{
    // The dialog gets the current settings, meter, step and resolution. Nothing changes unless it
    // is accepted.
    TFormProcessMeterProps dialog(m_procSettings, m_processMeter, m_processSlider->singleStep(), m_resolution, this);
    if (dialog.exec() == QDialog::Accepted)
        applyProcessSettings(dialog.settings());
}

void TFormMntrPanel::applyProcessSettings(const ProcessMeterSettings &settings)
{
    for (int n = 1; n <= 3; ++n) {
        const ProcessMeterSettings::Region r = settings.region(n);
        // Unlike loadProcessSettings, every region is set here, hidden ones included.
        m_processMeter->setRegion(n - 1, region(r.min, r.max, r.color, r.shown));
    }
    setPeakVisible(m_processMeter, LineMeterRules::mkPeakMin, settings.peakMin());
    setPeakVisible(m_processMeter, LineMeterRules::mkPeakMax, settings.peakMax());
    m_processSlider->setSingleStep(std::max(1, static_cast<int>(settings.smallStepSize(1))));
    // setProcessResolution rescales the slider's range and position under a signal blocker, so no
    // setpoint is written.
    setProcessResolution(static_cast<quint16>(settings.processResolution()));
    m_procSettings = settings;
    QString error;
    const QString path = processSettingsPath();
    // A failed save is only reported. The new settings stay in effect on the meter and in memory.
    if (!path.isEmpty() && !m_procSettings.list.save(path, &error))
        say(QStringLiteral("The process meter settings cannot be saved: %1").arg(error));
}

void TFormMntrPanel::editPositionMeter()
{
    // Empty settings get defaults so the dialog starts from a full list.
    if (m_posSettings.list.lines().isEmpty())
        m_posSettings.setDefaults();
    // The dialog gets the current end of region 0 and start of region 2.
    TFormPositionMeterProps dialog(m_posSettings, m_positionMeter->rules().Region(0).ToValue,
                                   m_positionMeter->rules().Region(2).FromValue, this);
    if (dialog.exec() == QDialog::Accepted)
        applyPositionSettings(dialog.settings());
}

void TFormMntrPanel::applyPositionSettings(const PositionMeterSettings &settings)
{
    // The settings are saved first. Regions 0 and 2 keep their current ends and take only the new
    // colours and visibility, while region 1 takes the operating range.
    m_posSettings = settings;
    QString error;
    const QString path = positionSettingsPath();
    if (!path.isEmpty() && !m_posSettings.list.save(path, &error))
        say(QStringLiteral("The position meter settings cannot be saved: %1").arg(error));
    const bool shown = m_posSettings.useOpRegion();
    const TvrRegion r0 = m_positionMeter->rules().Region(0);
    const TvrRegion r2 = m_positionMeter->rules().Region(2);
    m_positionMeter->setRegion(0, region(r0.FromValue, r0.ToValue, m_posSettings.softLimitMinimumColor(), shown));
    m_positionMeter->setRegion(1, region(m_posSettings.minOp(), m_posSettings.maxOp(), m_posSettings.operatingRegionColor(), shown));
    m_positionMeter->setRegion(2, region(r2.FromValue, r2.ToValue, m_posSettings.softLimitMaximumColor(), shown));
    setPeakVisible(m_positionMeter, LineMeterRules::mkPeakMin, m_posSettings.peakMin());
    setPeakVisible(m_positionMeter, LineMeterRules::mkPeakMax, m_posSettings.peakMax());
}

// ---------------------------------------------------------------------------------------------
// Recording

bool TFormMntrPanel::recording() const { return m_recorder && m_recorder->active(); }

// The recorder is created once and reused. The six column names follow the same order as the
// values recordRow passes.
bool TFormMntrPanel::startRecording(const QString &path)
{
    if (!m_recorder)
        m_recorder = std::make_unique<MonitorRecorder>();
    QString error;
    if (!m_recorder->start(path, {QStringLiteral("SP"), QStringLiteral("PV"), QStringLiteral("Dev"),
                                  QStringLiteral("Pos"), QStringLiteral("Cv"), QStringLiteral("Cmd")},
                           &error)) {
        say(QStringLiteral("The recording cannot be started: %1").arg(error));
        return false;
    }
    m_recordButton->setText(QStringLiteral("Stop recording"));
    say(QStringLiteral("Recording to %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

void TFormMntrPanel::stopRecording()
{
    // The button text is reset even when nothing was recorded, since teardown calls this
    // unconditionally.
    if (m_recorder)
        m_recorder->stop();
    m_recordButton->setText(QStringLiteral("Start recording"));
}

void TFormMntrPanel::toggleRecording()
{
    if (recording()) {
        stopRecording();
        return;
    }
    // The dialog opens in the device folder. A cancelled dialog returns an empty path and nothing
    // starts.
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Record monitor values"),
                                                      MonitorLink::deviceFolder(),
                                                      QStringLiteral("CSV files (*.csv)"));
    if (!path.isEmpty())
        startRecording(path);
}

void TFormMntrPanel::recordRow()
{
    if (!recording())
        return;
    // Panel texts are parsed with the C locale. A text that is not a number, such as an empty
    // panel before its first value, becomes an empty cell.
    auto value = [](const TqnDisplayPanel *p) -> std::optional<double> {
        bool ok = false;
        const double v = QLocale::c().toDouble(p->Value(), &ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    };
    QString error;
    // A failed append stops the recording and reports the error.
    if (!m_recorder->append({value(m_sp), value(m_pv), value(m_dev), value(m_pos), value(m_cv), value(m_cmd)}, &error)) {
        stopRecording();
        say(QStringLiteral("The recording stopped: %1").arg(error));
    }
}

// ---------------------------------------------------------------------------------------------
// Closing

void TFormMntrPanel::closeEvent(QCloseEvent *event)
{
    // Closing is refused until the first write notice has arrived, or after teardown.
    if (m_dataSeen || m_tornDown)
        event->accept();
    else
        event->ignore();
}

void TFormMntrPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden itself (the main window takes a screen out of its work area this way before it
    // frees it later): polling for this screen ends now, before the next screen starts its own.
    if (!event->spontaneous() && m_shown && isHidden())
        teardown();
}

void TFormMntrPanel::teardown()
{
    // The destructor and hideEvent both call this, and only the first call acts.
    if (m_tornDown)
        return;
    m_tornDown = true;
    stopRecording();
    // The view is deleted and the queue stopped before the registers are deleted below.
    if (m_view) {
        delete m_view.data(); // stops the queue and frees its registers
        m_view = nullptr;
    }
    if (Kernal)
        Kernal->StopQueue();
    // All seven registers are deleted and nulled. notice() then matches nothing, and the slider
    // handlers find no write register.
    for (TqnRegister **r : {&m_cvReg, &m_processValue, &m_setpoint, &m_position, &m_command, &m_digCmd, &m_digSp}) {
        delete *r;
        *r = nullptr;
    }
}
