// SPDX-License-Identifier: GPL-2.0-or-later
// The configurator's one current signature and one current log: what the last test or upload
// brought in, kept until the next one replaces it or it is discarded, whichever screen shows
// it. A null pointer means none is in memory.
#pragma once

#include <memory>

class TqnLog;
class TqnSignature;

namespace AcquiredData {
TqnSignature *signature();
/// Replaces the current signature (null discards it).
void setSignature(std::unique_ptr<TqnSignature> signature);
TqnLog *log();
void setLog(std::unique_ptr<TqnLog> log);
/// Whether the current log came from the event logger.
bool logIsEvents();
void setLogIsEvents(bool events);
} // namespace AcquiredData
