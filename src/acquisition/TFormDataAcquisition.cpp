// SPDX-License-Identifier: GPL-2.0-or-later
#include "acquisition/TFormDataAcquisition.h"

#include "acquisition/core/AcquiredData.h"
#include "acquisition/core/LoggerAcquisition.h"
#include "calibration/TFormMoveWarning.h"
#include "device/CountRegister.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnSingle.h"
#include "device/TqnString.h"
#include "device/TqnWord.h"
#include "foundation/Globals.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnLog.h"
#include "foundation/TqnPellorin.h"
#include "history/HistoryRecorder.h"
#include "foundation/TqnSignature.h"
#include "foundation/widgets/ScreenCloseCheck.h"
#include "device/DeviceRestore.h"
#include "foundation/widgets/TqnDisplayPanel.h"
#include "network/ConnectSequence.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnHealthStatusReader.h"
#include "network/widgets/MainWindowLink.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>

// Used as the window title, the heading text and the title of the reset question box.
const QString TFormDataAcquisition::kTitle = QStringLiteral("Test Nemorak Performance");
// Shown when a close is refused on the Signature tab; the Log tab has its own text, and the Event
// tab refuses with no text.
const QString TFormDataAcquisition::kSignatureCloseRefusal =
    QStringLiteral("Please wait until test completes or click the STOP button and then click close.");
const QString TFormDataAcquisition::kLogCloseRefusal =
    QStringLiteral("Please wait until data acquisition completes or click the STOP button and then click Close.");
const QString TFormDataAcquisition::kResetQuestion =
    QStringLiteral("Resetting these values will cause the current event history\rto be lost.  Do you wish to continue?");

namespace {
// Save As filter indexes of the main window's dialog: any kind, ".ana", ".lgr", ".evt".
constexpr int kNoFileIndex = 1;
// Filter indexes handed to enableSaving: kNoFileIndex turns both save actions off, and each other
// index turns them on and preselects that file type.
constexpr int kSignatureIndex = 3;
constexpr int kLogIndex = 4;
constexpr int kEventIndex = 5;
// Limits of the controls.
constexpr double kPositionMin = -10, kPositionMax = 110;
// Ramp rates are in %/min and step times in seconds; the single Rate/Time spin box swaps between
// these two ranges in kindChosen.
constexpr double kRateMin = 10, kRateMax = 150;
constexpr double kTimeMin = 1, kTimeMax = 20;
// The live plot's position axis, fixed (the valve's whole travel with the usual margins).
constexpr double kPlotMin = -12.5, kPlotMax = 112.5;
// Readings the live plot shows before its axis starts to grow.
constexpr int kPlotReadings = 50;
// Only a device configured with this model name shows the Event Data tab; the check is repeated
// wherever tabs are made visible again.
const QString kNemorak3 = QStringLiteral("Nemorak 3");
// Index 1 is the European order, and Pellorin->EuroDate is stored as "index == 1", so the order of
// this array must not change.
const QString kDateFormats[] = {QStringLiteral("mm/dd/yy"), QStringLiteral("dd/mm/yy")};

// One direct (not polled) read of a named single register; when the read fails the caller's
// fallback comes back, so a control keeps its current value.
double readSingle(const QString &name, double fallback)
{
    TqnSingle r(nullptr, 0, TqnRegister::kDirect, name);
    return r.Read() ? r.Value : fallback;
}

// "ET Remaining" as a person reads a duration, to the second: "13 s", "4 min 05 s", "1 h 00 min".
QString minutesText(double minutes)
{
    // Rounds to whole seconds and clamps negatives to 0. Example: 4.08 min = 244.8 s, which rounds
    // to 245 and shows as "4 min 05 s"; 61.5 min = 3690 s, which shows as "1 h 01 min".
    const qint64 total = std::max<qint64>(0, qRound64(minutes * 60.0));
    if (total < 60)
        return QStringLiteral("%1 s").arg(total);
    if (total < 3600)
        return QStringLiteral("%1 min %2 s").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 h %2 min").arg(total / 3600).arg(total % 3600 / 60, 2, 10, QLatin1Char('0'));
}
} // namespace

TFormDataAcquisition::TFormDataAcquisition(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormDataAcquisition"));
    HelpContext::set(this, HelpTopics::kDataAcquisition);
    setWindowTitle(kTitle);
    // The test and both loggers are children of this widget and share its lifetime.
    m_test = new SignatureTest(this);
    m_dataLogger = new LoggerAcquisition(LoggerAcquisition::Kind::Data, this);
    m_eventLogger = new LoggerAcquisition(LoggerAcquisition::Kind::Events, this);
    // Polled by the kernel only while a test runs (set to the polled mode then).
    const auto polled = TqnRegister::kPolled;
    // Created as polled, but setWatched(false, false) just below switches all three to direct, so
    // the kernel's cycle skips them until proceed() starts a test.
    m_startFlag = new TqnWord(this, 0, polled, QStringLiteral("sign_start_flg"));
    m_position = CountRegister::createByDefinition(this, 0, polled, QStringLiteral("adc_posn"));
    m_blockCount = new TqnWord(this, 0, polled, QStringLiteral("sign_blk_cnt"));
    setWatched(false, false);
    buildScreen();

    connect(m_test, &SignatureTest::statusChanged, this, [this](const QString &t) { say(SignatureTab, t); });
    // The readings axis grows to each new reading past its maximum; the position axis stays fixed.
    connect(m_test, &SignatureTest::readingPlotted, this, [this](int reading, double percent) {
        m_series->append(reading, percent);
        if (reading > m_readingsAxis->max())
            m_readingsAxis->setMax(reading);
    });
    connect(m_test, &SignatureTest::blockCountChanged, this,
            [this](int n) { m_sigProgress.count->setValue(QString::number(n)); });
    connect(m_test, &SignatureTest::plotCleared, this, [this] { m_series->clear(); });
    // A count of 0 still gives a 0..1 range, because a QProgressBar with range 0..0 shows a busy
    // indicator instead of progress.
    connect(m_test, &SignatureTest::uploadStarted, this, [this](int count) {
        m_sigProgress.bar->setRange(0, std::max(count, 1));
        m_sigProgress.bar->setValue(0);
        m_sigProgress.count->setValue(QString::number(count));
        m_sigProgress.record->setValue(QStringLiteral("0"));
        m_sigProgress.remaining->setCaption(minutesText(0));
    });
    connect(m_test, &SignatureTest::uploadProgress, this, [this](int record, double minutes) {
        m_sigProgress.bar->setValue(record);
        m_sigProgress.record->setValue(QString::number(record));
        m_sigProgress.remaining->setCaption(minutesText(minutes));
    });
    // The same three connections are made for the data and the event logger. Each lambda captures
    // the plain pointer to its ProgressGroup member and the tab value, which stay valid for the
    // widget's lifetime.
    for (auto [logger, group, tab] : {std::tuple{m_dataLogger, &m_logProgress, LogTab},
                                      std::tuple{m_eventLogger, &m_eventProgress, EventTab}}) {
        ProgressGroup *g = group;
        const Tab t = tab;
        connect(logger, &LoggerAcquisition::statusChanged, this, [this, t](const QString &s) { say(t, s); });
        connect(logger, &LoggerAcquisition::uploadStarted, this, [g](int count) {
            g->bar->setRange(0, std::max(count, 1));
            g->bar->setValue(0);
            g->count->setValue(QString::number(count));
            g->record->setValue(QStringLiteral("0"));
            // A logger upload starts out showing "1 h 00 min" remaining until its first progress
            // report replaces it.
            g->remaining->setCaption(minutesText(60));
        });
        connect(logger, &LoggerAcquisition::uploadProgress, this, [g](int record, double minutes) {
            g->bar->setValue(record);
            g->record->setValue(QString::number(record));
            g->remaining->setCaption(minutesText(minutes));
        });
    }

    // the first showing
    tabChanged(SignatureTab);
    // Connected only after the explicit first call above, because the initial tab's showing
    // produces no currentChanged signal.
    connect(m_tabs, &QTabWidget::currentChanged, this, &TFormDataAcquisition::tabChanged);
}

