// SPDX-License-Identifier: GPL-2.0-or-later
#include "history/HistoryPassword.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {
struct Store
{
    QMutex mutex;
    HistoryPassword::Asker asker;
    QHash<QString, QString> passwords;
};

// A function-local static is built on first use, and its construction is safe even when first
// reached from two threads.
Store &store()
{
    static Store s;
    return s;
}
} // namespace

void HistoryPassword::setAsker(Asker asker)
{
    QMutexLocker lock(&store().mutex);
    store().asker = std::move(asker);
}

QString HistoryPassword::known(const QString &key)
{
    QMutexLocker lock(&store().mutex);
    return store().passwords.value(key);
}

// The lock is released before the asker runs, so a slow prompt does not block known() or forget()
// on other threads. An empty answer is not kept, so the next ask() calls the asker again. Two
// threads asking at once may both prompt, and the later answer is the one kept.
QString HistoryPassword::ask(const QString &key)
{
    Asker asker;
    {
        QMutexLocker lock(&store().mutex);
        const auto it = store().passwords.constFind(key);
        if (it != store().passwords.constEnd())
            return *it;
        asker = store().asker;
    }
    if (!asker)
        return QString();
    const QString answer = asker(key);
    if (!answer.isEmpty()) {
        QMutexLocker lock(&store().mutex);
        store().passwords.insert(key, answer);
    }
    return answer;
}

void HistoryPassword::forget(const QString &key)
{
    QMutexLocker lock(&store().mutex);
    store().passwords.remove(key);
}
