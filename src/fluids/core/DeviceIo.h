// SPDX-License-Identifier: GPL-2.0-or-later
// One register read or written by name through a direct register object (poll mode 2, no
// owner), for the fluid and AGA8 sequences. Each answers the port's answer; on failure `reason`
// gets a text for the user: the port's error, or that the device did not answer.
#pragma once

#include <QList>
#include <QString>

namespace DeviceIo {
bool writeSingle(const QString &name, double value, QString *reason);
bool readSingle(const QString &name, double &value, QString *reason);
bool writeWord(const QString &name, quint16 value, QString *reason);
bool readWord(const QString &name, quint16 &value, QString *reason);
bool writeText(const QString &name, const QString &value, QString *reason);
bool readText(const QString &name, QString &value, QString *reason);
bool writeArray(const QString &name, const QList<float> &values, QString *reason);
bool readArray(const QString &name, int count, QList<float> &values, QString *reason);
/// The reason of the last failed transaction of the register objects' port.
QString failureText(const QString &name);
} // namespace DeviceIo
