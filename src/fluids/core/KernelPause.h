// SPDX-License-Identifier: GPL-2.0-or-later
// Stops the kernel queue (and waits until it has stopped) for as long as the object lives, so a
// screen or sequence can talk to the device itself; starts it again at the end. Without a
// kernel queue (the command-line tool, tests of a sequence alone) it does nothing.
#pragma once

class KernelPause
{
public:
    KernelPause();
    ~KernelPause();
    KernelPause(const KernelPause &) = delete;
    KernelPause &operator=(const KernelPause &) = delete;
};