// teardown() is guarded by m_tornDown, so a hide followed by destruction runs it only once.
TFormDataAcquisition::~TFormDataAcquisition() { teardown(); }

void TFormDataAcquisition::hideEvent(QHideEvent *e)
{
    // Only a hide the program makes (not a spontaneous one such as minimizing) that leaves the
    // widget hidden tears the screen down.
    QWidget::hideEvent(e);
    // The main window hides the screen it replaces before it shows the next one (and frees it
    // later): the polling stops now, not after the next screen has started it again.
    if (!e->spontaneous() && isHidden())
        teardown();
}

// After this, startKernel() refuses to restart the queue and RegisterUpdate notices are ignored.
// Alarms are restored only while CanCloseNow is false, that is, when a test or retrieval had
// turned them off.
void TFormDataAcquisition::teardown()
{
    if (m_tornDown)
        return;
    // no cycle may reach the registers of this screen any more
    stopKernel();
    m_tornDown = true;
    m_watching = false;
    setWatched(false, false);
    if (HealthReader && !CanCloseNow)
        HealthReader->AlarmsEnabled = m_alarmsWereEnabled;
}

// All three packet channels get the same wait.
void TFormDataAcquisition::setLoadWaitMs(int ms)
{
    m_test->Packets().setLoadWaitMs(ms);
    m_dataLogger->Packets().setLoadWaitMs(ms);
    m_eventLogger->Packets().setLoadWaitMs(ms);
}

// ---------------------------------------------------------------------------------------------
// Layout

void TFormDataAcquisition::buildScreen()
{
    auto *layout = new QVBoxLayout(this);
    // The heading's close control goes through closeCommand(), which can refuse.
    MainWindowLink::addHeading(this, layout, kTitle, [this] { closeCommand(); });

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("Tabs"));
    m_tabs->addTab(buildSignatureTab(), QStringLiteral("Signature"));
    m_tabs->addTab(buildLogTab(), QStringLiteral("Log Data"));
    m_tabs->addTab(buildEventTab(), QStringLiteral("Event Data"));
    // Set here for the first layout and recomputed in tabChanged, undoLockout and retrieve.
    m_tabs->setTabVisible(EventTab, DeviceCfg && DeviceCfg->Model == kNemorak3);
    layout->addWidget(m_tabs, 1);
}

// Returns a group of widget pointers by value. The status label is parented to the tab but not put
// in the box; the caller places both status and box.
TFormDataAcquisition::ProgressGroup TFormDataAcquisition::buildProgress(QWidget *tab, const QString &prefix)
{
    ProgressGroup g;
    g.box = new QGroupBox(QStringLiteral("Retrieval Progress"), tab);
    g.box->setObjectName(prefix + QStringLiteral("Progress"));
    auto *grid = new QGridLayout(g.box);
    auto panel = [&](const QString &caption, const QString &name, int column, TDisplayType kind) {
        grid->addWidget(new QLabel(caption, g.box), 0, column);
        auto *p = new TqnDisplayPanel(g.box);
        p->setObjectName(prefix + name);
        p->setKind(kind);
        p->setValue(QStringLiteral("0"));
        grid->addWidget(p, 1, column);
        return p;
    };
    g.count = panel(QStringLiteral("Count"), QStringLiteral("Count"), 0, dtInt);
    g.record = panel(QStringLiteral("Record"), QStringLiteral("Record"), 1, dtInt);
    g.remaining = panel(QStringLiteral("ET Remaining"), QStringLiteral("Remaining"), 2, dtString);
    // Shows "0 s" until an upload reports.
    g.remaining->setCaption(minutesText(0));
    g.bar = new QProgressBar(g.box);
    g.bar->setObjectName(prefix + QStringLiteral("ProgressBar"));
    // At rest the bar has range 0..1 and value 0, which reads as empty.
    g.bar->setRange(0, 1);
    g.bar->setValue(0);
    grid->addWidget(g.bar, 2, 0, 1, 4);
    auto *note = new QLabel(QStringLiteral("On completion of acquistion, use Files/Save As to store data."), g.box);
    note->setWordWrap(true);
    grid->addWidget(note, 3, 0, 1, 4);
    g.status = new QLabel(tab);
    g.status->setObjectName(prefix + QStringLiteral("Status"));
    g.status->setWordWrap(true);
    return g;
}

QComboBox *TFormDataAcquisition::buildDateFormat(QWidget *tab, const QString &name)
{
    auto *box = new QComboBox(tab);
    box->setObjectName(name);
    for (const QString &f : kDateFormats)
        box->addItem(f);
    box->setCurrentIndex(Pellorin && Pellorin->EuroDate ? 1 : 0);
    // activated fires only on a user's choice, so the index changes made in dateFormatChosen do
    // not call back into it.
    connect(box, &QComboBox::activated, this, [this, box] { dateFormatChosen(box); });
    return box;
}

