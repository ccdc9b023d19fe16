// SPDX-License-Identifier: GPL-2.0-or-later
#include "HelpShots.h"

#include "acquisition/AcquisitionScreens.h"
#include "app/AppScreens.h"
#include "app/FeatureBar.h"
#include "app/TFormLogin.h"
#include "app/TFormMain.h"
#include "app/UserPrompt.h"
#include "calibration/CalibrationScreens.h"
#include "app/core/AppGlobals.h"
#include "app/core/TqnSecurity.h"
#include "diagnostics/DiagnosticsScreens.h"
#include "diagnostics/TFormSignatureAnalysis.h"
#include "editors/EditorScreens.h"
#include "fluids/FluidScreens.h"
#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "foundation/TqnSignature.h"
#include "foundation/widgets/TFormNotification.h"
#include "monitor/MonitorScreens.h"
#include "network/widgets/NetworkScreens.h"
#include "network/widgets/TFormConnection.h"
#include "simulator/RegisterMemory.h"
#include "simulator/SimDevice.h"
#include "simulator/SimSetup.h"
#include "simulator/ValveModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
const QString kTag = QStringLiteral("FV-101");
const QSize kWindowSize(1024, 720);

QWidget *topLevelOf(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits(className))
            return w;
    }
    return nullptr;
}
} // namespace

// The pictures, in the order they are taken. A new screen is one more line here; its topic then
// shows it as <img src="screens/<name>.png">.
const QList<HelpShots::Shot> &HelpShots::configuratorShots()
{
    static const QList<Shot> shots{
        {"FormLogin", [](HelpShots &s) { s.m_main->logIn(); return s.mainWindow(); }},
        {"FormMain", [](HelpShots &s) { return s.logIn() ? s.mainWindow() : nullptr; }},
        {"FormNetwork", [](HelpShots &s) {
             s.m_main->featureBar()->setCurrentPage(TFormMain::PageNetwork);
             if (auto *tree = s.m_main->shownScreen()->findChild<QTreeWidget *>())
                 tree->expandAll();
             return s.mainWindow();
         }},
        {"FormConnection", [](HelpShots &s) -> QWidget * {
             s.m_main->featureBar()->setCurrentPage(TFormMain::PageFieldDevice);
             auto *screen = qobject_cast<TFormConnection *>(s.m_main->shownScreen());
             if (!screen)
                 return nullptr;
             screen->tree()->expandAll();
             if (QTreeWidgetItem *node = screen->findNode(kTag))
                 screen->clickNode(node);
             QAction *connect = s.m_main->action(QStringLiteral("ActionConnect"));
             if (connect->isEnabled())
                 connect->trigger();
             if (!waitFor([&s] { return s.m_main->connectionLabel()->text().startsWith(QStringLiteral("ONLINE")); }, 15000))
                 return nullptr;
             return s.mainWindow();
         }},
        {"FormDeviceHealth", [](HelpShots &s) { return s.showDeviceScreen("ActionCheckHealth", "FormDeviceHealth"); }},
        {"FormCalibration", [](HelpShots &s) { return s.showDeviceScreen("ActionCalibrate", "FormCalibration"); }},
        {"FormDataAcquisition", [](HelpShots &s) { return s.showDeviceScreen("ActionAquireData", "FormDataAcquisition"); }},
        {"FormUsers", [](HelpShots &s) {
             s.m_main->action(QStringLiteral("ActionUserSettings"))->trigger();
             return s.mainWindow();
         }},
        {"FormNotification", [](HelpShots &s) {
             s.m_main->action(QStringLiteral("ActionAppLog"))->trigger();
             QWidget *log = topLevelOf("TFormNotification");
             if (log)
                 log->resize(760, 420);
             return log;
         }},
        {"FormProperties", [](HelpShots &s) {
             s.m_main->action(QStringLiteral("ActionProperties"))->trigger();
             return s.m_main->propertiesWindow();
         }},
    };
    return shots;
}

const QList<HelpShots::Shot> &HelpShots::analysisShots()
{
    static const QList<Shot> shots{
        {"FormSignatureAnalysis", [](HelpShots &s) { return s.m_analysis; }},
        {"FormValveBaseline", [](HelpShots &s) -> QWidget * {
             auto *analysis = static_cast<TFormSignatureAnalysis *>(s.m_analysis);
             if (!analysis->openFiles({s.m_signature}))
                 return nullptr;
             waitFor([analysis] { return analysis->graphScreen() != nullptr; }, 10000);
             return analysis;
         }},
    };
    return shots;
}

HelpShots::HelpShots(const QString &dataFolder, const QString &outFolder, const QString &programFolder)
    : m_data(dataFolder), m_out(outFolder), m_programs(programFolder)
{
}

HelpShots::~HelpShots()
{
    m_main.reset();
    delete m_analysis;
    if (m_sim.state() != QProcess::NotRunning) {
        m_sim.terminate();
        if (!m_sim.waitForFinished(5000))
            m_sim.kill();
        m_sim.waitForFinished(5000);
    }
}

