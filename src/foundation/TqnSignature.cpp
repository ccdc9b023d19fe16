// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/TqnSignature.h"

#include "foundation/DataFileSupport.h"
#include "foundation/Globals.h"
#include "foundation/PackedField.h"
#include "foundation/TextFile.h"
#include "foundation/UnitCommon.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {
// Offsets from the start of the file.
constexpr int kDescription = 0, kDescriptionSize = 33;
constexpr int kVersion = 33, kVersionSize = 7;
constexpr int kSaveDate = 41;
// Version 3 information block.
constexpr int kTag = 62;
constexpr int kFlags = 80;
constexpr int kUnitOffsets[] = {82, 91, 100, 112, 116, 128};
constexpr int kUnitSizes[] = {9, 9, 12, 4, 12, 12};
constexpr int kValveData = 140;
constexpr int kReservedA = 626, kReservedB = 643, kReservedSize = 17;
constexpr int kReservedFloat = 660;
constexpr int kCount = 664;
constexpr int kGains = 666;
// Version 1 information block.
constexpr int kV1Flags = 62;
constexpr int kV1Units = 64; // liquid 9, gas 9, process pressure 12, temperature 4
constexpr int kV1Tag = 98;
constexpr int kV1ValveData = 116; // slots 0..25
constexpr int kV1Count = 584;

const QString kUnknown = QStringLiteral("unknown");
constexpr float kConvertedReservedFloat = 12.5f;

const QDate kDayZero(1899, 12, 30);
} // namespace

TqnSignature::TqnSignature() : m_image(kHeaderSize, '\0') {}

void TqnSignature::notice(const QString &message, bool log)
{
    DataFileSupport::notice(m_error, MessageTarget, message, log);
}

bool TqnSignature::LoadFromFile(const QString &fileName)
{
    m_points.clear();
    m_error.clear();
    FileName = fileName;

    QFile file(fileName);
    if (!DataFileSupport::readBaseHeader(file, m_image, kBaseHeaderSize, m_error, MessageTarget))
        return false;

    // A data or event log under a signature's name has a header of its own kind.
    if (Description().startsWith(QLatin1String("LGR")) || Description().startsWith(QLatin1String("EVT"))) {
        notice(QStringLiteral("The file is a data or event log (\"%1\"), not a signature; it is not read.")
                   .arg(Description().trimmed()),
               false);
        return false;
    }
    const QString version = VersionText();
    int blockSize = 0;
    QString failure;
    if (version == QLatin1String("1.0")) {
        blockSize = kInfoV1Size;
        failure = QStringLiteral("Can't read V1 file.  Processing stopped.");
    } else if (version == QLatin1String("2.0")) {
        blockSize = kInfoV2Size;
        failure = QStringLiteral("Can't read V2 file.  Processing stopped.");
    } else if (version == QLatin1String("3.0")) {
        blockSize = kInfoV3Size;
        failure = QStringLiteral("Can't read V3 file.  Processing stopped.");
    } else {
        notice(DataFileSupport::unknownFileType(), false);
        return false;
    }

    // The block as read, zero-padded when the file is short, so what was read lands in place.
    QByteArray block = file.read(blockSize);
    const bool blockComplete = block.size() == blockSize;
    block.resize(blockSize, '\0');
    std::memset(m_image.data() + kBaseHeaderSize, 0, kInfoV3Size);
    if (blockSize == kInfoV1Size) {
        // Both blocks are addressed with file offsets.
        auto copy = [&](int to, int from, int size) {
            std::memcpy(m_image.data() + to, block.constData() + (from - kBaseHeaderSize), static_cast<size_t>(size));
        };
        copy(kTag, kV1Tag, kTagSize);
        copy(kFlags, kV1Flags, 2);
        int from = kV1Units;
        for (int u = ufLiquidFlow; u <= ufProcessTemperature; ++u) {
            copy(kUnitOffsets[u], from, kUnitSizes[u]);
            from += kUnitSizes[u];
        }
        copy(kValveData, kV1ValveData, 26 * kValveSlotSize);
        copy(kCount, kV1Count, 2);
        SetReservedTextA(kUnknown);
        SetReservedTextB(kUnknown);
        SetReservedFloat(kConvertedReservedFloat);
        SetGains(-1, -1, -1, -1);
    } else {
        std::memcpy(m_image.data() + kBaseHeaderSize, block.constData(), static_cast<size_t>(blockSize));
        if (blockSize == kInfoV2Size)
            SetGains(-1, -1, -1, -1);
    }
    if (!blockComplete) {
        notice(failure, false);
        return false;
    }

    const bool ana = QFileInfo(fileName).suffix().compare(QLatin1String("ana"), Qt::CaseInsensitive) == 0;
    const int pointSize = ana ? kPointSize : kOldPointSize;
    // The point size follows the name, so the size must fit it: a .ana renamed to .sig (or the
    // other way round) would be read as garbage. A file shorter than announced is a cut file
    // (read as far as it goes); one longer, or exactly as long as the other kind, is refused.
    const qint64 count = PointCount();
    const qint64 data = file.size() - file.pos();
    const int otherSize = ana ? kOldPointSize : kPointSize;
    if (data > count * pointSize || (count > 0 && data == count * otherSize)) {
        const QString kind = ana ? QStringLiteral(".ana") : QStringLiteral(".sig");
        notice(data == count * otherSize
                   ? QStringLiteral("The file holds %1 points of %2 bytes, the points of a %3 file, not of a %4 file "
                                    "(%5 bytes); it is not read. Give it its own extension.")
                         .arg(count).arg(otherSize).arg(ana ? QStringLiteral(".sig") : QStringLiteral(".ana"), kind)
                         .arg(pointSize)
                   : QStringLiteral("The file is %1 bytes long, more than a %2 file of %3 points holds (%4 bytes); it "
                                    "is not read.")
                         .arg(file.size()).arg(kind).arg(count).arg(file.pos() + count * pointSize),
               false);
        return false;
    }
    return readPoints(file, pointSize, static_cast<int>(count), failure);
}

