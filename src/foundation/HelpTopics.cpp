// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/HelpTopics.h"

#include <QFileInfo>

#include <algorithm>

const QList<HelpTopics::Topic> &HelpTopics::known()
{
    static const QList<Topic> topics = [] {
        QList<Topic> list{
            {kIndex, "Contents"},
            {kMainWindow, "The main window"},
            {kAnalogOutput1Wizard, "Calibrating analog output 1"},
            {kAnalogOutput2Wizard, "Calibrating analog output 2"},
            {kAnalogInput1Wizard, "Calibrating analog input 1"},
            {kAnalogInput2Wizard, "Calibrating analog input 2"},
            {kActuatorWizard, "Calibrating the actuator pressure sensors"},
            {kPositionWizard, "Calibrating the position sensor and the stroke"},
            {kPressureWizard, "Calibrating the process pressure sensors"},
            {kTemperatureWizard, "Calibrating the temperature input"},
            {kLogIn, "Logging in and out"},
            {kUserAccounts, "Managing user accounts"},
            {kProperties, "Properties: refresh rate and fluid table"},
            {kSerialPorts, "Properties: serial ports"},
            {kNetwork, "The network: ports and devices"},
            {kAnalogOutput1, "Analog output 1"},
            {kConnection, "Connecting to a device"},
            {kApplicationLog, "The operations log"},
            {kDiagnostics, "Analysing signatures and logs"},
            {kGettingStarted, "Getting started"},
            {kTroubleshooting, "Troubleshooting"},
            {kRegisterToOutput, "Register to output"},
            {kAnalogOutput2, "Analog output 2"},
            {kAnalogInput1, "Analog input 1 (setpoint)"},
            {kCommandLoss, "Command loss"},
            {kAnalogInput2, "Analog input 2 (AUX IN) and the flow calculation inputs"},
            {kFlowPointerTemperature, "Flow calculation input: temperature"},
            {kFlowPointerUpstream, "Flow calculation input: upstream pressure"},
            {kFlowPointerDownstream, "Flow calculation input: downstream pressure"},
            {kFlowPointerPressureDrop, "Flow calculation input: pressure drop"},
            {kFlowPointerMolecularWeight, "Flow calculation input: molecular weight"},
            {kFlowPointerSpecificGravity, "Flow calculation input: specific gravity"},
            {kFlowPointerLiquidScaler, "Flow calculation input: liquid scaler"},
            {kFlowPointerGasScaler, "Flow calculation input: gas scaler"},
            {kAirAction, "Air action"},
            {kLowAir, "Low air"},
            {kStrokeLimits, "Stroke limits"},
            {kUnitsOfMeasure, "Units of measure"},
            {kUnitProcessPressure, "Process pressure unit"},
            {kUnitLiquidFlow, "Liquid flow unit"},
            {kUnitGasFlow, "Gas flow unit"},
            {kUnitTemperature, "Temperature unit"},
            {kUnitActuatorPressure, "Actuator pressure unit"},
            {kTagName, "Tag name"},
            {kRs485Access, "RS485 access"},
            {kSystemClock, "System clock"},
            {kDiscreteOutput2, "Discrete output two (pulse output)"},
            {kFrictionGraph, "Friction graphs"},
            {kProcessGraph, "Process graphs"},
            {kValveGraph, "Valve baseline graphs"},
            {kIntegerScalers, "Integer scalers"},
            {kVirtualRegisters, "Virtual registers"},
            {kEditRegisters, "Editing registers"},
            {kFaceplateLcd, "Faceplate LCD"},
            {kTravelAlert, "Travel alert"},
            {kTravelAccumulator, "Travel accumulator alert"},
            {kCycleCount, "Cycle count alert"},
            {kSensorUpstream, "Sensor fault: upstream pressure"},
            {kSensorDownstream, "Sensor fault: downstream pressure"},
            {kSensorPort1, "Sensor fault: port 1 pressure"},
            {kSensorPort2, "Sensor fault: port 2 pressure"},
            {kSensorThermocouple, "Sensor fault: thermocouple"},
            {kSensorAmbient, "Sensor fault: ambient temperature"},
            {kSensorPosition, "Sensor fault: position"},
            {kWatchDog, "Electronics fault: watch dog"},
            {kSramReadWrite, "Electronics fault: SRAM read/write"},
            {kEpromChecksum, "Electronics fault: EPROM checksum"},
            {kNvramReadWrite, "Electronics fault: NVRAM read/write"},
            {kThermocoupleInput, "Electronics fault: thermocouple input"},
            {kAdConverter, "Electronics fault: A/D converter"},
            {kIllegalPointer, "Electronics fault: illegal pointer"},
            {kNvramChecksum, "Electronics fault: NVRAM checksum"},
            {kDivideByZero, "Electronics fault: divide by zero"},
            {kAlarmConfiguration, "Alarm configuration and travel settings"},
            {kSystemInformation, "System information"},
            {kModeSource, "Mode source"},
            {kRemoteSettings, "Remote settings"},
            {kProcessVariable, "Process variable"},
            {kQuickCalSupplyPressure, "Quick calibration: supply pressure"},
            {kCharacterizationStatus, "Characterization: status"},
            {kCharacterizationCurve, "Characterization: custom curve"},
            {kValveGeometry, "Valve geometry"},
            {kFlowScalers, "Flow scalers"},
            {kFlowTotalizer, "Flow totalizer"},
            {kPositionCutoff, "Position cutoff"},
            {kStrokeRateLimits, "Stroke rate limits"},
            {kDeviceHealth, "Check Health: the health indicators"},
            {kCalibrationScreen, "The calibration screen"},
            {kMonitor, "Monitor Operation"},
            {kTunePid, "Tune PID Loop"},
            {kTunePositioner, "Tune Positioner"},
            {kDataAcquisition, "Data Acquisition: signatures and logger data"},
            {kConfigurationFiles, "Working with the configuration screens"},
            {kDownloadConfiguration, "Retrieving the configuration from the device"},
            {kApplyConfiguration, "Applying a configuration to the device"},
            {kCompareFiles, "Comparing configuration files"},
            {kFluidTable, "Editing a fluid table"},
            {kSelectReport, "Printing a configuration report"},
        };
        std::sort(list.begin(), list.end(), [](const Topic &a, const Topic &b) { return a.context < b.context; });
        return list;
    }();
    return topics;
}

QString HelpTopics::title(int context)
{
    for (const Topic &t : known()) {
        if (t.context == context)
            return QString::fromUtf8(t.title);
    }
    return {};
}

QString HelpTopics::fileName(int context)
{
    switch (context) {
    case kIndex:
        return QStringLiteral("index.html");
    case kCalibrationScreen:
        return QStringLiteral("calibration.html");
    case kConfigurationFiles:
        return QStringLiteral("configuration.html");
    default:
        return QString::number(context) + QStringLiteral(".html");
    }
}

bool HelpTopics::hasTopic(const QString &helpFolder, int context)
{
    return QFileInfo::exists(helpFolder + fileName(context));
}

QString HelpTopics::topicPath(const QString &helpFolder, int context)
{
    if (hasTopic(helpFolder, context))
        return helpFolder + fileName(context);
    const QString index = helpFolder + fileName(kIndex);
    return QFileInfo::exists(index) ? index : QString();
}
