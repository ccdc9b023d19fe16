// SPDX-License-Identifier: GPL-2.0-or-later
// Where the valve history lives: an SQLite file (the default, "history.sqlite" in the data
// folder) or a PostgreSQL database named by the setting
// `HistoryDatabase=postgresql://user@host[:port]/db[?sslmode=...]`.
//
// A password is never part of a location: the setting lives in a plain-text settings file, so a
// URL carrying one is refused with a message that points at libpq's password file instead. The
// text a location shows (describe()) is the URL as given, which holds no secret.
#pragma once

#include <QString>

class TqnPellorin;

class HistoryLocation
{
public:
    enum Kind { SQLite, PostgreSQL };

    static constexpr const char *kSettingKey = "HistoryDatabase";
    static constexpr const char *kFileName = "history.sqlite";

    HistoryLocation() = default;
    static HistoryLocation sqlite(const QString &path);

    /// Parses a setting value: empty text is the SQLite file `defaultSqlitePath`; a
    /// "postgresql://" (or "postgres://") URL a PostgreSQL database; "sqlite:PATH" or a plain
    /// path an SQLite file. False with a one-line reason in `error` for anything else.
    static bool parse(const QString &text, const QString &defaultSqlitePath, HistoryLocation &out, QString &error);
    /// The location the settings of `context` name (DataFolder + "history.sqlite" by default).
    static bool fromContext(const TqnPellorin &context, HistoryLocation &out, QString &error);

    Kind kind() const { return m_kind; }
    bool isValid() const { return m_kind == PostgreSQL ? !m_database.isEmpty() : !m_path.isEmpty(); }
    const QString &path() const { return m_path; }
    const QString &user() const { return m_user; }
    const QString &host() const { return m_host; }
    int port() const { return m_port; }
    const QString &database() const { return m_database; }
    /// libpq's sslmode ("prefer" when the URL names none).
    const QString &sslMode() const { return m_sslMode; }
    /// The location for messages: the file path or the URL (never a password).
    QString describe() const;
    /// A key that tells locations apart (for the outbox and the asked password).
    QString key() const { return describe(); }

private:
    Kind m_kind = SQLite;
    QString m_path;
    QString m_user;
    QString m_host;
    int m_port = 5432;
    QString m_database;
    QString m_sslMode = QStringLiteral("prefer");
};
