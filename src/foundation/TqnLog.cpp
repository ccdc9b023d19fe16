// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/TqnLog.h"

#include "foundation/DataFileSupport.h"
#include "foundation/TextFile.h"
#include "foundation/UnitCommon.h"

#include <QFile>

namespace {
// Offsets from the start of the file.
constexpr int kDescription = 0, kDescriptionSize = 33;
constexpr int kVersion = 33, kVersionSize = 7;
constexpr int kTag = 62;
// Version 4 information block (versions 2 and 3 are its leading 98 and 600 bytes).
constexpr int kUnitOffsets[] = {80, 89, 98, 110, 114, 126};
constexpr int kUnitSizes[] = {9, 9, 12, 4, 12, 12};
constexpr int kReservedA = 138, kReservedB = 155, kReservedSize = 17;
constexpr int kReservedFloat = 172;
constexpr int kCount = 176;
constexpr int kValveData = 178;
constexpr int kGains = 664;
constexpr int kEventRate = 680;
// Version 1 information block: the first four unit texts as in version 4, then the count.
constexpr int kV1Count = 114;

const QString kUnknown = QStringLiteral("unknown");
constexpr float kConvertedReservedFloat = 12.5f;
} // namespace

TqnLog::TqnLog() : m_image(kHeaderSize, '\0') {}

void TqnLog::notice(const QString &message, bool log)
{
    DataFileSupport::notice(m_error, MessageTarget, message, log);
}

bool TqnLog::LoadFromFile(const QString &fileName)
{
    m_records.clear();
    m_error.clear();
    FileName = fileName;

    QFile file(fileName);
    if (!DataFileSupport::readBaseHeader(file, m_image, kBaseHeaderSize, m_error, MessageTarget))
        return false;

    const QString version = VersionText();
    int blockSize = 0;
    QString failure;
    if (version == QLatin1String("1.0")) {
        blockSize = kInfoV1Size;
        failure = QStringLiteral("Can't read V1 log file.  Processing stopped.");
    } else if (version == QLatin1String("2.0")) {
        blockSize = kInfoV2Size;
        failure = QStringLiteral("Can't read V2 file.  Processing stopped.");
    } else if (version == QLatin1String("3.0")) {
        blockSize = kInfoV3Size;
        failure = QStringLiteral("Can't read V3 file.  Processing stopped.");
    } else if (version == QLatin1String("4.0")) {
        blockSize = kInfoV4Size;
        failure = QStringLiteral("Can't read V4 file.  Processing stopped.");
    } else {
        notice(DataFileSupport::unknownFileType(), false);
        return false;
    }

    QByteArray block = file.read(blockSize);
    const bool blockComplete = block.size() == blockSize;
    block.resize(blockSize, '\0');
    char *info = m_image.data() + kBaseHeaderSize;
    std::memset(info, 0, kInfoV4Size);
    if (blockSize == kInfoV1Size) {
        std::memcpy(info, block.constData(), kV1Count - kBaseHeaderSize); // the four unit texts
        m_image[kCount] = block[kV1Count - kBaseHeaderSize];
        m_image[kCount + 1] = block[kV1Count - kBaseHeaderSize + 1];
        SetReservedTextA(kUnknown);
        SetReservedTextB(kUnknown);
        SetReservedFloat(kConvertedReservedFloat);
        SetGains(-1, -1, -1, -1);
    } else {
        std::memcpy(info, block.constData(), static_cast<size_t>(blockSize));
        if (blockSize == kInfoV2Size)
            SetGains(-1, -1, -1, -1);
    }
    if (!blockComplete) {
        notice(failure, false);
        return false;
    }

    const int count = RecordCount();
    const QByteArray data = file.read(static_cast<qint64>(kRecordSize) * count);
    const int complete = static_cast<int>(data.size() / kRecordSize);
    const char *p = data.constData();
    for (int i = 0; i < complete; ++i, p += kRecordSize) {
        TLogRecord &record = m_records.emplace_back();
        std::memcpy(record.Timestamp, p, TLogRecord::kTimestampSize);
        const char *v = p + TLogRecord::kTimestampSize;
        for (float &value : record.Values) {
            value = PackedField::f32(v);
            v += 4;
        }
    }
    if (complete < count) {
        notice(failure, false);
        return false;
    }
    return true;
}

