// SPDX-License-Identifier: GPL-2.0-or-later
#include "acquisition/core/AcquiredData.h"

#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"

namespace {
// The setters take ownership and destroy whatever object they replace, so a pointer handed out
// earlier by signature() or log() dangles once the matching setter runs again.
std::unique_ptr<TqnSignature> g_signature;
std::unique_ptr<TqnLog> g_log;
// setLog never touches this flag, so a caller that replaces the log has to set it as well.
bool g_logIsEvents = false;
} // namespace

namespace AcquiredData {
TqnSignature *signature() { return g_signature.get(); }
void setSignature(std::unique_ptr<TqnSignature> signature) { g_signature = std::move(signature); }
TqnLog *log() { return g_log.get(); }
void setLog(std::unique_ptr<TqnLog> log) { g_log = std::move(log); }
bool logIsEvents() { return g_logIsEvents; }
void setLogIsEvents(bool events) { g_logIsEvents = events; }
} // namespace AcquiredData
