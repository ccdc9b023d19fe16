// SPDX-License-Identifier: GPL-2.0-or-later
#include "device/TqnRegister.h"

#include "comms/TqnModbusPort.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/SystemEvents.h"

#include <QCoreApplication>

namespace {
QPointer<TqnModbusPort> g_port;
QPointer<QObject> g_kernelQueue;
} // namespace

void TqnRegister::setPort(TqnModbusPort *port) { g_port = port; }
TqnModbusPort *TqnRegister::port() { return g_port.data(); }
void TqnRegister::setKernelQueue(QObject *queue) { g_kernelQueue = queue; }
QObject *TqnRegister::kernelQueue() { return g_kernelQueue.data(); }

TqnDeviceCfg *TqnRegister::definitionInUse()
{
    if (DeviceCfg && DeviceCfg->Identified)
        return DeviceCfg;
    return ConfigInMemory;
}

TqnRegister::TqnRegister(QObject *owner, qint16 tag, quint8 pollMode, const QString &name)
    : PollMode(pollMode), Owner(owner), Name(name), Tag(tag)
{
    if (TqnDeviceCfg *table = definitionInUse()) {
        // FindRegister looks "LOC_FAIL_ACTION" up as "LOC_FAIL_RATE": the two share a register
        Register = table->FindRegister(name);
        if (Register >= 0) {
            Range = table->GetRangeOf(Register);
            DataType = table->GetDataTypeOf(Register);
        }
    }
    if (PollMode != kDirect)
        postKernelRequest(KernelRequestKind::Add);
}

TqnRegister::~TqnRegister()
{
    if (PollMode != kDirect)
        postKernelRequest(KernelRequestKind::Remove);
}

void TqnRegister::postKernelRequest(int kind)
{
    if (QObject *queue = g_kernelQueue.data())
        QCoreApplication::postEvent(queue, new SystemMessage(SystemEvent::KernelRequest, kind, 0, Name, this));
}

void TqnRegister::notify(bool success)
{
    UpdateNotice.Msg = SystemEvent::RegisterUpdate;
    UpdateNotice.Name = Name.left(kNoticeNameLength);
    UpdateNotice.Success = success;
    UpdateNotice.Tag = Tag;
    if (QObject *owner = Owner.data()) {
        SystemMessage message(SystemEvent::RegisterUpdate, success ? 1 : 0, Tag, UpdateNotice.Name, this);
        QCoreApplication::sendEvent(owner, &message);
    }
}

bool TqnRegister::isWritable() const { return DataType.size() > 1 && DataType.at(1) == u'W'; }

void TqnRegister::rangeTexts(QString &low, QString &high) const
{
    const qsizetype blank = Range.indexOf(u' ');
    low = blank < 0 ? Range : Range.left(blank);
    high.clear();
    const qsizetype to = Range.indexOf(QStringLiteral("to"));
    if (to < 0)
        return;
    high = Range.mid(to + 3);
    const qsizetype end = high.indexOf(u' ');
    if (end >= 0)
        high.truncate(end);
}