bool TqnLog::SaveToFile(const QString &fileName, const QString &extension)
{
    m_error.clear();
    QString name = fileName;
    if (!HasFileExtension(name))
        name += extension;
    const QString failure = DataFileSupport::writeFailure(name);
    if (m_records.size() > static_cast<size_t>(kMaxRecords)) {
        notice(failure, true);
        return false;
    }
    std::memcpy(m_image.data() + kVersion, "4.0", 3);
    SetRecordCount(Count());

    QByteArray bytes = m_image;
    bytes.resize(kHeaderSize + kRecordSize * static_cast<qsizetype>(m_records.size()));
    char *p = bytes.data() + kHeaderSize;
    for (const TLogRecord &record : m_records) {
        std::memcpy(p, record.Timestamp, TLogRecord::kTimestampSize);
        p += TLogRecord::kTimestampSize;
        for (float value : record.Values) {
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

TLogRecord &TqnLog::AddRecord()
{
    return m_records.emplace_back();
}

void TqnLog::DeleteRecord(int index)
{
    if (index >= 0 && index < Count())
        m_records.erase(m_records.begin() + index);
}

bool TqnLog::GetRecord(TLogRecord &record) const
{
    if (m_cursor < 0 || m_cursor >= Count()) {
        record = TLogRecord();
        return false;
    }
    record = m_records[static_cast<size_t>(m_cursor)];
    return true;
}

QString TqnLog::Description() const { return PackedField::text(m_image, kDescription, kDescriptionSize); }
void TqnLog::SetDescription(const QString &text) { PackedField::setText(m_image, kDescription, kDescriptionSize, text); }
bool TqnLog::EuroTime() const { return Description().contains(QLatin1String("EuroTime")); }
QString TqnLog::VersionText() const { return PackedField::text(m_image, kVersion, kVersionSize); }
QString TqnLog::Tag() const { return PackedField::text(m_image, kTag, kTagSize); }
void TqnLog::SetTag(const QString &tag) { PackedField::setText(m_image, kTag, kTagSize, tag); }

QString TqnLog::UnitText(UnitField field) const
{
    return PackedField::text(m_image, kUnitOffsets[field], kUnitSizes[field]);
}

void TqnLog::SetUnitText(UnitField field, const QString &text)
{
    PackedField::setText(m_image, kUnitOffsets[field], kUnitSizes[field], text);
}

QString TqnLog::ReservedTextA() const { return PackedField::text(m_image, kReservedA, kReservedSize); }
void TqnLog::SetReservedTextA(const QString &text) { PackedField::setText(m_image, kReservedA, kReservedSize, text); }
QString TqnLog::ReservedTextB() const { return PackedField::text(m_image, kReservedB, kReservedSize); }
void TqnLog::SetReservedTextB(const QString &text) { PackedField::setText(m_image, kReservedB, kReservedSize, text); }
float TqnLog::ReservedFloat() const { return PackedField::f32(m_image, kReservedFloat); }
void TqnLog::SetReservedFloat(float value) { PackedField::setF32(m_image, kReservedFloat, value); }
int TqnLog::RecordCount() const { return PackedField::u16(m_image, kCount); }
void TqnLog::SetRecordCount(int count) { PackedField::setU16(m_image, kCount, static_cast<quint16>(count)); }

QString TqnLog::ValveData(int slot) const
{
    if (slot < 0 || slot >= kValveSlots)
        return {};
    return PackedField::text(m_image, kValveData + slot * kValveSlotSize, kValveSlotSize);
}

void TqnLog::SetValveData(int slot, const QString &text)
{
    if (slot >= 0 && slot < kValveSlots)
        PackedField::setText(m_image, kValveData + slot * kValveSlotSize, kValveSlotSize, text);
}

qint32 TqnLog::gain(int index) const { return PackedField::i32(m_image, kGains + 4 * index); }

void TqnLog::SetGains(qint32 basic, qint32 gainStatic, qint32 error, qint32 nullOffset)
{
    PackedField::setI32(m_image, kGains, basic);
    PackedField::setI32(m_image, kGains + 4, gainStatic);
    PackedField::setI32(m_image, kGains + 8, error);
    PackedField::setI32(m_image, kGains + 12, nullOffset);
}

qint16 TqnLog::EventRate() const { return PackedField::i16(m_image, kEventRate); }
void TqnLog::SetEventRate(qint16 seconds) { PackedField::setI16(m_image, kEventRate, seconds); }

QString TqnLog::LogDescription(bool eventLog, bool euroTime)
{
    QString text = eventLog ? QStringLiteral("EVT Logger data file") : QStringLiteral("LGR Logger data file");
    if (euroTime)
        text += QStringLiteral("  EuroTime");
    return text;
}

namespace {
QString stampedName(const QString &userFolder, const QString &tag, QChar separator, const QString &kind,
                    const QDateTime &moment, const QString &extension)
{
    return userFolder + TextFile::safeFileComponent(tag) + separator + kind
           + moment.toString(QStringLiteral("yyyyMMdd@HHmmss")) + extension;
}
} // namespace

QString TqnLog::DefaultFileName(const QString &userFolder, const QString &tag, QChar separator,
                                const QDateTime &moment)
{
    return stampedName(userFolder, tag, separator, QStringLiteral("Log "), moment, QStringLiteral(".lgr"));
}

QString TqnLog::DefaultEventFileName(const QString &userFolder, const QString &tag, QChar separator,
                                     const QDateTime &moment)
{
    return stampedName(userFolder, tag, separator, QStringLiteral("Event "), moment, QStringLiteral(".evt"));
}
