// SPDX-License-Identifier: GPL-2.0-or-later
// The system's own messages between screens, register objects and the kernel queue.
//
// Each message is a QEvent whose type is the message number (0x806D ... 0x80C8, inside Qt's user
// event range). Posted messages go through QCoreApplication::postEvent, sent ones through sendEvent.
// A message carries up to two integer parameters and a text (a screen, view or register name).
#pragma once

#include <QEvent>
#include <QString>
#include <QVariant>

namespace SystemEvent {
// network commands, main window -> network screen (sent)
constexpr int NewPort = 0x806D;
constexpr int RemovePort = 0x806E;
constexpr int AddDevice = 0x806F;
constexpr int DeleteDevice = 0x8070;
constexpr int VerifyDevice = 0x8071;
constexpr int SearchDevices = 0x8072;
constexpr int InstallDevice = 0x8073;
// main window -> connection screen (sent)
constexpr int ConnectDevice = 0x8075;
// main window and apply screen -> main window
constexpr int OpenFileScreen = 0x807E;
// main window -> configuration files screen
constexpr int ShowConfigItem = 0x807F;
// main window -> the shown file screen; item screens' Apply -> configuration files screen
constexpr int SaveFile = 0x8080;
constexpr int SaveFileAs = 0x8081;
constexpr int PrintFile = 0x8082;
// main window -> monitor screen
constexpr int ShowMonitorView = 0x8083;
// apply screen -> itself
constexpr int ApplyStep = 0x8085;
// item screens -> configuration files screen (index; list 0 standard, 1 advanced)
constexpr int ItemChanged = 0x8086;
// health status reader -> main window
constexpr int AlarmRaised = 0x8088;
constexpr int AlarmCleared = 0x8089;
// download screen -> main window
constexpr int ConfigurationRetrieved = 0x808A;
// analysis program's view and print messages span 0x808C ... 0x80A5
constexpr int AnalysisFirst = 0x808C;
constexpr int AnalysisLast = 0x80A5;
// main window -> calibration screen
constexpr int ShowCalibrationWizard = 0x80A0;
// device screens -> main window
constexpr int CloseDeviceScreen = 0x80A1;
constexpr int DeviceScreenReady = 0x80A3;
// user accounts screen -> main window
constexpr int CloseUserAccounts = 0x80A4;
// tag name screen -> main window
constexpr int TagNameChanged = 0x80A6;
// configuration files screen -> itself when shown (index)
constexpr int RestoreAdvancedMark = 0x80A7;
constexpr int RestoreStandardMark = 0x80A8;
// process-transducer chooser -> calibration screen
constexpr int TransducerP1 = 0x80A9;
constexpr int TransducerP2 = 0x80AA;
constexpr int TransducerBoth = 0x80AB;
// register objects, screens, the queue itself -> kernel queue
constexpr int KernelRequest = 0x80C7;
// register objects -> their owner (sent)
constexpr int RegisterUpdate = 0x80C8;
} // namespace SystemEvent

/// Parameters of the kernel request message (first parameter).
namespace KernelRequestKind {
constexpr int Run = 0;
constexpr int Rest = 1;
constexpr int Add = 2;
constexpr int Remove = 3;
constexpr int Stop = 4;
} // namespace KernelRequestKind

/// One of the system's messages. `wParam`/`lParam` keep the two parameters a message carries;
/// `text` carries a name (screen, view, wizard, register); `pointer` an object the message refers to.
class SystemMessage : public QEvent
{
public:
    SystemMessage(int id, qintptr wParam = 0, qintptr lParam = 0, const QString &text = {},
                  void *pointer = nullptr)
        : QEvent(static_cast<QEvent::Type>(id)), wParam(wParam), lParam(lParam), text(text),
          pointer(pointer)
    {
    }

    int id() const { return static_cast<int>(type()); }

    qintptr wParam;
    qintptr lParam;
    QString text;
    void *pointer;
    /// Set by a receiver of a sent message that wants to answer (the message's result).
    qintptr result = 0;
};
