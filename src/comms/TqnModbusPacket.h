// SPDX-License-Identifier: GPL-2.0-or-later
// The Modbus frame codec: builds the request of one transaction (function 3, read holding
// registers, or 16, write multiple registers) in RTU or ASCII framing, checks the response and
// decodes its data into typed values.
//
// The codec is pure: bytes in, frame or verdict out. The port (TqnModbusPort) moves the bytes and
// owns exactly one codec, reused for every transaction. How many registers a value occupies and
// how its data decode is taken from the register's data type code in the live definition
// (RegisterTypeSource), except for the six identity registers, which are always 16-byte texts so
// that a device can be identified before any definition is loaded.
//
// Every received frame is bounds-checked before anything is read from it; a failed check is
// logged once in the operations log and answered false, never read past the frame.
#pragma once

#include "comms/RegisterTypeSource.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

enum TqnFrameKind { fkRTU = 0, fkASCII = 1 };

/// One value of a read response or of a write: a 16-bit register value (signed or unsigned) or
/// the 4 bytes of an IEEE single (or of a 32-bit integer).
struct TqnModbusValue
{
    enum Kind : quint8 { Signed16, Unsigned16, Float32 };

    Kind kind = Unsigned16;
    quint32 bits = 0;

    static TqnModbusValue fromInteger(qint32 value);
    static TqnModbusValue fromWord(quint16 value);
    static TqnModbusValue fromFloat(float value);

    bool is16Bit() const { return kind != Float32; }
    /// The low 16 bits sign-extended.
    qint32 toInteger() const { return static_cast<qint16>(bits & 0xFFFF); }
    quint16 toWord() const { return static_cast<quint16>(bits & 0xFFFF); }
    float toFloat() const;
    /// The value as a person reads it (decimal integer or float).
    QString toText() const;
    bool operator==(const TqnModbusValue &other) const = default;
};

class TqnModbusPacket
{
public:
    /// Capacity of the frame buffer in bytes (RTU) or characters (ASCII).
    static constexpr int kBufferSize = 512;
    /// Highest device address; larger addresses are stored as this.
    static constexpr quint8 kMaxAddress = 247;

    TqnModbusPacket();

    /// True for 600, 616, 704, 1250, 1266 and 1354, always read and written as 16-byte texts.
    static bool isIdentityRegister(quint16 reg);

    void setTypeSource(RegisterTypeSource source) { m_typeSource = std::move(source); }
    /// The data type code of a register: "S16" for an identity register, else the definition's
    /// code; empty optional when the definition does not list it.
    std::optional<QString> dataTypeOf(quint16 reg) const;

    quint8 Address() const { return m_address; }
    /// Stores the low byte of `address`, capped at 247.
    void setAddress(int address);
    quint16 Crc() const { return m_crc; }
    quint8 Lrc() const { return m_lrc; }
    /// Length of the binary frame before its check bytes.
    int FrameLength() const { return m_frameLength; }
    quint16 ExpectedResponseSize() const { return m_expectedResponseSize; }
    TqnFrameKind FrameKind() const { return m_frameKind; }
    void setFrameKind(TqnFrameKind kind) { m_frameKind = kind; }
    quint8 FunctionCode() const { return m_functionCode; }
    void setFunctionCode(quint8 code) { m_functionCode = code; }
    bool ArrayWrite() const { return m_arrayWrite; }
    void setArrayWrite(bool on) { m_arrayWrite = on; }
    /// A raw read decodes a read response as plain 16-bit words (one Unsigned16 value per
    /// register, in order) whatever the registers' types: a run of adjacent registers of mixed
    /// types is read in one request and decoded by its reader.
    bool RawRead() const { return m_rawRead; }
    void setRawRead(bool on) { m_rawRead = on; }
    /// 0 means: take the count from the data type code (BuildRequest stores the count back).
    quint16 NumberOfRegisters() const { return m_numberOfRegisters; }
    void setNumberOfRegisters(quint16 count) { m_numberOfRegisters = count; }
    quint16 PacketSize() const { return m_packetSize; }
    /// Sets the number of bytes (RTU) or characters (ASCII) in the buffer; capped at the buffer.
    void setPacketSize(int size);
    bool IdentityRegister() const { return m_identityRegister; }
    quint16 StartingRegister() const { return m_startingRegister; }
    void setStartingRegister(quint16 reg) { m_startingRegister = reg; }

    QList<TqnModbusValue> &Values() { return m_values; }
    const QList<TqnModbusValue> &Values() const { return m_values; }
    QStringList &StringValues() { return m_stringValues; }
    const QStringList &StringValues() const { return m_stringValues; }

    /// Builds the request from FunctionCode, StartingRegister, NumberOfRegisters, Address,
    /// FrameKind, ArrayWrite and Values / StringValues into the buffer; sets PacketSize and
    /// ExpectedResponseSize. Answers false, with the reason in errorString() and nothing built,
    /// when the function code is neither 3 nor 16, when the register is not in the definition
    /// and its size or decoding depends on it, when a write lacks its values or carries a text
    /// to a number register, or when the request or its response would not fit in the buffer.
    /// Logs nothing: the caller does.
    bool BuildRequest();
    /// Checks and decodes the PacketSize bytes (RTU) or characters (ASCII) in the buffer. For a
    /// read response the decoded values are appended to Values or StringValues; a write response
    /// must echo the address, function, starting register and count of the request exactly.
    /// True when the frame passed every check; false after logging the fault once in the
    /// operations log.
    bool ProcessResponse();

    /// The frame in the buffer (PacketSize bytes).
    QByteArray frame() const;
    /// Copies the whole buffer out (the port sends from the copy).
    void CopyBufferTo(std::array<char, kBufferSize> &destination) const { destination = m_buffer; }
    /// Copies `count` received bytes into the buffer at `position`. False, copying nothing,
    /// when they would not fit.
    bool PutBytes(int position, int count, const char *bytes);

    /// Why the last BuildRequest refused to build.
    const QString &errorString() const { return m_error; }

private:
    bool refuse(const QString &reason);
    bool fail(const QString &key);
    void putWord(int &pos, quint16 word);
    void putLong(int &pos, quint32 value);
    bool decodeAscii();
    bool decodeRead(const char *data, int dataBytes);
    void logException(quint8 code);

    RegisterTypeSource m_typeSource;
    quint8 m_address = 1;
    quint16 m_crc = 0;
    QList<TqnModbusValue> m_values;
    int m_frameLength = 0;
    quint16 m_expectedResponseSize = 0;
    TqnFrameKind m_frameKind = fkRTU;
    quint8 m_functionCode = 3;
    bool m_arrayWrite = false;
    bool m_rawRead = false;
    quint8 m_lrc = 0;
    quint16 m_numberOfRegisters = 0;
    std::array<char, kBufferSize> m_buffer{};
    quint16 m_packetSize = 0;
    bool m_identityRegister = false;
    quint16 m_startingRegister = 0;
    QStringList m_stringValues;
    QString m_error;
};
