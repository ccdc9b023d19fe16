// SPDX-License-Identifier: GPL-2.0-or-later
// "history fleet": every valve of the history with its latest signature figures, the change
// against its baseline and its rank by the worst figure beyond its alert band.
#pragma once

#include "CliCommands.h"

#include "history/HistoryFleetEntry.h"

class HistoryDatabase;
class TqnPellorin;

struct CliHistoryFleetOptions
{
    HistoryFleetFilter filter;
    bool csv = false;
};

/// Reads an age in whole days (0 or more) into `days`; empty text leaves it. False when wrong.
bool cliHistoryFleetDays(const QString &text, int &days);
/// Marks the signature `eventId` as its valve's baseline, or (eventId 0) returns the valves
/// `tag` or `serial` names to their first signature; the exit status.
int cliHistoryBaseline(HistoryDatabase &db, qint64 eventId, const QString &tag, const QString &serial, const QString &user,
                       CliContext &io);
/// Prints the fleet table of the open history; the exit status.
int cliHistoryFleet(HistoryDatabase &db, const TqnPellorin &context, const CliHistoryFleetOptions &options, CliContext &io);
