// SPDX-License-Identifier: GPL-2.0-or-later
// Help topics: HTML pages in the help folder, one per context number ("<number>.html"), with
// "index.html" as contents and index (context 0).
//
// `known()` is the one list of the context numbers the programs use: screens, groups, wizards and
// status labels take their numbers from here, and a test checks that each has its topic file.
// A new context number is added to the table in HelpTopics.cpp together with its topic.
#pragma once

#include <QList>
#include <QString>

namespace HelpTopics {
constexpr int kIndex = 0;
constexpr int kMainWindow = 10;
constexpr int kLogIn = 110;
constexpr int kUserAccounts = 120;
constexpr int kProperties = 130;
constexpr int kSerialPorts = 140;
constexpr int kNetwork = 150;
constexpr int kConnection = 170;
constexpr int kApplicationLog = 180;
constexpr int kDiagnostics = 200;
constexpr int kGettingStarted = 210;
constexpr int kTroubleshooting = 220;
constexpr int kFrictionGraph = 570;
constexpr int kProcessGraph = 590;
constexpr int kValveGraph = 600;

// Calibration wizards.
constexpr int kAnalogOutput1Wizard = 20;
constexpr int kAnalogOutput2Wizard = 30;
constexpr int kAnalogInput1Wizard = 50;
constexpr int kAnalogInput2Wizard = 60;
constexpr int kActuatorWizard = 70;
constexpr int kPositionWizard = 80;
constexpr int kPressureWizard = 90;
constexpr int kTemperatureWizard = 100;
constexpr int kQuickCalSupplyPressure = 1670;

// Configuration items and their groups.
constexpr int kAnalogOutput1 = 160;
constexpr int kRegisterToOutput = 250;
constexpr int kAnalogOutput2 = 260;
constexpr int kAnalogInput1 = 270;
constexpr int kCommandLoss = 280;
constexpr int kAnalogInput2 = 290;
constexpr int kFlowPointerTemperature = 310;
constexpr int kFlowPointerUpstream = 320;
constexpr int kFlowPointerDownstream = 330;
constexpr int kFlowPointerPressureDrop = 340;
constexpr int kFlowPointerMolecularWeight = 350;
constexpr int kFlowPointerSpecificGravity = 360;
constexpr int kFlowPointerLiquidScaler = 370;
constexpr int kFlowPointerGasScaler = 380;
constexpr int kAirAction = 390;
constexpr int kLowAir = 400;
constexpr int kStrokeLimits = 410;
constexpr int kUnitsOfMeasure = 440;
constexpr int kUnitProcessPressure = 450;
constexpr int kUnitLiquidFlow = 460;
constexpr int kUnitGasFlow = 470;
constexpr int kUnitTemperature = 480;
constexpr int kUnitActuatorPressure = 490;
constexpr int kTagName = 500;
constexpr int kRs485Access = 520;
constexpr int kSystemClock = 530;
constexpr int kDiscreteOutput2 = 540;
constexpr int kIntegerScalers = 780;
constexpr int kVirtualRegisters = 800;
constexpr int kEditRegisters = 840;
constexpr int kFaceplateLcd = 900;
constexpr int kAlarmConfiguration = 1500; // also the travel settings
constexpr int kSystemInformation = 1510;
constexpr int kModeSource = 1540;
constexpr int kRemoteSettings = 1560;
constexpr int kProcessVariable = 1580;
constexpr int kCharacterizationStatus = 1680;
constexpr int kCharacterizationCurve = 1690;
constexpr int kValveGeometry = 1700;
constexpr int kFlowScalers = 1710;
constexpr int kFlowTotalizer = 1720;
constexpr int kPositionCutoff = 1730;
constexpr int kStrokeRateLimits = 1750;

// Status labels of the health screen.
constexpr int kTravelAlert = 1170;
constexpr int kTravelAccumulator = 1200;
constexpr int kCycleCount = 1230;
constexpr int kSensorUpstream = 1300;
constexpr int kSensorDownstream = 1310;
constexpr int kSensorPort1 = 1320;
constexpr int kSensorPort2 = 1330;
constexpr int kSensorThermocouple = 1340;
constexpr int kSensorAmbient = 1350;
constexpr int kSensorPosition = 1360;
constexpr int kWatchDog = 1380;
constexpr int kSramReadWrite = 1390;
constexpr int kEpromChecksum = 1400;
constexpr int kNvramReadWrite = 1410;
constexpr int kThermocoupleInput = 1420;
constexpr int kAdConverter = 1430;
constexpr int kIllegalPointer = 1470;
constexpr int kNvramChecksum = 1480;
constexpr int kDivideByZero = 1490;

// Screens of the main window without a number of their own: before these numbers, F1 there fell
// back to the main window's topic.
constexpr int kDeviceHealth = 1900;       // Check Health
constexpr int kCalibrationScreen = 1910;  // Calibrate: the list of calibrations ("calibration.html")
constexpr int kMonitor = 1920;            // Monitor Operation and its detail views
constexpr int kTunePid = 1930;            // Tune PID Loop and its recorder options
constexpr int kTunePositioner = 1940;     // Tune Positioner
constexpr int kDataAcquisition = 1950;    // Data Acquisition
constexpr int kConfigurationFiles = 1960; // Configure: the item list ("configuration.html")
constexpr int kDownloadConfiguration = 1970;
constexpr int kApplyConfiguration = 1980;
constexpr int kCompareFiles = 1990;
constexpr int kFluidTable = 2000;
constexpr int kSelectReport = 2010;       // Files / Print

struct Topic
{
    int context;
    const char *title;
};

/// Every context number the programs use, with the title of its topic, in ascending order.
const QList<Topic> &known();
/// Title of a known context's topic; empty for an unknown one.
QString title(int context);

/// File name of a context's topic: "<number>.html", "index.html" for the contents, and the
/// earlier names of the two topics that the other pages link by name ("calibration.html",
/// "configuration.html").
QString fileName(int context);
/// True when `helpFolder` holds the context's own topic.
bool hasTopic(const QString &helpFolder, int context);
/// Path of the context's topic in `helpFolder`; the index when the topic does not exist; empty
/// when neither exists.
QString topicPath(const QString &helpFolder, int context);
} // namespace HelpTopics