bool HelpShots::run()
{
    if (!QDir().mkpath(m_out)) {
        m_errors << QStringLiteral("cannot create %1").arg(m_out);
        return false;
    }
    // Pictures of an earlier run go first, so a screen that fails now leaves no stale picture.
    const QDir out(m_out);
    for (const QString &old : out.entryList({QStringLiteral("*.png")}, QDir::Files))
        QFile::remove(out.filePath(old));
    if (!prepareTree() || !startSimulator() || !installSimulatedValve())
        return false;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(m_bin);
    // No dialog may wait for a user that is not there, and log-ins need no slow hashing here.
    TqnSecurity::setHashCost(TqnSecurity::HashCost::Minimum);
    UserPrompt::setBeepHandler([] {});
    UserPrompt::setHandler([](UserPrompt::Kind, const QString &, const QString &) { return false; });
    RegisterAppScreens();
    RegisterNetworkScreens();
    RegisterMonitorScreens();
    RegisterEditorScreens();
    RegisterFluidScreens();
    RegisterCalibrationScreens();
    RegisterAcquisitionScreens();
    m_main = std::make_unique<TFormMain>();
    m_main->resize(kWindowSize);
    m_main->show();
    if (!QTest::qWaitForWindowExposed(m_main.get()))
        m_errors << QStringLiteral("the main window was not shown");
    for (const Shot &shot : configuratorShots())
        take(shot);
    if (m_main->action(QStringLiteral("ActionDisconnect"))->isEnabled())
        m_main->action(QStringLiteral("ActionDisconnect"))->trigger();
    m_main.reset();

    m_signature = m_tree.path() + QStringLiteral("/User/") + kTag + QStringLiteral("/ramp.ana");
    if (!writeSignature(m_signature)) {
        m_errors << QStringLiteral("cannot write the signature %1").arg(m_signature);
    } else {
        RegisterDiagnosticsScreens();
        m_analysis = new TFormSignatureAnalysis;
        m_analysis->resize(kWindowSize);
        m_analysis->show();
        if (!QTest::qWaitForWindowExposed(m_analysis))
            m_errors << QStringLiteral("the analysis window was not shown");
        for (const Shot &shot : analysisShots())
            take(shot);
    }
    UserPrompt::setHandler({});
    UserPrompt::setBeepHandler({});
    QDir::setCurrent(previous);
    return m_errors.isEmpty();
}

void HelpShots::take(const Shot &shot)
{
    QWidget *w = shot.show(*this);
    if (!w) {
        m_errors << QStringLiteral("%1: the screen did not open").arg(QLatin1String(shot.name));
        return;
    }
    // Let layouts, charts and the status strip settle before the picture.
    QTest::qWait(150);
    const QString path = m_out + u'/' + QLatin1String(shot.name) + QStringLiteral(".png");
    const QPixmap picture = w->grab();
    if (picture.isNull() || !picture.save(path))
        m_errors << QStringLiteral("%1: cannot save %2").arg(QLatin1String(shot.name), path);
}

QWidget *HelpShots::mainWindow() const { return m_main.get(); }

QWidget *HelpShots::showDeviceScreen(const char *action, const char *screen)
{
    QAction *command = m_main->action(QLatin1String(action));
    if (!command->isEnabled())
        return nullptr;
    command->trigger();
    const QString name = QLatin1String(screen);
    if (!waitFor([this, &name] { return m_main->shownScreenName() == name; }, 10000))
        return nullptr;
    // Polled values arrive within a few cycles of the kernel queue.
    QTest::qWait(1500);
    return mainWindow();
}

bool HelpShots::logIn()
{
    m_main->logIn();
    auto *login = qobject_cast<TFormLogin *>(m_main->shownScreen());
    if (!login)
        return false;
    login->userNameBox()->setCurrentIndex(login->userNameBox()->findText(QStringLiteral("Administrator")));
    login->passwordBox()->setText(Pellorin->setting(QStringLiteral("AdministratorDefaultPassword")));
    QTest::mouseClick(login->okButton(), Qt::LeftButton);
    return Security && Security->CurrentUser == QStringLiteral("Administrator");
}

bool HelpShots::prepareTree()
{
    if (!m_tree.isValid()) {
        m_errors << QStringLiteral("no temporary folder");
        return false;
    }
    QDirIterator it(m_data, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir source(m_data);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = m_tree.path() + u'/' + source.relativeFilePath(from);
        const bool ok = it.fileInfo().isDir() ? QDir().mkpath(to) : QFile::copy(from, to);
        if (!ok) {
            m_errors << QStringLiteral("cannot copy %1").arg(from);
            return false;
        }
    }
    m_bin = m_tree.path() + QStringLiteral("/Bin");
    return true;
}

