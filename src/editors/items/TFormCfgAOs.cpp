// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormCfgAOs.h"

// Reuses TFormSingleAO under its own name and caption, passing true.
TFormCfgAOs::TFormCfgAOs(QWidget *parent)
    : TFormSingleAO(QStringLiteral("FormCfgAOs"), QStringLiteral(" Analog Outputs "), true, parent)
{
}
