// SPDX-License-Identifier: GPL-2.0-or-later
// The port names "COM1:" ... "COM16:" mapped to device paths. A mapping is the setting
// "ComPort<n>=<path>" of "Pellorin XP.spf"; an unmapped port uses the platform's own naming
// ("/dev/ttyS<n-1>" on Linux, "COM<n>" on Windows).
#pragma once

#include <QString>

class TqnPellorin;

namespace ComPortMap {
constexpr int kFirstPort = 1;
constexpr int kLastPort = 16;

/// "COM3:" for 3.
QString portName(int n);
/// 3 for "COM3:" or "COM3" (letter case ignored); 0 for anything else.
int portNumber(const QString &name);
/// "ComPort3".
QString settingKey(int n);
/// The platform's own device name of port n.
QString defaultDevicePath(int n);
/// The mapped path, or the default one when the port is not mapped.
QString devicePath(const TqnPellorin &context, int n);
/// The mapped path; empty when the port is not mapped.
QString mappedPath(const TqnPellorin &context, int n);
/// Maps port n (an empty path removes the mapping) in the context's settings; the caller saves.
void setMappedPath(TqnPellorin &context, int n, const QString &path);
} // namespace ComPortMap
