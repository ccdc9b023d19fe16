// SPDX-License-Identifier: GPL-2.0-or-later
// The workstation's time zone (the C library's TZ, which Qt's local time follows) set for the
// life of a scope, then the previous one again: a test can act as a workstation in a zone with
// daylight saving.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

class ZoneScope
{
public:
    explicit ZoneScope(const char *zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_saved(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        if (m_had)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }
    ZoneScope(const ZoneScope &) = delete;
    ZoneScope &operator=(const ZoneScope &) = delete;

private:
    bool m_had;
    QByteArray m_saved;
};
