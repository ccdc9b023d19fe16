// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/core/TqnFluid.h"

#include "foundation/Globals.h"
#include "foundation/TextFile.h"
#include "foundation/TqnPellorin.h"
#include "foundation/UnitCommon.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

TqnFluid::TqnFluid() : FileName(defaultFileName()) {}

TqnFluid::~TqnFluid() = default;

QString TqnFluid::defaultFileName()
{
    if (!Pellorin)
        return {};
    const QString setting = Pellorin->ActiveFluidTableName;
    if (!setting.isEmpty() && (QDir::isAbsolutePath(setting) || setting.startsWith(Pellorin->UserFolder)))
        return setting;
    return Pellorin->UserFolder + setting;
}

int TqnFluid::LoadFromFile()
{
    m_lastError.clear();
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("Cannot open the fluid table %1: %2").arg(QDir::toNativeSeparators(FileName), file.errorString());
        return -1;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_lastError = QStringLiteral("Cannot read the fluid table %1: %2").arg(QDir::toNativeSeparators(FileName), file.errorString());
        return -1;
    }
    if (bytes.size() % TFluidRecord::kSize != 0) {
        m_lastError = QStringLiteral("%1 is not a fluid table: its size (%2 bytes) is not a whole number of "
                                     "%3-byte fluid records. Nothing was loaded.")
                          .arg(QDir::toNativeSeparators(FileName))
                          .arg(bytes.size())
                          .arg(TFluidRecord::kSize);
        return -1;
    }
    const int n = static_cast<int>(bytes.size() / TFluidRecord::kSize);
    m_records.reserve(m_records.size() + n);
    for (int i = 0; i < n; ++i)
        m_records.push_back(std::make_unique<TFluidRecord>(TFluidRecord::fromBytes(bytes.constData() + i * TFluidRecord::kSize)));
    First();
    return n;
}

bool TqnFluid::SaveToFile()
{
    m_lastError.clear();
    if (!HasFileExtension(QFileInfo(FileName).fileName()))
        FileName += QStringLiteral(".fdt");
    QByteArray bytes;
    bytes.reserve(Count() * TFluidRecord::kSize);
    for (const auto &r : m_records)
        bytes += r->toBytes();
    QString error;
    if (!TextFile::writeBytes(FileName, bytes, &error)) {
        m_lastError = QStringLiteral("Cannot write the fluid table %1: %2").arg(QDir::toNativeSeparators(FileName), error);
        return false;
    }
    return true;
}

std::unique_ptr<TFluidRecord> TqnFluid::NewFluid()
{
    auto r = std::make_unique<TFluidRecord>();
    QElapsedTimer tick; // the monotonic clock: milliseconds since the system started
    tick.start();
    r->setName(QStringLiteral("Fluid") + QString::number(tick.msecsSinceReference()));
    return r;
}

TFluidRecord *TqnFluid::AddFluid(std::unique_ptr<TFluidRecord> record)
{
    m_records.push_back(std::move(record));
    return m_records.back().get();
}

void TqnFluid::DeleteFluid(const QString &name)
{
    const auto it = std::find_if(m_records.begin(), m_records.end(), [&](const auto &r) { return r->name() == name; });
    if (it != m_records.end())
        DeleteRecord(it->get());
}

bool TqnFluid::DeleteRecord(const TFluidRecord *record)
{
    const int i = indexOf(record);
    if (i < 0)
        return false;
    m_records.erase(m_records.begin() + i);
    // the cursor never points at a freed record
    if (Index >= Count())
        Index = std::max(0, Count() - 1);
    Record = recordAt(Index);
    return true;
}

void TqnFluid::First()
{
    Index = 0;
    Record = recordAt(0);
}

void TqnFluid::Next()
{
    ++Index;
    if (Index < Count())
        Record = recordAt(Index);
}

bool TqnFluid::FindFluid(const QString &name)
{
    for (First(); Index < Count(); Next()) {
        if (Record && Record->name() == name)
            return true;
    }
    return false;
}

bool TqnFluid::Select(const TFluidRecord *record)
{
    const int i = indexOf(record);
    if (i < 0)
        return false;
    Index = i;
    Record = recordAt(i);
    return true;
}

TFluidRecord *TqnFluid::recordAt(int index) const
{
    return index >= 0 && index < Count() ? m_records[static_cast<size_t>(index)].get() : nullptr;
}

int TqnFluid::indexOf(const TFluidRecord *record) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_records[static_cast<size_t>(i)].get() == record)
            return i;
    }
    return -1;
}
