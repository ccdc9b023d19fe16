// SPDX-License-Identifier: GPL-2.0-or-later
// The messages between the analysis program's screens (SystemMessage events, see
// foundation/SystemEvents.h). "Posted" messages go through QCoreApplication::postEvent,
// "dispatched" ones through sendEvent (delivered at once to the target screen).
//
// Flow of one analysis:
//   1. Tree click: the main window creates the selection screen in its browser panel (the
//      signature file wizard, or the log browser) and dispatches the mode message to the wizard
//      (ValveMode, FrictionMode or ProcessMode), which sets up its file slots.
//   2. The user picks files. Proceed loads them into AnalysisFiles::shared() (signature slots
//      1-4 or the log), posts SelectionProceeded (main window: enable Back and Print), hides
//      the browser panel and posts the show message of its graph type.
//   3. The main window frees its graph screen, creates the requested one by name in the graph
//      area (ShowValve* -> "FormValveBaseline" with Valve*, Friction* -> "FormFriction",
//      Process* -> "FormProcessBaseline", ShowDataLog/ShowEventLog -> "FormLogGraph"; the last
//      four keep their id), dispatches the message to it (wParam passed on) and shows it.
//   4. The graph screen takes the file objects it needs from AnalysisFiles, draws once and frees
//      them. A double-click on one of its charts posts ToggleFloat to the main window; Print
//      posts PrintGraphs to it.
// Cancel in a selection screen posts CloseSelection (close it, hide the browser panel).
#pragma once

#include "foundation/SystemEvents.h"

namespace AnalysisMessage {
constexpr int ToggleFloat = 0x808C;        ///< graph screen -> main window (posted)
constexpr int CloseSelection = 0x808D;     ///< wizard / log browser Cancel -> main window (posted)
constexpr int ValveMode = 0x808E;          ///< main window -> wizard (dispatched)
constexpr int ShowValveStandard = 0x808F;  ///< wizard -> main window; wParam 0 command axis, 1 time
constexpr int ValveStandard = 0x8090;      ///< main window -> valve screen (dispatched)
constexpr int ShowValveOverlay = 0x8091;
constexpr int ValveOverlay = 0x8092;
constexpr int ShowValveDifference = 0x8093;
constexpr int ValveDifference = 0x8094;
constexpr int FrictionMode = 0x8095;       ///< main window -> wizard (dispatched)
constexpr int FrictionStandard = 0x8096;   ///< wizard -> main window -> friction screen (same id)
constexpr int FrictionOverlay = 0x8097;
constexpr int FrictionDifference = 0x8098;
constexpr int ProcessMode = 0x8099;        ///< main window -> wizard (dispatched)
constexpr int ProcessStandard = 0x809A;    ///< wizard -> main window -> process screen (same id)
constexpr int ProcessOverlay = 0x809B;
constexpr int ProcessDifference = 0x809C;
constexpr int SelectionProceeded = 0x809D; ///< wizard / log browser Proceed -> main window (posted)
constexpr int ShowDataLog = 0x809E;        ///< log browser -> main window -> log graph screen
constexpr int PrintGraphs = 0x809F;        ///< main window -> graph screen: wParam 0 all, 1 one (lParam 0-2)
constexpr int ShowEventLog = 0x80A5;       ///< log browser -> main window -> log graph screen
} // namespace AnalysisMessage

/// Screen names of the analysis program (ScreenRegistry).
namespace AnalysisScreen {
inline const QString ValveBaselineWiz = QStringLiteral("FormValveBaselineWiz");
inline const QString LogBrowser = QStringLiteral("FormLogBrowser");
inline const QString ValveBaseline = QStringLiteral("FormValveBaseline");
inline const QString Friction = QStringLiteral("FormFriction");
inline const QString ProcessBaseline = QStringLiteral("FormProcessBaseline");
inline const QString LogGraph = QStringLiteral("FormLogGraph");
} // namespace AnalysisScreen
