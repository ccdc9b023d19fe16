// SPDX-License-Identifier: GPL-2.0-or-later
// One thing that happened to a valve, as it is recorded: the valve as the event saw it, who
// and where, the files it produced, the figures computed from them and the register changes it
// made. An event is recorded in one transaction, whole or not at all; its `uid` makes a second
// delivery of the same event (from the outbox after a lost answer) a no-op.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct HistoryEvent
{
    /// The kinds the programs record (free text in the store; these are the known ones).
    static constexpr const char *kRetrieve = "retrieve";
    static constexpr const char *kApply = "apply";
    static constexpr const char *kWrite = "write";
    static constexpr const char *kCalibration = "calibration";
    static constexpr const char *kSignature = "signature";
    static constexpr const char *kDataLog = "datalog";
    static constexpr const char *kEventLog = "eventlog";
    static constexpr const char *kAga8 = "aga8";
    static constexpr const char *kTuning = "tuning";
    static constexpr const char *kConfiguration = "configuration"; ///< a configuration file imported

    struct Valve
    {
        QString serial;   ///< the device's SERIAL_NO; the identity when not empty
        QString model;    ///< device model ("Nemorak 3")
        QString tag;
        QString firmware;
    };

    struct File
    {
        QString name;     ///< file name without folders
        QString type;     ///< extension without the dot, lower case ("ana", "kct")
        QByteArray content;
    };

    struct Figure
    {
        QString name;
        double value = 0;
    };

    struct RegisterChange
    {
        int reg = -1;     ///< register number, -1 when not known
        QString name;
        QString oldValue; ///< empty when not known
        QString newValue;
        bool oldKnown = false;
    };

    QString uid;          ///< unique id; made when empty
    QString kind;
    QDateTime time;       ///< UTC; now when invalid
    QString user;
    QString workstation;
    QString program;
    QString summary;
    Valve valve;
    QList<File> files;
    QList<Figure> figures;
    QList<RegisterChange> changes;
};