bool HelpShots::startSimulator()
{
    m_sim.setWorkingDirectory(m_bin);
    m_sim.setProcessChannelMode(QProcess::SeparateChannels);
    m_sim.start(m_programs + QStringLiteral("/nemorak-sim"),
                {QStringLiteral("--model"), QStringLiteral("Nemorak 3"), QStringLiteral("--tag"), kTag});
    QDeadlineTimer deadline(15000);
    QByteArray output;
    while (!deadline.hasExpired()) {
        if (!m_sim.waitForReadyRead(200) && m_sim.state() == QProcess::NotRunning)
            break;
        output += m_sim.readAllStandardOutput();
        for (const QByteArray &line : output.split('\n')) {
            if (line.startsWith("PTY "))
                m_pty = QString::fromLocal8Bit(line.mid(4).trimmed());
        }
        if (!m_pty.isEmpty() && output.contains("READY"))
            return true;
    }
    m_errors << QStringLiteral("the simulator did not start: %1")
                    .arg(QString::fromLocal8Bit(m_sim.readAllStandardError()).trimmed());
    return false;
}

bool HelpShots::installSimulatedValve()
{
    bool ok = false;
    const QString output = runTool(m_programs + QStringLiteral("/pellorin-cli"),
                                   {QStringLiteral("network-demo"), QStringLiteral("--device"), m_pty,
                                    QStringLiteral("--port"), QStringLiteral("1"), QStringLiteral("--install")},
                                   m_bin, &ok);
    if (!ok)
        m_errors << QStringLiteral("the simulated valve could not be installed: %1").arg(output);
    return ok;
}

// A ramp test recorded from the simulated valve's own process model: the setpoint moves from 0
// to 100 % and back in manual mode while the position and the pressures are sampled.
bool HelpShots::writeSignature(const QString &path)
{
    SimDevice device;
    SimDeviceSpec spec;
    spec.tag = kTag;
    spec.version = SimSetup::defaultVersion(spec.model, m_tree.path() + QStringLiteral("/Definitions/"),
                                            TqnPellorin(m_bin).SupportedVersions);
    QString error;
    if (!device.load(m_tree.path() + QStringLiteral("/Definitions/"),
                     m_tree.path() + QStringLiteral("/Templates/Standard/"), spec, &error)) {
        m_errors << error;
        return false;
    }
    RegisterMemory &memory = device.memory();
    memory.setNumber(QStringLiteral("MODE_BASE"), 1);
    memory.setNumber(QStringLiteral("MODE_CMD_SRC"), 1);
    ValveModel &valve = device.process();
    valve.setNoise(0.3);
    valve.reset();
    TqnSignature signature;
    signature.SetDescription(TqnSignature::TypeDescription(false, false, false));
    signature.SetTag(kTag);
    signature.SetValveData(TqnSignature::kActSizeSlot, QStringLiteral("1.0"));
    signature.SetUnitText(TqnSignature::ufActuatorPressure, QStringLiteral("psi"));
    constexpr int kSamples = 241;
    constexpr double kStep = 0.5; // seconds
    for (int i = 0; i < kSamples; ++i) {
        const double setpoint = i <= kSamples / 2 ? 100.0 * i / (kSamples / 2) : 100.0 * (kSamples - 1 - i) / (kSamples / 2);
        memory.setNumber(QStringLiteral("NORM_DIG_CMD"), (setpoint + 12.5) * 80.0);
        valve.step(kStep);
        TSignaturePoint &p = signature.AddPoint();
        const auto value = [&memory](const char *name) { return static_cast<float>(memory.number(QLatin1String(name))); };
        p.Values[TSignaturePoint::Time] = static_cast<float>(i * kStep);
        p.Values[TSignaturePoint::Cmd] = static_cast<float>(setpoint);
        p.Values[TSignaturePoint::Pos] = value("eng_posn");
        p.Values[TSignaturePoint::Port1] = value("Ptop_user");
        p.Values[TSignaturePoint::Port2] = value("Pbot_user");
        p.Values[TSignaturePoint::P1] = value("P1_isa");
        p.Values[TSignaturePoint::P2] = value("P2_isa");
        p.Values[TSignaturePoint::Temp] = value("eng_Tpro");
        p.Values[TSignaturePoint::FlowQ] = value("flow_q");
        p.Values[TSignaturePoint::Balance] = (p.Values[TSignaturePoint::Port1] + p.Values[TSignaturePoint::Port2]) / 2;
        p.Values[TSignaturePoint::Thrust] = p.Values[TSignaturePoint::Port1] - p.Values[TSignaturePoint::Port2];
    }
    return QDir().mkpath(QFileInfo(path).path()) && signature.SaveToFile(path);
}

bool HelpShots::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

QString HelpShots::runTool(const QString &program, const QStringList &arguments, const QString &folder, bool *ok)
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    *ok = tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (tool.state() != QProcess::NotRunning) {
        tool.kill();
        tool.waitForFinished(5000);
    }
    return QString::fromLocal8Bit(tool.readAll()).trimmed();
}
