// SPDX-License-Identifier: GPL-2.0-or-later
// A fluid table: the fluid records of one ".fdt" table or ".ftf" template, in file order, with a
// cursor. The file holds the 66-byte records one after another and nothing else; the number of
// fluids is the file size divided by 66.
//
// Loading is all or nothing: a file whose size is not a multiple of 66 is refused with a message
// naming the file (a partial record would otherwise be lost, and a later save would cut it).
// Saving is atomic: a failed save leaves the old file intact. An empty (zero-length) file is a
// table without fluids.
//
// Screens bind their rows to records (recordAt / indexOf), never look a row up by name: two
// fluids may carry the same name.
#pragma once

#include "fluids/core/TFluidRecord.h"

#include <QString>

#include <memory>
#include <vector>

class TqnFluid
{
public:
    /// An empty table; its file name is the active fluid table (defaultFileName()).
    TqnFluid();
    ~TqnFluid();
    TqnFluid(const TqnFluid &) = delete;
    TqnFluid &operator=(const TqnFluid &) = delete;

    QString FileName;
    /// Index of the record under the cursor; Record is that record (null while the table is
    /// empty or before the first First()).
    int Index = 0;
    TFluidRecord *Record = nullptr;

    int Count() const { return static_cast<int>(m_records.size()); }

    /// Reads every record of FileName and appends them; the cursor goes to record 0. Answers
    /// the number of records read, or -1 (nothing changed) when the file cannot be opened or
    /// read or its size is not a multiple of 66; lastError() then says why.
    int LoadFromFile();
    /// Appends ".fdt" to FileName when it has no extension, then writes every record in list
    /// order, atomically. False with the reason in lastError().
    bool SaveToFile();

    /// A new record, not yet in the table: reserved 0, name "Fluid" followed by the millisecond
    /// tick count (cut to 20 characters), every value 0.
    static std::unique_ptr<TFluidRecord> NewFluid();
    /// Appends the record (the table owns it from now on) and answers it.
    TFluidRecord *AddFluid(std::unique_ptr<TFluidRecord> record);
    /// Removes the first record named `name`; nothing when none is.
    void DeleteFluid(const QString &name);
    /// Removes exactly this record; false when it is not in the table.
    bool DeleteRecord(const TFluidRecord *record);

    /// Cursor to record 0.
    void First();
    /// Cursor to the following record; Record only changes while the new index is in the list.
    void Next();
    /// First, then steps until the cursor's record is named exactly `name`. True when found (the
    /// cursor stands on it), false after the last record.
    bool FindFluid(const QString &name);
    /// Puts the cursor on this record; false when it is not in the table.
    bool Select(const TFluidRecord *record);

    TFluidRecord *recordAt(int index) const;
    int indexOf(const TFluidRecord *record) const;

    const QString &lastError() const { return m_lastError; }

    /// UserFolder followed by the "ActiveFluidTableName" setting; a setting that is already a
    /// full path (as the properties window stores it) is used as it stands.
    static QString defaultFileName();

private:
    std::vector<std::unique_ptr<TFluidRecord>> m_records;
    QString m_lastError;
};
