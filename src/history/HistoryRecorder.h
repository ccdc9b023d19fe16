// SPDX-License-Identifier: GPL-2.0-or-later
// The one call an action makes to leave its trace in the valve history, after its file is
// safely saved. It never fails the action and never throws: when the history database does not
// answer, the event waits in the local outbox and is sent, oldest first, the next time any
// recording reaches that database. The setting "HistoryDatabase" names the database (the SQLite
// file "history.sqlite" in the data folder when empty; "off" records nothing).
#pragma once

#include "history/HistoryEvent.h"

#include <QList>
#include <QString>

class HistoryLocation;
class TqnDeviceCfg;
class TqnPellorin;

class HistoryRecorder
{
public:
    enum Outcome {
        Recorded, ///< in the database
        Queued,   ///< in the outbox (the database did not answer); lastMessage() says why
        Failed,   ///< neither (lastMessage() says why); the action itself is not affected
        Off,      ///< recording is switched off by the setting
    };

    /// Records the event into the history that `context`'s settings name; user, workstation
    /// and program are filled in when empty.
    static Outcome record(HistoryEvent event, const TqnPellorin &context);
    static Outcome record(HistoryEvent event, const HistoryLocation &location, const QString &outboxPath);

    /// Records a file an action has just saved (configuration, signature, log): its valve, figures
    /// and the file itself, as an event of `kind`. `valve` fields that are set win over the file's.
    /// A file that cannot be read back (or is of another kind) is left out; the event is recorded.
    static Outcome recordFile(const QString &kind, const QString &path, const TqnPellorin &context,
                              const QString &summary = QString(), const QList<HistoryEvent::RegisterChange> &changes = {},
                              const HistoryEvent::Valve &valve = {});
    /// Records register changes made on the connected device (write, calibration, tuning).
    /// postChanges records nothing for an empty list.
    static Outcome recordChanges(const QString &kind, const TqnDeviceCfg &device, const QList<HistoryEvent::RegisterChange> &changes,
                                 const TqnPellorin &context, const QString &summary = QString());

    /// For screens, which must not wait for a database: keeps the event in the outbox at once
    /// (a local file) and sends what waits there from a worker thread. The file is read (and its
    /// figures computed) before the call returns, so it may change right after.
    static void post(HistoryEvent event, const TqnPellorin &context);
    static void postFile(const QString &kind, const QString &path, const TqnPellorin &context,
                         const QString &summary = QString(), const QList<HistoryEvent::RegisterChange> &changes = {},
                         const HistoryEvent::Valve &valve = {});
    static void postChanges(const QString &kind, const TqnDeviceCfg &device, const QList<HistoryEvent::RegisterChange> &changes,
                            const TqnPellorin &context, const QString &summary = QString());
    /// Waits until the worker threads have sent what they could (tests, program end).
    static void waitForPosted();

    /// The valve as a connected device's live configuration knows it.
    static HistoryEvent::Valve valveOf(const TqnDeviceCfg &device);
    /// How many events wait in the outbox of `context`'s data folder.
    static int pending(const TqnPellorin &context);
    static QString outboxPath(const TqnPellorin &context);
    /// Why the last record was queued or failed; empty after success.
    static QString lastMessage();
    /// The user recorded with events whose user is not set (the configurator's logged-in user);
    /// empty: the operating system's login name.
    static void setUser(const QString &user);
    static QString user();
};