bool TqnSignature::readPoints(QFile &file, int pointSize, int count, const QString &failure)
{
    const QByteArray data = file.read(static_cast<qint64>(pointSize) * count);
    const int complete = static_cast<int>(data.size() / pointSize);
    const float area = pointSize == kOldPointSize ? ActuatorArea() : 0.0f;
    const char *p = data.constData();
    for (int i = 0; i < complete; ++i, p += pointSize) {
        TSignaturePoint &point = m_points.emplace_back();
        for (int v = 0; v < pointSize / 4; ++v)
            point.Values[v] = PackedField::f32(p + 4 * v);
        if (pointSize == kOldPointSize)
            CompletePoint(point, area, 1.0f);
    }
    if (complete < count) {
        notice(failure, false);
        return false;
    }
    return true;
}

bool TqnSignature::SaveToFile(const QString &fileName)
{
    m_error.clear();
    QString name = fileName;
    if (!HasFileExtension(name))
        name += QStringLiteral(".ana");
    const QString failure = DataFileSupport::writeFailure(name);
    if (m_points.size() > static_cast<size_t>(kMaxPoints)) {
        notice(failure, true);
        return false;
    }
    std::memcpy(m_image.data() + kVersion, "3.0", 3);
    SetSaveDate(DayNumber(QDate::currentDate()));
    SetPointCount(Count());

    QByteArray bytes = m_image;
    bytes.resize(kHeaderSize + kPointSize * static_cast<qsizetype>(m_points.size()));
    char *p = bytes.data() + kHeaderSize;
    for (const TSignaturePoint &point : m_points) {
        for (float value : point.Values) {
            PackedField::setF32(p, value);
            p += 4;
        }
    }
    QString reason;
    if (!TextFile::writeBytes(name, bytes, &reason)) {
        notice(failure, true);
        return false;
    }
    FileName = name;
    return true;
}

TSignaturePoint &TqnSignature::AddPoint()
{
    return m_points.emplace_back();
}

bool TqnSignature::GetPoint(TSignaturePoint &point) const
{
    if (m_cursor < 0 || m_cursor >= Count()) {
        point = TSignaturePoint();
        return false;
    }
    point = m_points[static_cast<size_t>(m_cursor)];
    return true;
}

QString TqnSignature::Description() const { return PackedField::text(m_image, kDescription, kDescriptionSize); }
void TqnSignature::SetDescription(const QString &text) { PackedField::setText(m_image, kDescription, kDescriptionSize, text); }
QString TqnSignature::VersionText() const { return PackedField::text(m_image, kVersion, kVersionSize); }
void TqnSignature::SetVersionText(const QString &text) { PackedField::setText(m_image, kVersion, kVersionSize, text); }
qint32 TqnSignature::SaveDate() const { return PackedField::i32(m_image, kSaveDate); }
void TqnSignature::SetSaveDate(qint32 dayNumber) { PackedField::setI32(m_image, kSaveDate, dayNumber); }
QString TqnSignature::Tag() const { return PackedField::text(m_image, kTag, kTagSize); }
void TqnSignature::SetTag(const QString &tag) { PackedField::setText(m_image, kTag, kTagSize, tag); }
quint16 TqnSignature::TestFlags() const { return PackedField::u16(m_image, kFlags); }
void TqnSignature::SetTestFlags(quint16 flags) { PackedField::setU16(m_image, kFlags, flags); }

QString TqnSignature::UnitText(UnitField field) const
{
    return PackedField::text(m_image, kUnitOffsets[field], kUnitSizes[field]);
}

