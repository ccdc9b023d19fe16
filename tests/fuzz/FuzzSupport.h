// SPDX-License-Identifier: GPL-2.0-or-later
// What every fuzz target shares: a QCoreApplication, the configurator's global objects on a
// scratch installation (its own Bin, User and Network folders; definitions and templates are the
// shipped ones, read in place), and the writing of an input as a file there.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "comms/RegisterTypeSource.h"

class TqnDeviceCfg;
class TqnDeviceDef;

namespace Fuzz {

/// Creates the application, the scratch installation and the global context, message store and
/// operations log once; afterwards it only empties the operations log, so no input depends on
/// the ones before it.
void setUp();
/// The scratch installation's root folder, with a trailing "/".
QString root();
/// Writes the bytes as the file `relative` below the root (folders created); answers its path.
QString writeFile(const QString &relative, const QByteArray &bytes);
QByteArray bytes(const std::uint8_t *data, std::size_t size);
/// The Nemorak 3 03.20 standard template merged with its definition, loaded once.
const TqnDeviceCfg &nemorak3();
/// The data type codes of a table, as the codec asks for them.
RegisterTypeSource typesOf(const TqnDeviceDef &table);

} // namespace Fuzz
