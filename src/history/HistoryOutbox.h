// SPDX-License-Identifier: GPL-2.0-or-later
// The local outbox: events that could not be recorded because the history database did not
// answer wait here (an SQLite file of the workstation, "history-outbox.sqlite" in the data
// folder), each with the location it was meant for, and are sent in the order they were kept
// once that database answers again. An event leaves the outbox only after the database has
// committed it; sending one twice (the answer was lost) records it once, by its uid.
#pragma once

#include "history/HistoryEvent.h"

#include <QByteArray>
#include <QString>

class HistoryDatabase;

class HistoryOutbox
{
public:
    static constexpr const char *kFileName = "history-outbox.sqlite";

    explicit HistoryOutbox(const QString &path);
    ~HistoryOutbox();
    HistoryOutbox(const HistoryOutbox &) = delete;
    HistoryOutbox &operator=(const HistoryOutbox &) = delete;

    const QString &path() const { return m_path; }
    /// Keeps the event (a uid and time are filled in when missing) for the database `locationKey`;
    /// false with the reason in lastError().
    bool keep(HistoryEvent &event, const QString &locationKey);
    /// How many events wait (for any database); 0 when the outbox file does not exist.
    int pending() const;
    /// How many wait for `locationKey`.
    int pending(const QString &locationKey) const;
    /// Sends the events waiting for the open database's location, oldest first; stops when the
    /// database no longer answers. A record the database answers but refuses (or one this
    /// program cannot read) is kept aside under "refused:" (or "unreadable:") + the location,
    /// still counted by pending(), so it does not hold up the records after it. Answers how
    /// many were sent; -1 when the outbox cannot be read.
    int drain(HistoryDatabase &database);
    const QString &lastError() const { return m_error; }

    static QByteArray encode(const HistoryEvent &event);
    static bool decode(const QByteArray &data, HistoryEvent &event);

private:
    bool open(bool create) const;
    void setAside(qint64 id, const QString &location);

    QString m_path;
    QString m_name;
    mutable QString m_error;
};
