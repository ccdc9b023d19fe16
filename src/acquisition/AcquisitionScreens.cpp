// SPDX-License-Identifier: GPL-2.0-or-later
#include "acquisition/AcquisitionScreens.h"

#include "acquisition/TFormDataAcquisition.h"
#include "foundation/widgets/ScreenRegistry.h"

namespace {
// Bit of the user rights word that allows the Data Acquisition command ("Test Performance").
constexpr int kTestPerformanceRight = 9;
} // namespace

void RegisterAcquisitionScreens()
{
    ScreenRegistry::instance().add(QStringLiteral("FormDataAcquisition"), TFormDataAcquisition::kTitle,
                                   kTestPerformanceRight,
                                   [](QWidget *parent) { return new TFormDataAcquisition(parent); });
}
