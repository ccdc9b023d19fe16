// SPDX-License-Identifier: GPL-2.0-or-later
// A valve signature (performance test): a fixed header describing the test, the valve and the
// units, followed by the sampled points. Files: ".ana" (version 3, 56-byte points, read and
// written) and the older ".sig" (versions 1 to 3, 48-byte points, read and converted).
//
// The header is kept as the byte image of a version 3 file (62-byte base header + 620-byte
// information block = 682 bytes), whatever version was read, so reserved bytes are carried
// unchanged; the accessors read and write the typed fields in it. All numbers little-endian.
//
// Loading never reads past the data: a file shorter than its header, its information block or
// its announced points ends the load with the notice of that step, keeps what was read, and
// answers false. A version text other than "1.0", "2.0" or "3.0" is rejected. Saving is atomic
// (a failed save leaves the previous file intact) and always writes the number of points held.
#pragma once

#include "foundation/NoticeTarget.h"
#include "foundation/TSignaturePoint.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <deque>

class QFile;

class TqnSignature
{
public:
    static constexpr int kBaseHeaderSize = 62;
    static constexpr int kInfoV1Size = 524;
    static constexpr int kInfoV2Size = 604;
    static constexpr int kInfoV3Size = 620;
    static constexpr int kHeaderSize = kBaseHeaderSize + kInfoV3Size; ///< 682: where V3 points start
    static constexpr int kPointSize = 56;
    static constexpr int kOldPointSize = 48;
    static constexpr int kMaxPoints = 65535; ///< the count field is 16 bits
    static constexpr int kValveSlots = 27;
    static constexpr int kValveSlotSize = 18;
    static constexpr int kTagSize = 18;
    static constexpr int kActSizeSlot = 11;

    enum UnitField { ufLiquidFlow, ufGasFlow, ufProcessPressure, ufProcessTemperature,
                     ufActuatorPressure, ufAtmosphericPressure };

    TqnSignature();

    /// Fills the object from a ".ana" or ".sig" file (the point size follows the extension:
    /// 56 bytes for ".ana", else 48 bytes completed with balance and thrust). Discards the
    /// points held first. False when the load stopped; lastError() then holds the notices.
    bool LoadFromFile(const QString &fileName);
    /// Writes a version 3 file (".ana" appended when the name has no extension), with "3.0" as
    /// version, today's day number as save date and the number of points held as point count.
    bool SaveToFile(const QString &fileName);

    /// Appends a zeroed point and answers it for filling; it stays valid while the list grows.
    TSignaturePoint &AddPoint();
    void First() { m_cursor = 0; }
    /// Copies the point under the cursor; false (point zeroed) when the cursor is past the end.
    bool GetPoint(TSignaturePoint &point) const;
    void Next() { ++m_cursor; }
    const std::deque<TSignaturePoint> &Points() const { return m_points; }
    int Count() const { return static_cast<int>(m_points.size()); }
    void ClearPoints() { m_points.clear(); }

    // Header fields.
    QString Description() const;
    void SetDescription(const QString &text);
    QString VersionText() const;
    void SetVersionText(const QString &text);
    qint32 SaveDate() const;
    void SetSaveDate(qint32 dayNumber);
    QString Tag() const;
    void SetTag(const QString &tag);
    quint16 TestFlags() const;
    void SetTestFlags(quint16 flags);
    int TestKind() const { return TestFlags() & 3; }        ///< 0 ramp, 1 step
    bool AirToClose() const { return TestFlags() & 4; }
    bool GasFlow() const { return TestFlags() & 8; }
    QString UnitText(UnitField field) const;
    void SetUnitText(UnitField field, const QString &text);
    QString ValveData(int slot) const;
    void SetValveData(int slot, const QString &text);
    QString ReservedTextA() const;
    void SetReservedTextA(const QString &text);
    QString ReservedTextB() const;
    void SetReservedTextB(const QString &text);
    float ReservedFloat() const;
    void SetReservedFloat(float value);
    /// The point count of the header (as read; SaveToFile sets it to Count()).
    int PointCount() const;
    void SetPointCount(int count);
    qint32 GainBasic() const { return gain(0); }
    qint32 GainStatic() const { return gain(1); }
    qint32 GainError() const { return gain(2); }
    qint32 NullOffset() const { return gain(3); }
    void SetGains(qint32 basic, qint32 gainStatic, qint32 error, qint32 nullOffset);

    /// The 682-byte header image (base header and version 3 block).
    const QByteArray &HeaderImage() const { return m_image; }

    /// The name of the last file loaded or saved.
    QString FileName;
    /// Receives the notices of failed loads and saves; none by default.
    NoticeTarget MessageTarget;
    /// "Actsizes.txt" used to complete old points; empty: the one in the context's program folder.
    QString ActsizesPath;

    /// The notices of the last load or save, one per line; empty after success.
    const QString &lastError() const { return m_error; }

    /// "ANA" + "RO"/"RC"/"SO"/"SC" + "ATO"/"ATC" + " signature data file".
    static QString TypeDescription(bool step, bool startsAboveStop, bool airToClose);
    /// The first of "RO", "RC", "SO", "SC" found in the description; empty when none.
    static QString TestTypeCode(const QString &description);
    QString TestTypeCode() const { return TestTypeCode(Description()); }

    /// psi per actuator pressure unit by UNIT_Pact: 42/43 0.145, 44/45 14.22, 46/47 14.504, else 1.
    static float ThrustPressureFactor(int unitPact);
    /// Balance and thrust of a point from its two port pressures.
    static void CompletePoint(TSignaturePoint &point, float area, float pressureFactor);
    /// Actuator area of the ACT_SIZE slot (the lookup used for old files too).
    float ActuatorArea() const;
    /// Before acquired points are completed: the area, and when its integer part is exactly 1,
    /// the first three characters of the ACT_SIZE slot become "1.0".
    float PrepareActuatorArea();

    /// Whole days since 1899-12-30.
    static qint32 DayNumber(const QDate &date);
    static QDate DateOfDayNumber(qint32 dayNumber);

    /// userFolder + tag + separator + "Test yyyymmdd@hhnnss.ana". The tag is made safe as a
    /// folder name (no separators, "..", or control characters).
    static QString DefaultFileName(const QString &userFolder, const QString &tag, QChar separator,
                                   const QDateTime &moment);

private:
    qint32 gain(int index) const;
    void notice(const QString &message, bool log);
    bool readPoints(QFile &file, int pointSize, int count, const QString &failure);

    QByteArray m_image;
    std::deque<TSignaturePoint> m_points;
    int m_cursor = 0;
    QString m_error;
};
