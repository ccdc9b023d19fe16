// SPDX-License-Identifier: GPL-2.0-or-later
// An operations log with the shipped catalogue, installed as the global log for one test, that
// counts additions.
#pragma once

#include "foundation/Globals.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnStringStorage.h"

#include <QStringList>

class LogCapture
{
public:
    LogCapture()
        : m_storage(QStringLiteral(PELLORIN_SOURCE_DIR "/data/Bin/Strings.txt")),
          m_log(QStringLiteral(PELLORIN_SOURCE_DIR "/data/Bin/TextMap.txt"))
    {
        m_log.setStringStorage(&m_storage);
        QObject::connect(&m_log, &TqnNotificationLog::changed, [this] { ++m_additions; });
        m_previous = NotificationLog;
        NotificationLog = &m_log;
    }
    ~LogCapture() { NotificationLog = m_previous; }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    /// Number of AddEntry calls since creation (or the last reset).
    int additions() const { return m_additions; }
    void reset()
    {
        m_log.Clear();
        m_additions = 0;
    }
    /// The keys of the entries, in order.
    QStringList keys() const
    {
        QStringList out;
        for (const QString &line : m_log.Entries)
            out << line.left(line.indexOf(u'='));
        return out;
    }
    bool hasKey(const QString &key) const { return keys().contains(key); }
    /// The text part of a key's entry (after the two time stamps), empty when absent.
    QString textOf(const QString &key) const
    {
        for (const QString &line : m_log.Entries) {
            if (line.left(line.indexOf(u'=')) == key)
                return line.mid(line.lastIndexOf(u']') + 2);
        }
        return {};
    }
    TqnNotificationLog &log() { return m_log; }

private:
    TqnStringStorage m_storage;
    TqnNotificationLog m_log;
    TqnNotificationLog *m_previous = nullptr;
    int m_additions = 0;
};
