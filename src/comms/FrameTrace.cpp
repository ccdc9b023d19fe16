// SPDX-License-Identifier: GPL-2.0-or-later
#include "comms/FrameTrace.h"

#include "comms/CommsLogging.h"

FrameTrace::FrameTrace(QObject *parent)
    : QObject(parent)
{
}

void FrameTrace::report(Direction direction, const QByteArray &bytes, bool ascii, const QString &note)
{
    const bool logged = lcCommsFrames().isDebugEnabled();
    if (!m_enabled && !logged)
        return;
    Entry entry{direction, bytes, ascii, note, QDateTime::currentDateTime()};
    if (logged)
        qCDebug(lcCommsFrames).noquote() << format(entry);
    if (!m_enabled)
        return;
    if (m_callback)
        m_callback(entry);
    emit frameTraced(entry);
}

QString FrameTrace::hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString FrameTrace::format(const Entry &entry)
{
    QString text = entry.direction == Direction::Sent ? QStringLiteral("TX") : QStringLiteral("RX");
    if (!entry.bytes.isEmpty()) {
        text += u' ';
        if (!entry.ascii) {
            text += hex(entry.bytes);
        } else {
            for (const char c : entry.bytes) {
                if (c == '\r')
                    text += QStringLiteral("<CR>");
                else if (c == '\n')
                    text += QStringLiteral("<LF>");
                else if (static_cast<quint8>(c) < 0x20 || static_cast<quint8>(c) > 0x7E)
                    text += QStringLiteral("<%1>").arg(static_cast<quint8>(c), 2, 16, QChar(u'0')).toUpper();
                else
                    text += QLatin1Char(c);
            }
        }
    }
    if (!entry.note.isEmpty())
        text += QStringLiteral(" (%1)").arg(entry.note);
    return text;
}
