// SPDX-License-Identifier: GPL-2.0-or-later
// Data and event logs: ".lgr" or ".evt" (by the first byte), loaded, their time stamps read and
// grouped as the log graph does, turned into the export table, and saved again.
#include "FuzzInput.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "diagnostics/core/ExportTables.h"
#include "diagnostics/core/LogGraphData.h"
#include "foundation/TqnLog.h"

PELLORIN_FUZZ_TARGET(log)
{
    Fuzz::setUp();
    FuzzInput in(data, size);
    const bool event = in.byte() & 1;
    const QString path = Fuzz::writeFile(event ? QStringLiteral("User/in.evt") : QStringLiteral("User/in.lgr"), in.rest());
    TqnLog log;
    const bool loaded = log.LoadFromFile(path);
    (void)log.Description();
    (void)log.Tag();
    for (int slot = 0; slot < TqnLog::kValveSlots; ++slot)
        (void)log.ValveData(slot);
    const LogFlowChoice flow = LogGraphData::chooseFlow(log);
    const TimedRecords times = LogGraphData::readTimes(log);
    LogSeries series;
    LogGraphData::drawDataLog(times.records, flow.gas, series);
    const QList<TimedRecord> ordered = LogGraphData::fromWrap(times.records);
    for (const QList<TimedRecord> &group : LogGraphData::groupEvents(ordered, log.EventRate()))
        LogGraphData::drawEvent(group, flow.gas, series);
    (void)ExportTables::logLines(log);
    if (loaded)
        log.SaveToFile(Fuzz::root() + QStringLiteral("User/out"), event ? QStringLiteral(".evt") : QStringLiteral(".lgr"));
}
