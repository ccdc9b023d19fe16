// SPDX-License-Identifier: GPL-2.0-or-later
// Reads a fuzz input from the front: a few control bytes that choose what a target does, then
// the rest as the file or frame under test. Past the end every read answers zero.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

class FuzzInput
{
public:
    FuzzInput(const std::uint8_t *data, std::size_t size)
        : m_data(data), m_size(size)
    {
    }

    quint8 byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    quint16 word()
    {
        const quint16 high = byte();
        return static_cast<quint16>(high << 8 | byte());
    }
    /// Everything not read yet.
    QByteArray rest()
    {
        const std::size_t from = m_pos;
        m_pos = m_size;
        return QByteArray(reinterpret_cast<const char *>(m_data + from), static_cast<qsizetype>(m_size - from));
    }
    std::size_t remaining() const { return m_size - m_pos; }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};
