// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/DataFileSupport.h"

#include <QFile>

#include <cstring>

void DataFileSupport::notice(QString &errors, const NoticeTarget &target, const QString &message, bool log)
{
    if (!errors.isEmpty())
        errors += u'\n';
    errors += message;
    if (target)
        target(message, log);
}

bool DataFileSupport::readBaseHeader(QFile &file, QByteArray &image, int size, QString &errors,
                                     const NoticeTarget &target)
{
    const QByteArray base = file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
    std::memcpy(image.data(), base.constData(), static_cast<size_t>(base.size()));
    if (base.size() == size)
        return true;
    notice(errors, target, QStringLiteral("Can't read base header from file.  Processing stopped."), false);
    notice(errors, target, unknownFileType(), false);
    return false;
}

QString DataFileSupport::unknownFileType()
{
    return QStringLiteral("Unknown file type, processing stopped.");
}

QString DataFileSupport::writeFailure(const QString &name)
{
    return QStringLiteral("Can't write to file ") + name + QStringLiteral(".  Processing stopped.");
}
