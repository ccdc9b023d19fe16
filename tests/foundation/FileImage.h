// SPDX-License-Identifier: GPL-2.0-or-later
// Builds data-file images byte by byte at the documented offsets, independently of the readers,
// so tests compare the readers and writers against the layouts rather than against themselves.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <cstring>

struct FileImage
{
    QByteArray bytes;

    explicit FileImage(int size) : bytes(size, '\0') {}

    FileImage &text(int offset, const char *value)
    {
        std::memcpy(bytes.data() + offset, value, std::strlen(value));
        return *this;
    }
    FileImage &u16(int offset, quint16 v)
    {
        qToLittleEndian(v, bytes.data() + offset);
        return *this;
    }
    FileImage &i32(int offset, qint32 v)
    {
        qToLittleEndian(v, bytes.data() + offset);
        return *this;
    }
    FileImage &f32(int offset, float v)
    {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        qToLittleEndian(bits, bytes.data() + offset);
        return *this;
    }
    /// Appends `count` floats starting at `first` and going up by 1.
    FileImage &appendFloats(int count, float first)
    {
        const int at = static_cast<int>(bytes.size());
        bytes.resize(at + 4 * count, '\0');
        for (int i = 0; i < count; ++i)
            f32(at + 4 * i, first + static_cast<float>(i));
        return *this;
    }
    FileImage &appendText(int size, const char *value)
    {
        const int at = static_cast<int>(bytes.size());
        bytes.resize(at + size, '\0');
        return text(at, value);
    }

    static float floatAt(const QByteArray &b, int offset)
    {
        const quint32 bits = qFromLittleEndian<quint32>(b.constData() + offset);
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    static qint32 i32At(const QByteArray &b, int offset) { return qFromLittleEndian<qint32>(b.constData() + offset); }
    static quint16 u16At(const QByteArray &b, int offset) { return qFromLittleEndian<quint16>(b.constData() + offset); }

    bool write(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
