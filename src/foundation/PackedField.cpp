// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/PackedField.h"

#include "foundation/TextFile.h"

QString PackedField::text(const char *data, int size)
{
    const void *nul = std::memchr(data, 0, static_cast<size_t>(size));
    const int length = nul ? static_cast<int>(static_cast<const char *>(nul) - data) : size;
    return TextFile::decode(QByteArray(data, length));
}

void PackedField::setText(char *data, int size, const QString &value)
{
    const QByteArray bytes = TextFile::encode(value);
    const int n = std::min<int>(static_cast<int>(bytes.size()), size);
    std::memset(data, 0, static_cast<size_t>(size));
    std::memcpy(data, bytes.constData(), static_cast<size_t>(n));
}

QString PackedField::text(const QByteArray &image, int offset, int size)
{
    return text(image.constData() + offset, size);
}

void PackedField::setText(QByteArray &image, int offset, int size, const QString &value)
{
    setText(image.data() + offset, size, value);
}
