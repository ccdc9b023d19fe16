// SPDX-License-Identifier: GPL-2.0-or-later
// The network subsystem's process-wide objects. The configurator's main window creates the
// kernel queue and the network tree at start and frees them at shut-down; the connection screen
// creates the health status reader at each connect and the main window frees it at disconnect.
// A null pointer means the object does not exist (yet).
#pragma once

class TqnNetwork;
class TFormKernal;
class TqnHealthStatusReader;

extern TqnNetwork *Network;
extern TFormKernal *Kernal;
extern TqnHealthStatusReader *HealthReader;
