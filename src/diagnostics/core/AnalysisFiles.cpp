// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/core/AnalysisFiles.h"

#include "foundation/TqnLog.h"
#include "foundation/TqnSignature.h"

#include <QFileInfo>

namespace {
// Slots are counted from 1 and stored at slot - 1. For example, 0 and 5 are rejected.
bool validSlot(int slot) { return slot >= 1 && slot <= AnalysisFiles::kSlots; }

QString loadFailure(const QString &path, const QString &notices)
{
    QString text = QStringLiteral("The file %1 could not be loaded.").arg(path);
    if (!notices.trimmed().isEmpty())
        text += u'\n' + notices.trimmed();
    return text;
}
} // namespace

AnalysisFiles::AnalysisFiles() = default;
AnalysisFiles::~AnalysisFiles() = default;

AnalysisFiles &AnalysisFiles::shared()
{
    // Created on the first call and kept until the program ends.
    static AnalysisFiles files;
    return files;
}

TqnSignature *AnalysisFiles::signature(int slot) const
{
    return validSlot(slot) ? m_signatures[static_cast<size_t>(slot - 1)].get() : nullptr;
}

TqnSignature &AnalysisFiles::ensureSignature(int slot)
{
    // Callers must pass a slot from 1 to kSlots; this is checked only by the assertion.
    Q_ASSERT(validSlot(slot));
    auto &s = m_signatures[static_cast<size_t>(slot - 1)];
    if (!s)
        s = std::make_unique<TqnSignature>();
    return *s;
}

std::unique_ptr<TqnSignature> AnalysisFiles::takeSignature(int slot)
{
    if (!validSlot(slot))
        return {};
    // Moving out leaves the slot's pointer null, so signature() returns nullptr for it afterwards.
    return std::move(m_signatures[static_cast<size_t>(slot - 1)]);
}

void AnalysisFiles::freeSignature(int slot)
{
    if (validSlot(slot))
        m_signatures[static_cast<size_t>(slot - 1)].reset();
}

void AnalysisFiles::freeSignatures()
{
    for (auto &s : m_signatures)
        s.reset();
}

TqnLog &AnalysisFiles::ensureLog()
{
    if (!m_log)
        m_log = std::make_unique<TqnLog>();
    return *m_log;
}

std::unique_ptr<TqnLog> AnalysisFiles::takeLog() { return std::move(m_log); }

void AnalysisFiles::freeLog() { m_log.reset(); }

bool AnalysisFiles::loadSignature(int slot, const QString &path, QString *error)
{
    if (!validSlot(slot))
        return false;
    // The slot's object is created before the path is checked. An empty path therefore still
    // leaves an object in the slot, with its points cleared, and returns false.
    TqnSignature &s = ensureSignature(slot);
    if (path.isEmpty()) {
        s.ClearPoints();
        if (error)
            *error = QStringLiteral("No file was chosen for Signature %1.").arg(slot);
        return false;
    }
    if (s.LoadFromFile(path))
        return true;
    // The message names the path and adds the load's notices only when there are some.
    if (error)
        *error = loadFailure(path, s.lastError());
    return false;
}

bool AnalysisFiles::loadLog(const QString &path, QString *error)
{
    // The log object is created even when the load then fails, and it stays in place either way.
    TqnLog &log = ensureLog();
    if (log.LoadFromFile(path))
        return true;
    if (error)
        *error = loadFailure(path, log.lastError());
    return false;
}

bool AnalysisFiles::isEventLog(const QString &path)
{
    // Compared without case: "a.EVT" is an event log, "a.lgr" is not.
    return QFileInfo(path).suffix().compare(QLatin1String("evt"), Qt::CaseInsensitive) == 0;
}
