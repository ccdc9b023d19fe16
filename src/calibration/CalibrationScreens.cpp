// SPDX-License-Identifier: GPL-2.0-or-later
#include "calibration/CalibrationScreens.h"

#include "calibration/TFormActCal.h"
#include "calibration/TFormCalMechPosnr.h"
#include "calibration/TFormCalPosnSens.h"
#include "calibration/TFormCalibration.h"
#include "calibration/TFormNTActCal.h"
#include "calibration/TFormNTCalPosnSens.h"
#include "calibration/TFormQuickCal.h"
#include "calibration/TFormSP1ActCal.h"
#include "calibration/TFormSelectCal.h"
#include "calibration/TFormStrokeCal.h"
#include "foundation/widgets/ScreenRegistry.h"

namespace {
// Bit of the user rights word that allows the "Calibrate" command ("Configure Nemorak").
constexpr int kConfigureRight = 3;
// Wizards are opened by the calibration screen, not by a right of their own.
constexpr int kNoRight = -1;

template <typename T>
void addWizard(const QString &name, const QString &title)
{
    ScreenRegistry::instance().add(name, title, kNoRight, [](QWidget *parent) { return new T(parent); });
}
} // namespace

void RegisterCalibrationScreens()
{
    ScreenRegistry &r = ScreenRegistry::instance();
    r.add(QStringLiteral("FormCalibration"), QStringLiteral("Nemorak Calibrations"), kConfigureRight,
          [](QWidget *parent) { return new TFormCalibration(parent); });
    addWizard<TFormSelectCal>(QStringLiteral("FormSelectCal"), QStringLiteral("Process Transducers"));
    addWizard<TFormActCal>(QStringLiteral("FormActCal"), QStringLiteral("Calibrate Actuator Transducers"));
    addWizard<TFormQuickCal>(QStringLiteral("FormQuickCal"), QStringLiteral("Quick Calibration"));
    addWizard<TFormStrokeCal>(QStringLiteral("FormStrokeCal"), QStringLiteral("Calibrate Stroke"));
    addWizard<TFormSP1ActCal>(QStringLiteral("FormSP1ActCal"), QStringLiteral("Calibrate Actuator Transducers"));
    addWizard<TFormNTActCal>(QStringLiteral("FormNTActCal"), QStringLiteral("Calibrate Actuator Transducers"));
    addWizard<TFormCalPosnSens>(QStringLiteral("FormCalPosnSens"), QStringLiteral("Position Sensor Calibration Wizard"));
    addWizard<TFormNTCalPosnSens>(QStringLiteral("FormNTCalPosnSens"), QStringLiteral("Position Sensor Calibration Wizard"));
    addWizard<TFormCalMechPosnr>(QStringLiteral("FormCalMechPosnr"), QStringLiteral("Calibrate Mechanical Positioner"));
}
