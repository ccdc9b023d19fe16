// SPDX-License-Identifier: GPL-2.0-or-later
// The operations log: one line per key holding the first and the latest time stamp and the
// latest text, "KEY=[first] [latest] text". Keys are catalogue keys ("MSG07") mapped through
// "TextMap.txt" to a text of the message store, or free texts that map to nothing.
//
// Besides the save at shut-down, the log saves itself (atomically) within a second of every
// change once an auto-save path is set, so a crash or a kill loses no entry.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

class TqnStringStorage;

class TqnNotificationLog : public QObject
{
    Q_OBJECT
public:
    /// Loads ProgramFolder + "TextMap.txt" of the context (or `textMapPath` when given). A missing
    /// file leaves the map empty and sets loadError().
    explicit TqnNotificationLog(const QString &textMapPath = {}, QObject *parent = nullptr);
    ~TqnNotificationLog() override;

    QStringList Entries;
    QStringList TextMap;

    void AddEntry(const QString &key);
    void AddEntry(const QString &key, int value);
    void AddEntry(const QString &key, int first, int second);
    void AddEntry(const QString &key, const QString &text, int first, int second);
    void AddEntry(const QString &key, const QString &text);

    /// Entries := the file's lines when it exists; otherwise nothing changes.
    void LoadFromFile(const QString &path);
    /// Writes Entries to the file atomically. False (reason in `error`) when it cannot be written.
    bool SaveToFile(const QString &path, QString *error = nullptr);

    /// Removes entry `index`; out-of-range indexes do nothing.
    void DeleteEntry(int index);
    /// Empties the log.
    void Clear();

    /// Saves the log to `path` within a second of every change (empty path: off).
    void setAutoSavePath(const QString &path);
    /// Message store used for the texts (default: the global one).
    void setStringStorage(const TqnStringStorage *storage) { m_storage = storage; }
    /// The current local date and time as the log writes it.
    static QString timeStamp();

    const QString &loadError() const { return m_loadError; }

signals:
    /// Emitted after every change of Entries.
    void changed();

private:
    void addEntry(const QString &key, const QVariantList &arguments);
    void touched();

    const TqnStringStorage *m_storage = nullptr;
    QString m_loadError;
    QString m_autoSavePath;
    QTimer m_autoSave;
};
