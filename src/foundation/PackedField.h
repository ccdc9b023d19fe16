// SPDX-License-Identifier: GPL-2.0-or-later
// Little-endian field access inside the raw byte images of the packed data files (signatures,
// logs, events). The data-file objects keep their headers as byte images, so every reserved byte
// survives a load and a save unchanged; these helpers read and write the typed fields in them.
//
// Every function expects the field to lie inside the image (callers use fixed offsets inside
// images of fixed size); the text functions never read or write past `size`.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstring>

class PackedField
{
public:
    /// The characters of a fixed-size text field up to its first NUL or its end (windows-1252).
    static QString text(const QByteArray &image, int offset, int size);
    /// Stores `value` NUL-padded; a longer text is cut to `size` bytes (no terminator then).
    static void setText(QByteArray &image, int offset, int size, const QString &value);
    /// The same on raw memory.
    static QString text(const char *data, int size);
    static void setText(char *data, int size, const QString &value);

    static quint16 u16(const QByteArray &image, int offset)
    {
        return qFromLittleEndian<quint16>(image.constData() + offset);
    }
    static qint16 i16(const QByteArray &image, int offset)
    {
        return qFromLittleEndian<qint16>(image.constData() + offset);
    }
    static qint32 i32(const QByteArray &image, int offset)
    {
        return qFromLittleEndian<qint32>(image.constData() + offset);
    }
    static float f32(const char *data)
    {
        const quint32 bits = qFromLittleEndian<quint32>(data);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    static float f32(const QByteArray &image, int offset) { return f32(image.constData() + offset); }

    static void setU16(QByteArray &image, int offset, quint16 value)
    {
        qToLittleEndian(value, image.data() + offset);
    }
    static void setI16(QByteArray &image, int offset, qint16 value)
    {
        qToLittleEndian(value, image.data() + offset);
    }
    static void setI32(QByteArray &image, int offset, qint32 value)
    {
        qToLittleEndian(value, image.data() + offset);
    }
    static void setF32(char *data, float value)
    {
        quint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian(bits, data);
    }
    static void setF32(QByteArray &image, int offset, float value) { setF32(image.data() + offset, value); }
};