void TqnSignature::SetUnitText(UnitField field, const QString &text)
{
    PackedField::setText(m_image, kUnitOffsets[field], kUnitSizes[field], text);
}

QString TqnSignature::ValveData(int slot) const
{
    if (slot < 0 || slot >= kValveSlots)
        return {};
    return PackedField::text(m_image, kValveData + slot * kValveSlotSize, kValveSlotSize);
}

void TqnSignature::SetValveData(int slot, const QString &text)
{
    if (slot >= 0 && slot < kValveSlots)
        PackedField::setText(m_image, kValveData + slot * kValveSlotSize, kValveSlotSize, text);
}

QString TqnSignature::ReservedTextA() const { return PackedField::text(m_image, kReservedA, kReservedSize); }
void TqnSignature::SetReservedTextA(const QString &text) { PackedField::setText(m_image, kReservedA, kReservedSize, text); }
QString TqnSignature::ReservedTextB() const { return PackedField::text(m_image, kReservedB, kReservedSize); }
void TqnSignature::SetReservedTextB(const QString &text) { PackedField::setText(m_image, kReservedB, kReservedSize, text); }
float TqnSignature::ReservedFloat() const { return PackedField::f32(m_image, kReservedFloat); }
void TqnSignature::SetReservedFloat(float value) { PackedField::setF32(m_image, kReservedFloat, value); }
int TqnSignature::PointCount() const { return PackedField::u16(m_image, kCount); }
void TqnSignature::SetPointCount(int count) { PackedField::setU16(m_image, kCount, static_cast<quint16>(count)); }
qint32 TqnSignature::gain(int index) const { return PackedField::i32(m_image, kGains + 4 * index); }

void TqnSignature::SetGains(qint32 basic, qint32 gainStatic, qint32 error, qint32 nullOffset)
{
    PackedField::setI32(m_image, kGains, basic);
    PackedField::setI32(m_image, kGains + 4, gainStatic);
    PackedField::setI32(m_image, kGains + 8, error);
    PackedField::setI32(m_image, kGains + 12, nullOffset);
}

QString TqnSignature::TypeDescription(bool step, bool startsAboveStop, bool airToClose)
{
    QString text = step ? QStringLiteral("ANAS") : QStringLiteral("ANAR");
    text += startsAboveStop ? u'C' : u'O';
    text += airToClose ? QStringLiteral("ATC") : QStringLiteral("ATO");
    return text + QStringLiteral(" signature data file");
}

QString TqnSignature::TestTypeCode(const QString &description)
{
    for (const char *code : {"RO", "RC", "SO", "SC"}) {
        if (description.contains(QLatin1String(code)))
            return QString::fromLatin1(code);
    }
    return {};
}

float TqnSignature::ThrustPressureFactor(int unitPact)
{
    switch (unitPact) {
    case 42:
    case 43:
        return 0.145f;
    case 44:
    case 45:
        return 14.22f;
    case 46:
    case 47:
        return 14.504f;
    default:
        return 1.0f;
    }
}

void TqnSignature::CompletePoint(TSignaturePoint &point, float area, float pressureFactor)
{
    const double port1 = point.Values[TSignaturePoint::Port1];
    const double port2 = point.Values[TSignaturePoint::Port2];
    point.Values[TSignaturePoint::Balance] = static_cast<float>((port1 + port2) / 2.0);
    point.Values[TSignaturePoint::Thrust] =
        static_cast<float>((port1 - port2) * static_cast<double>(area) * static_cast<double>(pressureFactor));
}

float TqnSignature::ActuatorArea() const
{
    const QString designation = ValveData(kActSizeSlot);
    QString error;
    const float area = ActsizesPath.isEmpty() ? GetActuatorArea(designation, &error)
                                              : GetActuatorAreaFrom(ActsizesPath, designation, &error);
    // Without a readable table the designation itself is taken as the area.
    if (!error.isEmpty())
        return static_cast<float>(SafeStrToFloat(designation));
    return area;
}

float TqnSignature::PrepareActuatorArea()
{
    const float area = ActuatorArea();
    if (std::trunc(area) == 1.0f)
        std::memcpy(m_image.data() + kValveData + kActSizeSlot * kValveSlotSize, "1.0", 3);
    return area;
}

qint32 TqnSignature::DayNumber(const QDate &date)
{
    return static_cast<qint32>(kDayZero.daysTo(date));
}

QDate TqnSignature::DateOfDayNumber(qint32 dayNumber)
{
    return kDayZero.addDays(dayNumber);
}

QString TqnSignature::DefaultFileName(const QString &userFolder, const QString &tag, QChar separator,
                                      const QDateTime &moment)
{
    return userFolder + TextFile::safeFileComponent(tag) + separator + QStringLiteral("Test ")
           + moment.toString(QStringLiteral("yyyyMMdd@HHmmss")) + QStringLiteral(".ana");
}