QWidget *TFormDataAcquisition::buildSignatureTab()
{
    auto *tab = new QWidget;
    auto *layout = new QGridLayout(tab);

    auto *test = new QGroupBox(QStringLiteral("Test"), tab);
    auto *form = new QFormLayout(test);
    // Every spin box of the Test group shows one decimal and steps by 1.
    auto spin = [test](const QString &name, double low, double high) {
        auto *s = new QDoubleSpinBox(test);
        s->setObjectName(name);
        s->setRange(low, high);
        s->setDecimals(1);
        s->setSingleStep(1);
        return s;
    };
    m_startAt = spin(QStringLiteral("StartAt"), kPositionMin, kPositionMax);
    m_stopAt = spin(QStringLiteral("StopAt"), kPositionMin, kPositionMax);
    form->addRow(QStringLiteral("Start at"), m_startAt);
    form->addRow(QStringLiteral("Stop at"), m_stopAt);
    m_ramp = new QRadioButton(QStringLiteral("Ramp"), test);
    m_ramp->setObjectName(QStringLiteral("Ramp"));
    m_step = new QRadioButton(QStringLiteral("Step"), test);
    m_step->setObjectName(QStringLiteral("Step"));
    m_ramp->setChecked(true);
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(m_ramp);
    kinds->addWidget(m_step);
    form->addRow(kinds);
    m_rateLabel = new QLabel(QStringLiteral("Rate"), test);
    m_rateLabel->setObjectName(QStringLiteral("RateLabel"));
    m_rate = spin(QStringLiteral("Rate"), kRateMin, kRateMax);
    m_rateUnit = new QLabel(QStringLiteral("%/min."), test);
    m_rateUnit->setObjectName(QStringLiteral("RateUnit"));
    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(m_rate, 1);
    rateRow->addWidget(m_rateUnit);
    form->addRow(m_rateLabel, rateRow);
    // With the two radio buttons exclusive, m_ramp toggles on every switch between Ramp and Step,
    // so this one connection covers both directions.
    connect(m_ramp, &QRadioButton::toggled, this, [this] { kindChosen(); });
    // Edits go to the value of the kind currently checked; kindChosen blocks this signal while it
    // swaps the range so the two kept values never overwrite each other.
    connect(m_rate, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        (m_step->isChecked() ? m_stepTime : m_rampRate) = v; // the value goes with its kind
    });
    layout->addWidget(test, 0, 0);

    auto *actuator = new QGroupBox(QStringLiteral("Actuator selection"), tab);
    auto *actuatorLayout = new QVBoxLayout(actuator);
    m_actuator = new TqnDisplayPanel(actuator);
    m_actuator->setObjectName(QStringLiteral("ActuatorSelection"));
    m_actuator->setKind(dtString);
    m_actuator->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    actuatorLayout->addWidget(m_actuator);
    auto *hint = new QLabel(QStringLiteral("If Actuator selection is empty, go to Configuration/System Information/"
                                           "Actuator and select or enter the appropriate actuator."),
                            actuator);
    hint->setWordWrap(true);
    actuatorLayout->addWidget(hint);
    actuatorLayout->addStretch(1);
    layout->addWidget(actuator, 1, 0);

    auto *buttons = new QHBoxLayout;
    m_proceed = new QPushButton(QStringLiteral("Proceed"), tab);
    m_proceed->setObjectName(QStringLiteral("Proceed"));
    m_stop = new QPushButton(QStringLiteral("Stop"), tab);
    m_stop->setObjectName(QStringLiteral("Stop"));
    m_stop->setEnabled(false);
    buttons->addWidget(m_proceed);
    buttons->addWidget(m_stop);
    layout->addLayout(buttons, 2, 0);
    connect(m_proceed, &QPushButton::clicked, this, &TFormDataAcquisition::proceed);
    connect(m_stop, &QPushButton::clicked, this, &TFormDataAcquisition::stopPressed);

    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Signature Progress"));
    chart->legend()->hide();
    m_series = new QLineSeries(chart);
    m_series->setName(QStringLiteral("Position"));
    chart->addSeries(m_series);
    m_readingsAxis = new QValueAxis(chart);
    m_readingsAxis->setTitleText(QStringLiteral("Readings"));
    // The first 50 readings fit without rescaling; readingPlotted widens the axis beyond that.
    m_readingsAxis->setRange(0, kPlotReadings);
    m_readingsAxis->setLabelFormat(QStringLiteral("%d"));
    m_readingsAxis->setTickCount(6);
    auto *positionAxis = new QValueAxis(chart);
    positionAxis->setTitleText(QStringLiteral("Position"));
    positionAxis->setRange(kPlotMin, kPlotMax);
    positionAxis->setTickCount(6);
    chart->addAxis(m_readingsAxis, Qt::AlignBottom);
    chart->addAxis(positionAxis, Qt::AlignLeft);
    m_series->attachAxis(m_readingsAxis);
    m_series->attachAxis(positionAxis);
    m_chart = new QChartView(chart, tab);
    m_chart->setObjectName(QStringLiteral("SignatureProgress"));
    m_chart->setMinimumSize(360, 220);
    layout->addWidget(m_chart, 0, 1, 3, 1);

    m_sigProgress = buildProgress(tab, QStringLiteral("Signature"));
    layout->addWidget(m_sigProgress.status, 3, 0, 1, 2);
    layout->addWidget(m_sigProgress.box, 4, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1); // the plot takes the height the screen has to spare
    return tab;
}

