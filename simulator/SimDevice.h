// SPDX-License-Identifier: GPL-2.0-or-later
// One simulated valve: its register memory (built from the model's definition and standard
// template), its Modbus address, the process model behind its working registers, and the
// answers it gives to function 3 and 16 requests.
#pragma once

#include "simulator/RegisterMemory.h"
#include "simulator/SimAutoTune.h"
#include "simulator/ValveModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

struct SimDeviceSpec
{
    QString model = QStringLiteral("Nemorak 3");
    QString version;            ///< empty: the first listed version that has a definition
    quint8 address = 1;
    QString tag;                ///< empty: the template's tag
};

class SimDevice
{
public:
    SimDevice();

    /// Loads `<model> <version>.stf` from the standard templates folder merged with
    /// `<model> <version>r` from the definitions folder (both with trailing separators) through
    /// the configurator's own table loader. False with the reason in `error`.
    bool load(const QString &definitionsFolder, const QString &templatesFolder, const SimDeviceSpec &deviceSpec,
              QString *error = nullptr);

    QString model() const { return m_model; }
    QString version() const { return m_version; }
    QString tag() const;
    /// Sets the tag in every tag identity register the model has (616, and 1266 on models with
    /// the second identity set).
    void setTag(const QString &tag);

    quint8 address() const { return m_address; }
    void setAddress(quint8 address);

    RegisterMemory &memory() { return m_memory; }
    const RegisterMemory &memory() const { return m_memory; }
    ValveModel &process() { return *m_model_; }

    /// Runs the process model up to `ms` (a monotonic clock in milliseconds). The first call
    /// only sets the starting time; long pauses are cut to ten seconds of process time.
    void advanceTo(qint64 ms);

    /// Answers one request PDU (function code and data) addressed to this device with the
    /// response PDU: the normal response or an exception (1 other functions; 2 an address
    /// outside every span; 3 a bad count, a value out of range, a write to a measured value).
    QByteArray handle(const QByteArray &pdu);

    /// The device clock as real_time shows it, "hh:nn:ss MM/dd/yy".
    QString clockText() const;

private:
    QByteArray readHolding(const QByteArray &pdu);
    QByteArray writeMultiple(const QByteArray &pdu);
    void afterWrite(quint16 start, quint16 count);
    bool touches(quint16 start, quint16 count, const QString &name) const;
    static QByteArray exception(quint8 function, quint8 code);

    RegisterMemory m_memory;
    std::unique_ptr<ValveModel> m_model_;
    QString m_model;
    QString m_version;
    quint8 m_address = 1;
    qint64 m_lastMs = -1;
    qint64 m_clockOffsetSecs = 0;
    SimAutoTune m_autoTune{m_memory};
};
