// SPDX-License-Identifier: GPL-2.0-or-later
#include "history/HistoryLocation.h"

#include "foundation/TqnPellorin.h"

#include <QDir>
#include <QUrl>
#include <QUrlQuery>

HistoryLocation HistoryLocation::sqlite(const QString &path)
{
    HistoryLocation l;
    l.m_kind = SQLite;
    l.m_path = path;
    return l;
}

bool HistoryLocation::parse(const QString &text, const QString &defaultSqlitePath, HistoryLocation &out, QString &error)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        out = sqlite(defaultSqlitePath);
        return true;
    }
    if (t.startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive)) {
        const QString path = t.mid(7);
        if (path.isEmpty()) {
            error = QStringLiteral("HistoryDatabase: \"sqlite:\" names no file");
            return false;
        }
        out = sqlite(path);
        return true;
    }
    const bool pg = t.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive)
                    || t.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
    if (!pg) {
        if (t.contains(QStringLiteral("://"))) {
            error = QStringLiteral("HistoryDatabase: unknown database kind in \"%1\" (use postgresql://user@host[:port]/db or a file path)")
                        .arg(t.left(t.indexOf(QStringLiteral("://"))));
            return false;
        }
        out = sqlite(t);
        return true;
    }
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        error = QStringLiteral("HistoryDatabase: not a valid address (postgresql://user@host[:port]/db)");
        return false;
    }
    // Refused even though the URL is otherwise valid, so no password ever reaches a stored
    // location or describe().
    if (!url.password().isEmpty()) {
        error = QStringLiteral("HistoryDatabase: the address must not hold a password; put it in the user's password file (~/.pgpass) or enter it when asked");
        return false;
    }
    HistoryLocation l;
    l.m_kind = PostgreSQL;
    l.m_user = url.userName();
    l.m_host = url.host();
    // The port falls back to 5432 when the URL names none.
    l.m_port = url.port(5432);
    // The path "/db" gives "db". A bare "/" (empty) or "/a/b" (holds a slash) names no single
    // database and is refused.
    l.m_database = url.path().mid(1);
    if (l.m_database.isEmpty() || l.m_database.contains(u'/')) {
        error = QStringLiteral("HistoryDatabase: the address names no database (postgresql://user@host[:port]/db)");
        return false;
    }
    const QUrlQuery query(url);
    // Only sslmode is accepted, and its value must be one of libpq's six modes. When sslmode is
    // given twice, the last one wins. Any other key refuses the whole location.
    for (const auto &item : query.queryItems(QUrl::FullyDecoded)) {
        if (item.first == u"sslmode") {
            static const QStringList modes{QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
                                           QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
            if (!modes.contains(item.second)) {
                error = QStringLiteral("HistoryDatabase: unknown sslmode \"%1\"").arg(item.second);
                return false;
            }
            l.m_sslMode = item.second;
        } else {
            error = QStringLiteral("HistoryDatabase: unknown option \"%1\" (only sslmode is read)").arg(item.first);
            return false;
        }
    }
    out = l;
    return true;
}

// The file name is appended directly to the folder, so the folder is expected to end in a
// separator, as the current-path fallback does.
bool HistoryLocation::fromContext(const TqnPellorin &context, HistoryLocation &out, QString &error)
{
    QString folder = context.DataFolder;
    if (folder.isEmpty())
        folder = QDir::currentPath() + u'/';
    return parse(context.setting(QString::fromLatin1(kSettingKey)), folder + QString::fromLatin1(kFileName), out, error);
}

QString HistoryLocation::describe() const
{
    if (m_kind == SQLite)
        return m_path;
    QString s = QStringLiteral("postgresql://");
    if (!m_user.isEmpty())
        s += m_user + u'@';
    s += m_host.contains(u':') ? u'[' + m_host + u']' : m_host;
    if (m_port != 5432)
        s += u':' + QString::number(m_port);
    s += u'/' + m_database;
    if (m_sslMode != u"prefer")
        s += QStringLiteral("?sslmode=") + m_sslMode;
    return s;
}
