// SPDX-License-Identifier: GPL-2.0-or-later
#include "comms/LinkFactory.h"

#include "comms/ModbusTcpLink.h"
#include "comms/QSerialLink.h"
#include "comms/TcpLink.h"
#ifdef Q_OS_UNIX
#include "comms/PosixSerialLink.h"
#endif

const QString LinkFactory::kSerialKindSetting = QStringLiteral("SerialLink");

LinkFactory::SerialKind LinkFactory::defaultSerialKind()
{
#ifdef Q_OS_UNIX
    return SerialKind::Posix;
#else
    return SerialKind::Qt;
#endif
}

bool LinkFactory::parseSerialKind(const QString &text, SerialKind &kind)
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty()) {
        kind = defaultSerialKind();
        return true;
    }
    if (t == u"qt") {
        kind = SerialKind::Qt;
        return true;
    }
#ifdef Q_OS_UNIX
    if (t == u"posix") {
        kind = SerialKind::Posix;
        return true;
    }
#endif
    return false;
}

QString LinkFactory::serialKindName(SerialKind kind)
{
    return kind == SerialKind::Posix ? QStringLiteral("posix") : QStringLiteral("qt");
}

std::unique_ptr<SerialLink> LinkFactory::create(const LinkAddress &address, SerialKind serialKind)
{
    switch (address.kind()) {
    case LinkAddress::Kind::Invalid:
        return nullptr;
    case LinkAddress::Kind::Tcp:
        return std::make_unique<TcpLink>(address.host(), address.port());
    case LinkAddress::Kind::ModbusTcp:
        return std::make_unique<ModbusTcpLink>(address.host(), address.port());
    case LinkAddress::Kind::SerialDevice:
        break;
    }
    return createSerial(address.path(), serialKind);
}

std::unique_ptr<SerialLink> LinkFactory::createSerial(const QString &path, SerialKind kind)
{
#ifdef Q_OS_UNIX
    if (kind == SerialKind::Posix)
        return std::make_unique<PosixSerialLink>(path);
#else
    (void)kind;
#endif
    return std::make_unique<QSerialLink>(path);
}
