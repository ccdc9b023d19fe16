// SPDX-License-Identifier: GPL-2.0-or-later
// What the history answers: stored valves, events (as listed), the files, figures and register
// changes of an event, and the points of a figure's trend.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

struct HistoryValveEntry
{
    qint64 id = 0;
    QString identity;
    QString serial;
    QString model;
    QString tag;
    QString firmware;
    QDateTime lastSeen;
};

struct HistoryEntry
{
    qint64 id = 0;
    QString uid;
    qint64 valveId = 0;
    QString kind;
    QDateTime time;
    QString user;
    QString workstation;
    QString program;
    QString summary;
    /// The valve as the event saw it.
    QString serial;
    QString model;
    QString tag;
    QString firmware;
};

struct HistoryFileEntry
{
    QString sha256; ///< hex
    QString name;
    QString type;
    qint64 size = 0;
};

struct HistoryChangeEntry
{
    qint64 eventId = 0;
    QDateTime time;
    QString kind;
    QString user;
    QString workstation;
    QString tag;
    int reg = -1;
    QString name;
    QString oldValue;
    bool oldKnown = false;
    QString newValue;
};

struct HistoryTrendPoint
{
    qint64 eventId = 0;
    QDateTime time;
    double value = 0;
};

/// Which events a query selects; empty fields select everything.
struct HistoryFilter
{
    QString tag;      ///< events recorded under this tag or of a valve that now carries it
    QString serial;
    QString kind;
    QDateTime since;  ///< inclusive
    QDateTime until;  ///< exclusive
    int limit = 0;    ///< 0: no limit; newest first when set
    qint64 eventId = 0; ///< only this event when set
};
