// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/core/KernelPause.h"

#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"

KernelPause::KernelPause()
{
    if (Kernal)
        Kernal->StopQueue();
}

KernelPause::~KernelPause()
{
    if (Kernal)
        Kernal->StartQueue();
}
