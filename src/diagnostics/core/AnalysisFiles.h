// SPDX-License-Identifier: GPL-2.0-or-later
// The file objects the analysis screens hand on: signature slots 1 to 4 and one log. A selection
// screen fills them (loading the chosen files); the graph screen that the following show
// message creates takes them (ownership moves to it) and frees them once drawn. Choosing again
// frees and recreates them. One instance per program (the program's shared data).
#pragma once

#include <QString>

#include <array>
#include <memory>

class TqnLog;
class TqnSignature;

class AnalysisFiles
{
public:
    static constexpr int kSlots = 4;

    AnalysisFiles();
    ~AnalysisFiles();

    static AnalysisFiles &shared();

    /// Slot 1..4; nullptr when empty.
    TqnSignature *signature(int slot) const;
    /// Creates the slot's object when missing.
    TqnSignature &ensureSignature(int slot);
    /// Moves the slot's object out; the slot is empty afterwards.
    std::unique_ptr<TqnSignature> takeSignature(int slot);
    void freeSignature(int slot);
    void freeSignatures();

    TqnLog *log() const { return m_log.get(); }
    TqnLog &ensureLog();
    std::unique_ptr<TqnLog> takeLog();
    void freeLog();

    /// Loads `path` into the slot (created when missing); false with the reason in `error`.
    bool loadSignature(int slot, const QString &path, QString *error = nullptr);
    bool loadLog(const QString &path, QString *error = nullptr);

    /// True for an event log's name (".evt" in any case), false for anything else (a data log).
    static bool isEventLog(const QString &path);

private:
    std::array<std::unique_ptr<TqnSignature>, kSlots> m_signatures;
    std::unique_ptr<TqnLog> m_log;
};
