// SPDX-License-Identifier: GPL-2.0-or-later
// A register object: one named device register as a screen (its owner) sees it. It finds the
// register's number, data type code and range in the device definition by name, holds the last
// value read or the value to write, reads and writes it through the port's typed operations, and
// after every read or write tells its owner at once with the update notice.
//
// The definition is the live device configuration while a device is identified, otherwise the
// configuration in memory. Objects with poll mode 0 (polled) or 1 (queued write) are handed to
// the kernel queue by a posted add request and taken back by a posted remove request when they
// are freed; poll mode 2 (direct) objects are read and written by their owner only.
//
// Update notice: a SystemMessage sent (synchronously) to the owner with id
// SystemEvent::RegisterUpdate (0x80C8), wParam = success (1 or 0), lParam = Tag, text = Name (at
// most 128 characters) and pointer = the register object.
//
// Kernel requests: a SystemMessage posted to the registered queue with id
// SystemEvent::KernelRequest (0x80C7), wParam = KernelRequestKind::Add (2) or Remove (3),
// text = Name and pointer = the register object. The pointer of a remove request identifies an
// object that is already gone: the queue compares it and never dereferences it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class TqnModbusPort;
class TqnDeviceCfg;

/// The notice an owner receives after every read and write.
struct TqnUpdateNotice
{
    int Msg = 0x80C8;
    QString Name;
    bool Success = false;
    qint16 Tag = 0;
};

class TqnRegister : public QObject
{
    Q_OBJECT
public:
    /// Poll modes.
    static constexpr quint8 kPolled = 0;
    static constexpr quint8 kQueuedWrite = 1;
    static constexpr quint8 kDirect = 2;
    /// Longest register name a notice carries.
    static constexpr int kNoticeNameLength = 128;

    /// Looks the name up in the definition in use and, unless `pollMode` is 2, posts the add
    /// request to the kernel queue. An unknown name gives Register -1 and empty DataType and
    /// Range; every read of such an object fails.
    TqnRegister(QObject *owner, qint16 tag, quint8 pollMode, const QString &name);
    /// Posts the remove request (poll mode 0 or 1).
    ~TqnRegister() override;

    quint8 PollMode = kDirect;
    bool Modified = false;
    QString DataType;
    int Register = -1;
    QPointer<QObject> Owner;
    QString Name;
    TqnUpdateNotice UpdateNotice;
    qint16 Tag = 0;
    QString Range;

    virtual QString AsText() const = 0;
    /// Reads the register into the value; sends the notice; answers the port's answer. The
    /// value keeps its old content when the read fails.
    virtual bool Read() = 0;
    virtual bool IsModified() const = 0;
    /// Writes the value; sends the notice; answers the port's answer. Modified stays set.
    virtual bool Write() = 0;
    void ClearModified() { Modified = false; }
    /// Tells the owner that this cycle's read was not made because the device does not answer:
    /// the notice with success false; the value keeps its content.
    void NotifyNotRead() { notify(false); }

    /// The port every register object reads and writes through (the network's port).
    static void setPort(TqnModbusPort *port);
    static TqnModbusPort *port();
    /// The object that receives kernel requests (the kernel queue); none: requests are dropped.
    static void setKernelQueue(QObject *queue);
    static QObject *kernelQueue();

    /// The definition a new register object looks its name up in: the live configuration while
    /// a device is identified, else the configuration in memory (null when neither exists).
    static TqnDeviceCfg *definitionInUse();

protected:
    /// Fills UpdateNotice and sends it to the owner, if any.
    void notify(bool success);
    /// Whether the data type code marks a writable register (second character "W").
    bool isWritable() const;
    /// The low and high texts of the range "<low> to <high>": low before the first blank, high
    /// the number that starts three characters after the start of "to" (empty when absent).
    void rangeTexts(QString &low, QString &high) const;

private:
    void postKernelRequest(int kind);
};