QWidget *TFormDataAcquisition::buildLogTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    m_logSettings = new QGroupBox(QStringLiteral("Data logger"), tab);
    m_logSettings->setObjectName(QStringLiteral("LogSettings"));
    auto *form = new QFormLayout(m_logSettings);
    m_logRate = new QSpinBox(m_logSettings);
    m_logRate->setObjectName(QStringLiteral("LogRate"));
    // 0 is accepted here as a data logger rate.
    m_logRate->setRange(0, 9999);
    m_logRate->setSuffix(QStringLiteral(" sec."));
    form->addRow(QStringLiteral("Rate"), m_logRate);
    m_logDate = buildDateFormat(m_logSettings, QStringLiteral("LogDateFormat"));
    form->addRow(QStringLiteral("Timestamp date format"), m_logDate);
    layout->addWidget(m_logSettings);

    auto *buttons = new QHBoxLayout;
    m_logApply = new QPushButton(QStringLiteral("Apply"), tab);
    m_logApply->setObjectName(QStringLiteral("LogApply"));
    m_logRetrieve = new QPushButton(QStringLiteral("Retrieve"), tab);
    m_logRetrieve->setObjectName(QStringLiteral("LogRetrieve"));
    m_logStop = new QPushButton(QStringLiteral("Stop"), tab);
    m_logStop->setObjectName(QStringLiteral("LogStop"));
    m_logStop->setEnabled(false);
    for (QPushButton *b : {m_logApply, m_logRetrieve, m_logStop})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(m_logApply, &QPushButton::clicked, this, &TFormDataAcquisition::applyLog);
    connect(m_logRetrieve, &QPushButton::clicked, this, [this] { retrieve(false); });
    // Only raises the flag; the logger itself checks it and ends its upload.
    connect(m_logStop, &QPushButton::clicked, this, [this] { m_dataLogger->AbortRequested = true; });

    m_logProgress = buildProgress(tab, QStringLiteral("Log"));
    layout->addWidget(m_logProgress.status);
    layout->addWidget(m_logProgress.box);
    layout->addStretch(1);
    return tab;
}

QWidget *TFormDataAcquisition::buildEventTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    m_eventSettings = new QGroupBox(QStringLiteral("Event logger"), tab);
    m_eventSettings->setObjectName(QStringLiteral("EventSettings"));
    auto *form = new QFormLayout(m_eventSettings);
    m_eventRate = new QSpinBox(m_eventSettings);
    m_eventRate->setObjectName(QStringLiteral("EventRate"));
    // The event rate starts at 1 because a device rate of 0 means the logger is off, as
    // showEventTab reads it.
    m_eventRate->setRange(1, 9999);
    m_eventRate->setSuffix(QStringLiteral(" sec."));
    form->addRow(QStringLiteral("Rate"), m_eventRate);
    m_eventPoints = new QSpinBox(m_eventSettings);
    m_eventPoints->setObjectName(QStringLiteral("EventPoints"));
    m_eventPoints->setRange(1, 20);
    form->addRow(QStringLiteral("Points before and after an event"), m_eventPoints);
    m_eventDate = buildDateFormat(m_eventSettings, QStringLiteral("EventDateFormat"));
    form->addRow(QStringLiteral("Timestamp date format"), m_eventDate);
    layout->addWidget(m_eventSettings);
    for (QSpinBox *s : {m_eventRate, m_eventPoints})
        connect(s, &QSpinBox::valueChanged, this, &TFormDataAcquisition::eventSpinChanged);

    auto *buttons = new QHBoxLayout;
    auto button = [&](const QString &caption, const QString &name) {
        auto *b = new QPushButton(caption, tab);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    m_eventReset = button(QStringLiteral("Reset"), QStringLiteral("EventReset"));
    m_eventOn = button(QStringLiteral("On"), QStringLiteral("EventOn"));
    m_eventOff = button(QStringLiteral("Off"), QStringLiteral("EventOff"));
    m_eventRetrieve = button(QStringLiteral("Retrieve"), QStringLiteral("EventRetrieve"));
    m_eventStop = button(QStringLiteral("Stop"), QStringLiteral("EventStop"));
    m_eventStop->setEnabled(false);
    layout->addLayout(buttons);
    connect(m_eventReset, &QPushButton::clicked, this, &TFormDataAcquisition::eventReset);
    connect(m_eventOn, &QPushButton::clicked, this, &TFormDataAcquisition::eventOn);
    connect(m_eventOff, &QPushButton::clicked, this, &TFormDataAcquisition::eventOff);
    connect(m_eventRetrieve, &QPushButton::clicked, this, [this] { retrieve(true); });
    connect(m_eventStop, &QPushButton::clicked, this, [this] { m_eventLogger->AbortRequested = true; });

    m_eventProgress = buildProgress(tab, QStringLiteral("Event"));
    layout->addWidget(m_eventProgress.status);
    layout->addWidget(m_eventProgress.box);
    layout->addStretch(1);
    return tab;
}

// ---------------------------------------------------------------------------------------------
// Helpers

void TFormDataAcquisition::stopKernel()
{
    // Without a kernel, nothing is stopped or started.
    if (Kernal)
        Kernal->StopQueue();
}

void TFormDataAcquisition::startKernel()
{
    // Once the screen is torn down the queue stays stopped, so no cycle can reach this screen's
    // registers.
    if (Kernal && !m_tornDown)
        Kernal->StartQueue();
}

QString TFormDataAcquisition::status(Tab tab) const
{
    // Any tab other than Signature and Log maps to the event group.
    const ProgressGroup &g = tab == SignatureTab ? m_sigProgress : tab == LogTab ? m_logProgress : m_eventProgress;
    return g.status ? g.status->text() : QString();
}

void TFormDataAcquisition::say(Tab tab, const QString &text)
{
    // The status label may not exist yet while the tabs are being built, so text sent before then
    // is dropped.
    ProgressGroup &g = tab == SignatureTab ? m_sigProgress : tab == LogTab ? m_logProgress : m_eventProgress;
    if (g.status)
        g.status->setText(text);
}

void TFormDataAcquisition::resetProgress(ProgressGroup &g, const QString &remaining)
{
    g.bar->setRange(0, 1);
    g.bar->setValue(0);
    g.count->setValue(QStringLiteral("0"));
    g.record->setValue(QStringLiteral("0"));
    g.remaining->setCaption(remaining);
}

// Only registers in polled mode are read by the kernel's cycle and reach notice(); direct mode
// takes them out.
void TFormDataAcquisition::setWatched(bool startFlagAndPosition, bool blockCount)
{
    const auto mode = [](bool on) { return on ? TqnRegister::kPolled : TqnRegister::kDirect; };
    m_startFlag->PollMode = mode(startFlagAndPosition);
    m_position->PollMode = mode(startFlagAndPosition);
    m_blockCount->PollMode = mode(blockCount);
}

void TFormDataAcquisition::closeCommand()
{
    QString reason;
    // ScreenCloseCheck may refuse and give a reason, which goes to the current tab's status line;
    // an empty reason shows nothing.
    if (!ScreenCloseCheck::ask(this, &reason)) {
        if (!reason.isEmpty())
            say(static_cast<Tab>(m_tabs->currentIndex()), reason);
        return;
    }
    MainWindowLink::post(this, SystemEvent::CloseDeviceScreen);
}

