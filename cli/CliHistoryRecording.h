// SPDX-License-Identifier: GPL-2.0-or-later
// What the device and file commands call to leave their trace in the valve history after their
// file is saved (HistoryRecorder), and the terminal password prompt for a PostgreSQL history.
// A record never changes a command's result: when it has to wait in the outbox, or fails, one
// line on the error stream says so.
#pragma once

#include "CliCommands.h"

#include "history/HistoryEvent.h"

class TqnDeviceCfg;

/// Records a saved file (configuration, signature, log) as an event of `kind`; `device`, when
/// given, names the valve (its serial number, tag, model and firmware win over the file's).
void cliRecordFile(CliContext &io, const QString &kind, const QString &path, const TqnDeviceCfg *device = nullptr,
                   const QList<HistoryEvent::RegisterChange> &changes = {}, const QString &summary = QString());
/// Records register changes on the connected device.
void cliRecordChanges(CliContext &io, const QString &kind, const TqnDeviceCfg &device,
                      const QList<HistoryEvent::RegisterChange> &changes, const QString &summary = QString());
/// Records an event without a device (an AGA8 download and the like).
void cliRecordEvent(CliContext &io, HistoryEvent event);
/// Lets the history ask for a PostgreSQL password on the terminal (without echo), once.
void cliInstallHistoryPasswordAsker();
