// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/DiagnosticsScreens.h"

#include "diagnostics/AnalysisMessages.h"
#include "diagnostics/TFormFriction.h"
#include "diagnostics/TFormLogBrowser.h"
#include "diagnostics/TFormLogGraph.h"
#include "diagnostics/TFormProcessBaseline.h"
#include "diagnostics/TFormValveBaseline.h"
#include "diagnostics/TFormValveBaselineWiz.h"
#include "foundation/widgets/ScreenRegistry.h"

void RegisterDiagnosticsScreens()
{
    // Each screen is registered under its AnalysisScreen name with a caption and a factory that
    // builds it on the given parent. The main window creates the selection and graph screens by
    // these names, so a name here and the name a show message maps to must stay the same.
    ScreenRegistry &r = ScreenRegistry::instance();
    r.add(AnalysisScreen::ValveBaselineWiz, QStringLiteral("Valve Signature"), -1,
          [](QWidget *parent) { return new TFormValveBaselineWiz(parent); });
    r.add(AnalysisScreen::LogBrowser, QStringLiteral("Logs"), -1,
          [](QWidget *parent) { return new TFormLogBrowser(parent); });
    // Every ShowValve* message is answered with this one screen; the message passed on to it picks
    // standard, overlay or difference.
    r.add(AnalysisScreen::ValveBaseline, QStringLiteral("Valve Baseline Test"), -1,
          [](QWidget *parent) { return new TFormValveBaseline(parent); });
    r.add(AnalysisScreen::Friction, QStringLiteral("Valve Position Response with Friction"), -1,
          [](QWidget *parent) { return new TFormFriction(parent); });
    r.add(AnalysisScreen::ProcessBaseline, QStringLiteral("Process Baseline Test"), -1,
          [](QWidget *parent) { return new TFormProcessBaseline(parent); });
    r.add(AnalysisScreen::LogGraph, QStringLiteral("Logger"), -1,
          [](QWidget *parent) { return new TFormLogGraph(parent); });
}