void TFormDataAcquisition::closeEvent(QCloseEvent *e)
{
    // While a test or an upload runs, CanCloseNow is false and the close is refused with the
    // current tab's text.
    if (CanCloseNow) {
        e->accept();
        return;
    }
    switch (m_tabs->currentIndex()) {
    case SignatureTab:
        ScreenCloseCheck::refuse(e, this, kSignatureCloseRefusal);
        break;
    case LogTab:
        ScreenCloseCheck::refuse(e, this, kLogCloseRefusal);
        break;
    default:
        ScreenCloseCheck::refuse(e, this, QString()); // the event tab simply refuses
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Tabs

void TFormDataAcquisition::tabChanged(int index)
{
    // Saving is switched off first and offerSaving in the tab's show function turns it back on for
    // matching data. The kernel is stopped around the direct register reads those functions make.
    // DeviceScreenReady is posted only on the first showing.
    enableSaving(kNoFileIndex);
    m_tabs->setTabVisible(EventTab, DeviceCfg && DeviceCfg->Model == kNemorak3);
    stopKernel();
    switch (index) {
    case SignatureTab:
        showSignatureTab();
        break;
    case LogTab:
        showLogTab();
        break;
    case EventTab:
        showEventTab();
        break;
    default:
        break;
    }
    startKernel();
    if (!m_readyPosted) {
        m_readyPosted = true;
        MainWindowLink::post(this, SystemEvent::DeviceScreenReady);
    }
}

void TFormDataAcquisition::showSignatureTab()
{
    // If ACT_SIZE cannot be read, the panel keeps its previous caption, which is empty at first.
    TqnString act(nullptr, 0, TqnRegister::kDirect, QStringLiteral("ACT_SIZE"));
    if (act.Read())
        m_actuator->setCaption(act.Value.trimmed());
    // Each value falls back to the one held now, so a failed read changes nothing.
    m_rampRate = readSingle(QStringLiteral("RAMP_RATE"), m_rampRate);
    m_stepTime = readSingle(QStringLiteral("STEP_TIME"), m_stepTime);
    m_startAt->setValue(readSingle(QStringLiteral("SIGN_START"), m_startAt->value()));
    m_stopAt->setValue(readSingle(QStringLiteral("SIGN_STOP"), m_stopAt->value()));
    // Loads the kept value of the checked kind into the shared spin box and sets its range and
    // labels.
    kindChosen();
    offerSaving();
}

void TFormDataAcquisition::kindChosen()
{
    const bool step = m_step->isChecked();
    // Example: switching from Ramp showing 100 %/min to Step sets the range 1..20 and the kept
    // time. Without the blocker, setRange would first clamp 100 to 20 and the valueChanged lambda,
    // now seeing Step checked, would store 20 as m_stepTime.
    const double kept = step ? m_stepTime : m_rampRate;
    m_rateLabel->setText(step ? QStringLiteral("Time") : QStringLiteral("Rate"));
    m_rateUnit->setText(step ? QStringLiteral("sec.") : QStringLiteral("%/min."));
    {
        const QSignalBlocker block(m_rate); // setting the range must not change the kept values
        m_rate->setRange(step ? kTimeMin : kRateMin, step ? kTimeMax : kRateMax);
        m_rate->setValue(kept);
    }
}

void TFormDataAcquisition::showLogTab()
{
    // Each field is updated only when its word was read; otherwise it keeps its previous value.
    int count = 0, rate = 0;
    if (LoggerAcquisition::ReadWord(m_dataLogger->CountRegister(), count))
        m_logProgress.count->setValue(QString::number(count));
    if (LoggerAcquisition::ReadWord(m_dataLogger->RateRegister(), rate))
        m_logRate->setValue(rate);
    offerSaving();
}

void TFormDataAcquisition::showEventTab()
{
    // points starts at 1, the lowest value its spin box takes. The logger counts as on only when
    // its rate was read and is nonzero.
    int count = 0, rate = 0, points = 1;
    if (LoggerAcquisition::ReadWord(m_eventLogger->CountRegister(), count))
        m_eventProgress.count->setValue(QString::number(count));
    const bool rateRead = LoggerAcquisition::ReadWord(m_eventLogger->RateRegister(), rate);
    LoggerAcquisition::ReadWord(QStringLiteral("TLOG_PCNT"), points);
    const bool on = rateRead && rate != 0;
    {
        // Blocked so that filling the fields does not reach eventSpinChanged.
        const QSignalBlocker a(m_eventRate), b(m_eventPoints);
        m_eventRate->setValue(rate);
        m_eventPoints->setValue(points);
    }
    // On is never offered on showing; Reset is offered only while the logger is off, and Off only
    // while it is on.
    m_eventOn->setEnabled(false);
    m_eventReset->setEnabled(!on);
    m_eventOff->setEnabled(on);
    for (QWidget *w : {static_cast<QWidget *>(m_eventRate), static_cast<QWidget *>(m_eventPoints),
                       static_cast<QWidget *>(m_eventDate)})
        w->setEnabled(!on);
    offerSaving();
}

// The two date boxes share one setting: the other box follows without emitting, and the choice is
// stored in Pellorin, which also sets the index of any box built later.
void TFormDataAcquisition::dateFormatChosen(QComboBox *box)
{
    // one shared setting for both tabs
    for (QComboBox *other : {m_logDate, m_eventDate}) {
        if (other != box) {
            const QSignalBlocker block(other);
            other->setCurrentIndex(box->currentIndex());
        }
    }
    if (Pellorin) {
        Pellorin->EuroDate = box->currentIndex() == 1;
        Pellorin->SaveSettings();
    }
}

// ---------------------------------------------------------------------------------------------
// The signature test

SignatureTest::Settings TFormDataAcquisition::settings() const
{
    // Both the ramp rate and the step time are passed; the step flag tells the test which one
    // applies.
    SignatureTest::Settings s;
    s.step = m_step->isChecked();
    s.startAt = m_startAt->value();
    s.stopAt = m_stopAt->value();
    s.rate = m_rampRate;
    s.time = m_stepTime;
    return s;
}

// Gives back what proceed() took away: the bars, the alarm state, the other tabs and Proceed; Stop
// is disabled again.
void TFormDataAcquisition::undoLockout()
{
    MainWindowLink::setBarsEnabled(this, true);
    if (HealthReader)
        HealthReader->AlarmsEnabled = m_alarmsWereEnabled;
    m_tabs->setTabVisible(LogTab, true);
    m_tabs->setTabVisible(EventTab, DeviceCfg && DeviceCfg->Model == kNemorak3);
    m_proceed->setEnabled(true);
    m_stop->setEnabled(false);
}

void TFormDataAcquisition::proceed()
{
    // 1. lock the way out
    MainWindowLink::setBarsEnabled(this, false);
    m_stop->setEnabled(true);
    // the other tabs go while the test runs: a notice is only handled on this tab
    m_tabs->setTabVisible(LogTab, false);
    m_tabs->setTabVisible(EventTab, false);
    // The state to restore later; with no HealthReader it counts as enabled.
    m_alarmsWereEnabled = !HealthReader || HealthReader->AlarmsEnabled;
    if (HealthReader)
        HealthReader->AlarmsEnabled = false;
    // 2. the valve will move
    if (!TFormMoveWarning::confirm(this)) {
        undoLockout();
        return;
    }
    m_proceed->setEnabled(false);
    // 3.
    m_test->AbortRequested = false;
    // The kernel is stopped before the test's own writes, and CanCloseNow is cleared so the screen
    // refuses to close from here on.
    stopKernel();
    CanCloseNow = false;
    m_test->Retrieving = false;
    // 7. a fresh plot and progress
    m_series->clear();
    m_readingsAxis->setRange(0, kPlotReadings);
    // The remaining panel shows 0.0 in the user's locale until the upload starts.
    resetProgress(m_sigProgress, QLocale().toString(0.0, 'f', 1));
    // 4. to 6. and 8.
    QString refusal;
    // When Start refuses, the screen returns to rest: closing is allowed again, the lockout is
    // undone, the refusal is shown twice (status line and error) and polling resumes.
    if (!m_test->Start(settings(), &refusal)) {
        CanCloseNow = true;
        undoLockout();
        // a test left running on the device can be stopped from here
        m_stop->setEnabled(refusal == SignatureTest::kAlreadyRunning);
        say(SignatureTab, refusal);
        MainWindowLink::showError(this, refusal);
        startKernel();
        return;
    }
    // Only after a successful start are the start flag and position polled; the block count joins
    // when the test asks for it through PollBlockCount.
    setWatched(true, false);
    m_watching = true;
    startKernel();
}

void TFormDataAcquisition::stopPressed()
{
    if (m_test->Retrieving) {
        m_test->AbortRequested = true; // the upload ends before its next packet
        return;
    }
    stopKernel();
    // m_watching is false when this screen has no test of its own running. A successful stop
    // disables Stop; a failed one leaves it enabled for another try.
    if (!m_watching) {
        // no test of this screen's: one left running on the device is ended and waited for
        const bool stopped = SignatureTest::StopRunning();
        m_stop->setEnabled(!stopped);
        say(SignatureTab, stopped ? QStringLiteral("The test running on the device was stopped.")
                                  : QStringLiteral("The test running on the device could not be stopped."));
        startKernel();
        return;
    }
    m_test->WriteStop();
    startKernel();
}

// Does nothing when nothing runs or after teardown. Otherwise it flags all three acquisitions to
// abort, and if a test is being watched it writes the stop with the kernel halted, reporting a
// failed write through DeviceRestore.
void TFormDataAcquisition::stopAction()
{
    if (CanCloseNow || m_tornDown)
        return;
    m_test->AbortRequested = true; // no upload of a stopped test; an upload ends early
    m_dataLogger->AbortRequested = true;
    m_eventLogger->AbortRequested = true;
    if (m_watching) {
        stopKernel();
        if (!m_test->WriteStop())
            DeviceRestore::failed(QStringLiteral("sign_start_flg (the signature test may still run)"),
                                  QStringLiteral("the signature test"));
        startKernel();
    }
}

// RegisterUpdate carries the register in pointer and the read's success in wParam; SaveFile and
// SaveFileAs are consumed here, and every other event goes to QWidget.
bool TFormDataAcquisition::event(QEvent *e)
{
    const int type = static_cast<int>(e->type());
    // Null for events that are not SystemMessages; a RegisterUpdate without one is consumed and
    // ignored.
    auto *m = dynamic_cast<SystemMessage *>(e);
    switch (type) {
    case SystemEvent::RegisterUpdate:
        if (m && !m_tornDown)
            notice(static_cast<TqnRegister *>(m->pointer), m->wParam != 0);
        return true;
    case SystemEvent::SaveFile:
        save();
        return true;
    case SystemEvent::SaveFileAs:
        saveAs();
        return true;
    default:
        break;
    }
    return QWidget::event(e);
}

void TFormDataAcquisition::notice(TqnRegister *reg, bool ok)
{
    // Only the kernel's polls of a running test count, and only on the Signature tab.
    if (!m_watching || m_tabs->currentIndex() != SignatureTab || !reg || reg->PollMode != TqnRegister::kPolled)
        return;
    // A polled register other than the three leaves the result at Continue.
    SignatureTest::Next next = SignatureTest::Next::Continue;
    if (reg == m_position)
        next = m_test->PositionRead(ok, CountRegister::value(m_position));
    else if (reg == m_blockCount)
        next = m_test->BlockCountRead(ok, CountRegister::value(m_blockCount));
    else if (reg == m_startFlag)
        next = m_test->StartFlagRead(ok, CountRegister::value(m_startFlag));
    switch (next) {
    case SignatureTest::Next::Continue:
        break;
    case SignatureTest::Next::PollBlockCount:
        m_blockCount->PollMode = TqnRegister::kPolled;
        break;
    case SignatureTest::Next::Finish:
    case SignatureTest::Next::Ended: {
        // The rest of this kernel cycle skips the three; the end runs after the cycle.
        m_watching = false;
        setWatched(false, false);
        const bool ended = next == SignatureTest::Next::Ended;
        // Runs in this order: the kernel stops, an Ended test is uploaded, and finishTest then
        // restores the screen and restarts the kernel. On Finish, the lost-watch text replaces
        // finishTest's "complete".
        QMetaObject::invokeMethod(this, [this, ended] {
            stopKernel();
            if (ended)
                testEnded();
            finishTest();
            if (!ended)
                say(SignatureTab, SignatureTest::kWatchLost); // not "complete": nothing came
        }, Qt::QueuedConnection);
        break;
    }
    }
}

// An aborted test clears the plot and drops any held signature. Otherwise the held signature is
// dropped before uploading, so a failed upload leaves nothing to save. The upload runs here,
// synchronously, and the QPointer check returns without touching members if the screen was deleted
// during it.
void TFormDataAcquisition::testEnded()
{
    if (m_test->AbortRequested) {
        m_series->clear();
        AcquiredData::setSignature(nullptr);
        enableSaving(kNoFileIndex);
        say(SignatureTab, SignatureTest::kAborting);
        return;
    }
    say(SignatureTab, SignatureTest::kAcquiring);
    AcquiredData::setSignature(nullptr);
    enableSaving(kNoFileIndex);
    QPointer<TFormDataAcquisition> self(this);
    // A null result leaves saving off; only a returned signature is kept and offered for saving.
    std::unique_ptr<TqnSignature> signature = m_test->Upload(settings());
    if (!self)
        return;
    if (signature) {
        AcquiredData::setSignature(std::move(signature));
        enableSaving(kSignatureIndex);
    }
}

void TFormDataAcquisition::finishTest()
{
    // Reports completion unless the test was aborted, then returns the screen to rest with all
    // three registers direct and polling restarted.
    CanCloseNow = true;
    if (!m_test->AbortRequested)
        say(SignatureTab, SignatureTest::kComplete);
    undoLockout();
    setWatched(false, false);
    startKernel();
}

// ---------------------------------------------------------------------------------------------
// Log Data and Event Data

void TFormDataAcquisition::applyLog()
{
    // The write is made with the kernel stopped, and the current date and time go to the device
    // with the rate.
    stopKernel();
    if (!LoggerAcquisition::ApplyDataRate(m_logRate->value(), QDateTime::currentDateTime()))
        say(LogTab, QStringLiteral("The data logger settings could not be written to the device."));
    startKernel();
}

// Locks the screen to the chosen tab, runs the upload synchronously, then restores every control.
// The event tab's own buttons and fields come back exactly as they were, while Apply and the other
// tabs are simply re-enabled and shown.
void TFormDataAcquisition::retrieve(bool events)
{
    LoggerAcquisition *logger = events ? m_eventLogger : m_dataLogger;
    const Tab tab = events ? EventTab : LogTab;
    QGroupBox *group = events ? m_eventSettings : m_logSettings;
    QPushButton *retrieveButton = events ? m_eventRetrieve : m_logRetrieve;
    QPushButton *stopButton = events ? m_eventStop : m_logStop;
    // The date order comes from this tab's own box.
    const bool euro = (events ? m_eventDate : m_logDate)->currentIndex() == 1;
    // the event tab's own controls come back as they were
    QList<QPair<QWidget *, bool>> kept;
    if (events) {
        for (QWidget *w : std::initializer_list<QWidget *>{m_eventOn, m_eventOff, m_eventReset, m_eventRate,
                                                           m_eventPoints, m_eventDate})
            kept.append({w, w->isEnabled()});
    }

    stopKernel();
    MainWindowLink::setBarsEnabled(this, false);
    enableSaving(kNoFileIndex);
    // The other tabs are hidden for the duration of the upload.
    for (int t : {SignatureTab, LogTab, EventTab}) {
        if (t != tab)
            m_tabs->setTabVisible(t, false);
    }
    stopButton->setEnabled(true);
    retrieveButton->setEnabled(false);
    group->setEnabled(false);
    if (events) {
        for (QWidget *w : std::initializer_list<QWidget *>{m_eventOn, m_eventOff, m_eventReset})
            w->setEnabled(false);
    } else {
        m_logApply->setEnabled(false);
    }
    CanCloseNow = false;
    // The held log is dropped first, so after a failed upload Save stays off.
    AcquiredData::setLog(nullptr);
    resetProgress(events ? m_eventProgress : m_logProgress, minutesText(0));

    // Guards against the screen being deleted while Retrieve runs.
    QPointer<TFormDataAcquisition> self(this);
    // the logger's rate to go back to is the device's own, read by the upload itself: a field
    // cannot show every rate (the event rate's field starts at 1, where 0 is "off")
    std::unique_ptr<TqnLog> log = logger->Retrieve(euro);
    if (!self)
        return;
    const LoggerAcquisition::Outcome outcome = logger->LastOutcome();
    // If the rate could not be read, nothing was uploaded. If the rate could not be written back,
    // the message goes to the status line, to DeviceRestore and to an error dialog, because the
    // logger may have been left stopped.
    if (!outcome.rateRead) {
        say(tab, QStringLiteral("The logger's rate could not be read from the device; nothing was retrieved."));
    } else if (!outcome.restored) {
        const QString text = QStringLiteral("%1 could not be set back to %2 after the upload: the logger may be stopped. "
                                            "Set its rate on this tab when the device answers again.")
                                 .arg(logger->RateRegister()).arg(outcome.rate);
        say(tab, text);
        DeviceRestore::failed(QStringLiteral("%1 (was %2)").arg(logger->RateRegister()).arg(outcome.rate),
                              events ? QStringLiteral("the event data upload") : QStringLiteral("the log data upload"));
        MainWindowLink::showError(this, text);
    }

    // Apply is re-enabled after either kind of upload.
    CanCloseNow = true;
    stopButton->setEnabled(false);
    retrieveButton->setEnabled(true);
    group->setEnabled(true);
    m_logApply->setEnabled(true);
    for (const auto &[w, enabled] : kept)
        w->setEnabled(enabled);
    m_tabs->setTabVisible(SignatureTab, true);
    m_tabs->setTabVisible(LogTab, true);
    m_tabs->setTabVisible(EventTab, DeviceCfg && DeviceCfg->Model == kNemorak3);
    MainWindowLink::setBarsEnabled(this, true);
    // The event flag is stored with the log so offerSaving and save() only offer it on the tab of
    // its kind.
    if (log) {
        AcquiredData::setLog(std::move(log));
        AcquiredData::setLogIsEvents(events);
        enableSaving(events ? kEventIndex : kLogIndex);
    }
    startKernel();
}

void TFormDataAcquisition::eventOn()
{
    stopKernel();
    // A failed write is reported on the status line; the controls take the "on" state in either
    // case.
    if (!LoggerAcquisition::EventOn(m_eventRate->value(), m_eventPoints->value(), QDateTime::currentDateTime()))
        say(EventTab, QStringLiteral("The event logger settings could not be written to the device."));
    m_eventOn->setEnabled(false);
    m_eventOff->setEnabled(true);
    m_eventRate->setEnabled(false);
    m_eventPoints->setEnabled(false);
    m_eventDate->setEnabled(false);
    startKernel();
}

void TFormDataAcquisition::eventOff()
{
    stopKernel();
    if (!LoggerAcquisition::EventOff())
        say(EventTab, QStringLiteral("The event logger could not be switched off."));
    startKernel();
    m_eventOff->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{m_eventOn, m_eventReset, m_eventRate, m_eventPoints, m_eventDate})
        w->setEnabled(true);
}

void TFormDataAcquisition::eventSpinChanged() { m_eventOn->setEnabled(false); }

void TFormDataAcquisition::eventReset()
{
    // No is the default button, and only an explicit Yes resets the history.
    QMessageBox box(QMessageBox::Question, kTitle, kResetQuestion, QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("ResetQuestion"));
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes)
        return;
    stopKernel();
    if (!LoggerAcquisition::EventReset())
        say(EventTab, QStringLiteral("The event history could not be reset."));
    // After a reset only On is offered, with the settings held as they are.
    m_eventReset->setEnabled(false);
    m_eventOn->setEnabled(true);
    m_eventRate->setEnabled(false);
    m_eventPoints->setEnabled(false);
    m_eventDate->setEnabled(false);
    startKernel();
}

