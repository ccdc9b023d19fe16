// SPDX-License-Identifier: GPL-2.0-or-later
// One simulated valve: its register memory (built from the model's definition and standard
// template), its Modbus address, the process model behind its working registers, and the
// answers it gives to function 3 and 16 requests.
#pragma once

#include "simulator/RegisterMemory.h"
#include "simulator/SimAutoTune.h"
#include "simulator/SimLogger.h"
#include "simulator/SimSignature.h"
#include "simulator/ValveModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

struct SimDeviceSetup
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
    bool load(const QString &definitionsFolder, const QString &templatesFolder, const SimDeviceSetup &deviceSetup,
              QString *error = nullptr);
    /// As above from a table already loaded and merged (the model and version of `deviceSetup`
    /// name it; address and tag are taken from `deviceSetup`).
    bool load(TqnDeviceCfg &table, const SimDeviceSetup &deviceSetup, QString *error = nullptr);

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

    /// The device clock as real_time shows it, "hh:nn:ss MM/dd/yy". The clock runs with the
    /// process time (so the time scale speeds it up too); it starts at the workstation's local
    /// time and rtc_write_flg sets it from real_time.
    QString clockText() const;
    QDateTime clock() const;

    /// The signature test the device runs (sign_start_flg) and its stored packets.
    const SimSignature &signature() const { return m_signature; }
    /// The data logger and the event logger.
    SimLogger &logger() { return m_logger; }
    /// The next `times` load requests (any load flag) of packet `number` are not served: the
    /// flag stays 1, as when the device cannot load the packet. 0 clears the fault.
    void failPacketLoads(int number, int times);
    /// The next `times` writes that touch register `name` are carried out, but their answers
    /// are lost (the master sees a time-out for a value the device holds). 0 clears the fault.
    void loseWriteAnswers(const QString &name, int times);
    /// The next `times` writes that touch register `name` are refused with exception 3 and
    /// change nothing. 0 clears the fault.
    void refuseWrites(const QString &name, int times);
    /// Whether the answer handle() has just made is to be lost (and clears the mark).
    bool takeLostAnswer();

    /// The AGA8 compressibility table the device interpolates in: 49 rows of 21 Z values. A
    /// write of r + 1 (1 ... 49) to AGA8_TBLINDEX copies the row buffer AGA8ARRAY_1 into row r.
    static constexpr int kAga8Rows = 49;
    static constexpr int kAga8Columns = 21;
    /// Whether row r (0 ... 48) has been written since the device started.
    bool aga8RowStored(int row) const;
    /// Row r as stored (zeros while it has not been written); empty for a row outside 0 ... 48.
    QList<float> aga8Row(int row) const;
    /// Rows written since the device started.
    int aga8RowsStored() const;
    // Calibrations the device runs itself (models with "calibration_reg"): writing a command
    // (1 actuator, 2 stroke, 3 automatic tuning, 4 quick) starts it and the register reads the
    // command while it runs, then 0 when it has completed; an abort written during a run (65535,
    // or 0) ends it and the register reads 65535. Writing 0 while idle does nothing.
    /// Device-run calibrations take a few seconds instead of minutes (for tests).
    void setFastCalibration(bool fast) { m_fastCal = fast; }
    /// Process time runs this many times faster than the clock (for tests; 1 normally).
    void setTimeScale(double scale) { m_timeScale = scale > 0 ? scale : 1.0; }
    /// The command of the calibration that runs; 0 when none.
    quint16 calibrationRunning() const { return m_calCommand; }
    /// How long a device-run calibration of the command takes, in ms of process time.
    qint64 calibrationDurationMs(quint16 command) const;

private:
    QByteArray readHolding(const QByteArray &pdu);
    QByteArray writeMultiple(const QByteArray &pdu);
    void afterWrite(quint16 start, quint16 count);
    bool touches(quint16 start, quint16 count, const QString &name) const;
    void storeAga8Row(int row);
    static QByteArray exception(quint8 function, quint8 code);

    RegisterMemory m_memory;
    std::unique_ptr<ValveModel> m_model_;
    QString m_model;
    QString m_version;
    quint8 m_address = 1;
    qint64 m_lastMs = -1;
    double m_clockMs = 0;       // the device clock, ms since the epoch
    double m_pendingSeconds = 0; // process time not yet run by the step-wise samplers
    QList<QList<float>> m_aga8Table;
    QList<bool> m_aga8Stored;
    void stepProcess(double seconds, double clockStartMs);
    void loadRequested(quint16 start, quint16 count);
    void calibrationWritten();
    void advanceCalibration(qint64 dtMs);
    void completeCalibration();
    bool m_fastCal = false;
    double m_timeScale = 1.0;
    quint16 m_calCommand = 0;
    qint64 m_calElapsedMs = 0;
    SimAutoTune m_autoTune{m_memory};
    SimSignature m_signature{m_memory};
    SimLogger m_logger{m_memory};
    QHash<int, int> m_failLoads; // packet number -> load requests still to fail
    QHash<QString, int> m_loseWrites;  // register name -> write answers still to lose
    QHash<QString, int> m_refuseWrites; // register name -> writes still to refuse
    bool m_answerLost = false;
    /// Whether a write fault of `faults` touches the span, and counts it down.
    bool writeFault(QHash<QString, int> &faults, quint16 start, quint16 count);
};
