// SPDX-License-Identifier: GPL-2.0-or-later
// "Faceplate LCD" of the models other than "Nemorak II" and "Nemorak 3": the ten registers the
// local display scans through ("FB17_ptr_in1" ... "FB17_ptr_in10"), each picked from the
// register list.
#pragma once

#include "editors/items/ItemScreen.h"

class TFormCfgSP1LCD : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormCfgSP1LCD(QWidget *parent = nullptr);
};
