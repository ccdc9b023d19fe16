// SPDX-License-Identifier: GPL-2.0-or-later
// The user rights word: 16 bits, bits 0 to 12 used, one per node of the rights tree. The node
// order fixes the bit numbers: bit n belongs to the node at position n of the whole tree
// (pre-order), so "Active Device" (bit 2) is the parent of bits 3 to 11.
#pragma once

#include <QString>
#include <QStringList>

namespace UserRights {
constexpr int Network = 0;
constexpr int Files = 1;
constexpr int ActiveDevice = 2;
constexpr int ConfigureNemorak = 3;
constexpr int CheckHealth = 4;
constexpr int ConfigurationTransfer = 5;
constexpr int DownloadLog = 6;
constexpr int MonitorOperation = 7;
constexpr int SetpointChange = 8;
constexpr int TestPerformance = 9;
constexpr int TunePID = 10;
constexpr int TunePositioner = 11;
constexpr int Users = 12;

/// Number of nodes (and used bits).
constexpr int kNodeCount = 13;
/// Every used bit set: the Administrator's word.
constexpr int kAll = 8191;

/// True when bit `bit` of `rights` is set.
constexpr bool has(int rights, int bit) { return bit >= 0 && bit < 16 && ((rights >> bit) & 1) != 0; }

/// Node captions in tree order (index = bit).
QStringList nodeNames();
/// True for the nodes below "Active Device" (bits 3 to 11).
constexpr bool isActiveDeviceChild(int bit) { return bit >= ConfigureNemorak && bit <= TunePositioner; }
} // namespace UserRights
