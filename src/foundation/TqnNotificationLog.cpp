// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/TqnNotificationLog.h"

#include "foundation/Globals.h"
#include "foundation/TextFile.h"
#include "foundation/TqnPellorin.h"
#include "foundation/TqnStringStorage.h"
#include "foundation/UnitCommon.h"

#include <QDateTime>
#include <QLocale>

namespace {
/// Delay of the automatic save after a change, in ms: bounded loss, few writes in a burst.
constexpr int kAutoSaveDelayMs = 500;
} // namespace

TqnNotificationLog::TqnNotificationLog(const QString &textMapPath, QObject *parent)
    : QObject(parent)
{
    QString file = textMapPath;
    if (file.isEmpty() && Pellorin)
        file = Pellorin->ProgramFolder + QStringLiteral("TextMap.txt");
    TextFile::readLines(file, TextMap, &m_loadError);
    m_autoSave.setSingleShot(true);
    m_autoSave.setInterval(kAutoSaveDelayMs);
    connect(&m_autoSave, &QTimer::timeout, this, [this] {
        if (!m_autoSavePath.isEmpty())
            SaveToFile(m_autoSavePath);
    });
}

TqnNotificationLog::~TqnNotificationLog() = default;

QString TqnNotificationLog::timeStamp()
{
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // the log shows local time without a zone name
    timeFormat.remove(QStringLiteral(" t")).remove(u't');
    const QDateTime now = QDateTime::currentDateTime();
    return locale.toString(now.date(), QLocale::ShortFormat) + u' '
        + locale.toString(now.time(), timeFormat.trimmed());
}

void TqnNotificationLog::AddEntry(const QString &key) { addEntry(key, {}); }
void TqnNotificationLog::AddEntry(const QString &key, int value) { addEntry(key, {value}); }
void TqnNotificationLog::AddEntry(const QString &key, int first, int second)
{
    addEntry(key, {first, second});
}
void TqnNotificationLog::AddEntry(const QString &key, const QString &text, int first, int second)
{
    addEntry(key, {text, first, second});
}
void TqnNotificationLog::AddEntry(const QString &key, const QString &text)
{
    addEntry(key, {text});
}

void TqnNotificationLog::addEntry(const QString &rawKey, const QVariantList &arguments)
{
    // One entry is one line: line breaks and tabs in keys and texts become blanks.
    const QString key = TextFile::oneLine(rawKey);
    const int found = FindKeyLine(Entries, key);
    const TqnStringStorage *storage = m_storage ? m_storage : StringStorage;
    const QString textKey = ValueOfKey(TextMap, key);
    QString text;
    if (!textKey.isEmpty() && storage)
        text = TextFile::oneLine(storage->FormatText(textKey, arguments));
    const QString stamp = u'[' + timeStamp() + QStringLiteral("] ");
    if (found < 0) {
        Entries.append(key + u'=' + stamp + text);
    } else {
        const QString &old = Entries[found];
        const qsizetype open = old.indexOf(u'[');
        const qsizetype close = old.indexOf(u']');
        QString first;
        if (open >= 0 && close >= open)
            first = old.mid(open, close - open + 2);
        Entries[found] = key + u'=' + first + stamp + text;
    }
    touched();
}

void TqnNotificationLog::LoadFromFile(const QString &path)
{
    QStringList lines;
    if (TextFile::readLines(path, lines)) {
        Entries = lines;
        emit changed();
    }
}

bool TqnNotificationLog::SaveToFile(const QString &path, QString *error)
{
    return TextFile::writeLines(path, Entries, error);
}

void TqnNotificationLog::DeleteEntry(int index)
{
    if (index < 0 || index >= Entries.size())
        return;
    Entries.removeAt(index);
    touched();
}

void TqnNotificationLog::Clear()
{
    Entries.clear();
    touched();
}

void TqnNotificationLog::setAutoSavePath(const QString &path) { m_autoSavePath = path; }

void TqnNotificationLog::touched()
{
    if (!m_autoSavePath.isEmpty() && !m_autoSave.isActive())
        m_autoSave.start();
    emit changed();
}
