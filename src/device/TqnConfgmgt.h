// SPDX-License-Identifier: GPL-2.0-or-later
// A change tracker of the configuration files screen: one mark per item of an item list, set
// while that item holds a change that has not been saved. The marks are kept in a mark file,
// ProgramFolder + Name + ".cfg", one line per item ("-1" set, "0" clear), which exists only
// while MarkCount is above 0, so marks survive a program that did not end normally.
//
// MarkCount counts calls, not marks: SetMark(i, true) adds one whatever mark i held, and
// SetMark(i, false) takes one away while the count is above 0. Setting a mark twice and
// clearing it once therefore leaves the count at 1 and the file in place.
#pragma once

#include <QList>
#include <QString>

class TqnConfgmgt
{
public:
    /// `count` clear marks named `name`; then the marks of an existing mark file are loaded.
    /// The file lives in `folder` (with its trailing separator); empty: the context's
    /// ProgramFolder.
    TqnConfgmgt(int count, const QString &name, const QString &folder = {});
    /// Deletes the mark file.
    ~TqnConfgmgt();
    TqnConfgmgt(const TqnConfgmgt &) = delete;
    TqnConfgmgt &operator=(const TqnConfgmgt &) = delete;

    QList<bool> Marks;
    qint16 MarkCount = 0;
    QString Name;

    /// Counts (see above), sets the mark and writes or deletes the mark file. An index outside
    /// the list changes nothing.
    void SetMark(int index, bool value);
    bool Mark(int index) const { return index >= 0 && index < Marks.size() && Marks.at(index); }
    /// Reads the mark file, if any, calling SetMark for each of its lines in order.
    void Load();
    /// The mark file's path.
    QString FileName() const;

private:
    void persist();

    QString m_folder;
};