// ---------------------------------------------------------------------------------------------
// Files

void TFormDataAcquisition::enableSaving(int filterIndex)
{
    // kNoFileIndex turns off both Save and Save As; any other index turns them on and preselects
    // that filter.
    const bool on = filterIndex != kNoFileIndex;
    MainWindowLink::setActionEnabled(this, QStringLiteral("ActionFileSave"), on);
    MainWindowLink::setActionEnabled(this, QStringLiteral("ActionFileSaveAs"), on);
    MainWindowLink::setSaveAsFilterIndex(this, filterIndex);
}

void TFormDataAcquisition::offerSaving()
{
    // Saving is offered only when the held data matches the tab: a signature on Signature, a data
    // log on Log, an event log on Event.
    switch (m_tabs->currentIndex()) {
    case SignatureTab:
        if (AcquiredData::signature())
            enableSaving(kSignatureIndex);
        break;
    case LogTab:
        if (AcquiredData::log() && !AcquiredData::logIsEvents())
            enableSaving(kLogIndex);
        break;
    case EventTab:
        if (AcquiredData::log() && AcquiredData::logIsEvents())
            enableSaving(kEventIndex);
        break;
    default:
        break;
    }
}

QString TFormDataAcquisition::deviceFolderName() const
{
    // The device's folder as the connection made it: named by the tag made safe as a path
    // component, whatever the tag holds.
    return DeviceCfg ? DeviceCfg->TagFileName : QString();
}

// On success the saved path is shown and, when settings exist, the file is recorded in the history
// as a signature, event log or data log according to the tab.
void TFormDataAcquisition::saveDone(bool ok, const QString &name, const QString &error)
{
    const Tab tab = static_cast<Tab>(m_tabs->currentIndex());
    if (ok)
        say(tab, QStringLiteral("Saved to %1").arg(QDir::toNativeSeparators(name)));
    if (ok && Pellorin)
        HistoryRecorder::postFile(QString::fromLatin1(tab == SignatureTab ? HistoryEvent::kSignature : tab == EventTab ? HistoryEvent::kEventLog : HistoryEvent::kDataLog), name, *Pellorin);
    else
        say(tab, error.trimmed());
}

// Builds a default name from the user folder, the device folder name (or the data's own tag when
// that is empty) and the current time, creates the folder, and writes the data held for the
// current tab.
void TFormDataAcquisition::save()
{
    if (!Pellorin)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const int tab = m_tabs->currentIndex();
    TqnSignature *signature = AcquiredData::signature();
    TqnLog *log = AcquiredData::log();
    QString name;
    bool ok = false;
    QString error;
    if (tab == SignatureTab && signature) {
        const QString tag = deviceFolderName().isEmpty() ? signature->Tag() : deviceFolderName();
        name = TqnSignature::DefaultFileName(Pellorin->UserFolder, tag, u'/', now);
        QDir().mkpath(QFileInfo(name).path());
        ok = signature->SaveToFile(name);
        error = signature->lastError();
    } else if (log && (tab == LogTab || tab == EventTab) && (tab == EventTab) == AcquiredData::logIsEvents()) {
        const QString tag = deviceFolderName().isEmpty() ? log->Tag() : deviceFolderName();
        const bool events = tab == EventTab;
        name = events ? TqnLog::DefaultEventFileName(Pellorin->UserFolder, tag, u'/', now)
                      : TqnLog::DefaultFileName(Pellorin->UserFolder, tag, u'/', now);
        QDir().mkpath(QFileInfo(name).path());
        ok = log->SaveToFile(name, events ? QStringLiteral(".evt") : QStringLiteral(".lgr"));
        error = log->lastError();
    } else {
        return;
    }
    // On success the name reported is the one the data object holds after writing; on failure, the
    // name that was tried.
    saveDone(ok, ok ? (tab == SignatureTab ? signature->FileName : log->FileName) : name, error);
}

// Writes to the name the main window's Save As dialog left in Pellorin->FileName; with no name,
// nothing happens. The wait cursor is restored on every path out.
void TFormDataAcquisition::saveAs()
{
    if (!Pellorin || Pellorin->FileName.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString name = Pellorin->FileName;
    const int tab = m_tabs->currentIndex();
    bool ok = false;
    QString error;
    QString written;
    if (tab == SignatureTab && AcquiredData::signature()) {
        TqnSignature *signature = AcquiredData::signature();
        ok = signature->SaveToFile(name);
        error = signature->lastError();
        written = signature->FileName;
    } else if ((tab == LogTab || tab == EventTab) && AcquiredData::log()) {
        TqnLog *log = AcquiredData::log();
        ok = log->SaveToFile(name, tab == EventTab ? QStringLiteral(".evt") : QStringLiteral(".lgr"));
        error = log->lastError();
        written = log->FileName;
    } else {
        QApplication::restoreOverrideCursor();
        return;
    }
    QApplication::restoreOverrideCursor();
    saveDone(ok, ok ? written : name, error);
}
