// SPDX-License-Identifier: GPL-2.0-or-later
#include "history/HistoryRecorder.h"

#include "device/TqnDeviceCfg.h"
#include "foundation/TqnPellorin.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryFileReader.h"
#include "history/HistoryLocation.h"
#include "history/HistoryOutbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QSysInfo>
#include <QThreadPool>

#include <exception>

namespace {
// g_mutex guards both g_lastMessage and g_user, because the caller's thread and the sender thread
// both write the message through setMessage.
QMutex g_mutex;
QString g_lastMessage;
QString g_user;

// The last writer wins. A drain finishing on the sender thread can replace a message that a record
// on the caller's thread left a moment earlier.
void setMessage(const QString &text)
{
    QMutexLocker lock(&g_mutex);
    g_lastMessage = text;
}

// The setting is trimmed and compared without case, so " OFF " also switches recording off. Any
// other value, including empty, leaves it on.
bool switchedOff(const TqnPellorin &context)
{
    return context.setting(QString::fromLatin1(HistoryLocation::kSettingKey)).trimmed().compare(u"off", Qt::CaseInsensitive) == 0;
}

// This declaration comes first because waitForSenders, which senders() registers as a post
// routine, has to call it.
QThreadPool &senders();

// waitForSenders is a plain function so that it can be handed to qAddPostRoutine as a function
// pointer.
void waitForSenders() { senders().waitForDone(); }

/// The worker thread that sends posted events (one, so the outbox is sent in order). The
/// application waits for its last send before it goes (a post routine runs in its destructor,
/// while the SQL drivers are still loaded); a send cut short by a kill leaves the event in the
/// outbox.
QThreadPool &senders()
{
    // The pool is a function-local static, so it is built on first use. The lambda below runs only
    // once, even when several threads call senders() at the same time.
    static QThreadPool pool;
    static const bool once = [] {
        pool.setMaxThreadCount(1);
        // This check runs only on the first call. If that call comes before the application object
        // exists, no post routine is ever registered, and waitForPosted is then the only explicit
        // wait.
        if (QCoreApplication::instance())
            qAddPostRoutine(waitForSenders);
        return true;
    }();
    Q_UNUSED(once);
    return pool;
}

// Only empty fields are filled, so a caller's own user, workstation or program is kept. Without an
// application object, the program stays empty.
void fillIn(HistoryEvent &event)
{
    if (event.user.isEmpty())
        event.user = HistoryRecorder::user();
    if (event.workstation.isEmpty())
        event.workstation = QSysInfo::machineHostName();
    if (event.program.isEmpty() && QCoreApplication::instance())
        event.program = QCoreApplication::applicationName();
}
} // namespace

QString HistoryRecorder::outboxPath(const TqnPellorin &context)
{
    // DataFolder is joined to the file name as it stands, so it must already end with a separator.
    // For example, "/data/" gives "/data/" followed by kFileName. An empty DataFolder uses the
    // current directory with '/' added.
    const QString folder = context.DataFolder.isEmpty() ? QDir::currentPath() + u'/' : context.DataFolder;
    return folder + QString::fromLatin1(HistoryOutbox::kFileName);
}

HistoryRecorder::Outcome HistoryRecorder::record(HistoryEvent event, const TqnPellorin &context)
{
    if (switchedOff(context))
        return Off;
    HistoryLocation location;
    QString error;
    if (!HistoryLocation::fromContext(context, location, error)) {
        // a mistyped setting must not lose the event: it waits until the setting is mended
        fillIn(event);
        HistoryOutbox outbox(outboxPath(context));
        // The outbox key is "setting:" followed by the raw setting text, so the event is filed
        // apart from any valid location's key.
        const bool kept = outbox.keep(event, QStringLiteral("setting:") + context.setting(QString::fromLatin1(HistoryLocation::kSettingKey)));
        setMessage(error);
        return kept ? Queued : Failed;
    }
    return record(std::move(event), location, outboxPath(context));
}

// This overload is the one every synchronous record goes through. The try block turns any
// exception from the outbox, the database or fillIn into Failed with a message, so nothing escapes
// to the action.
HistoryRecorder::Outcome HistoryRecorder::record(HistoryEvent event, const HistoryLocation &location, const QString &outboxPath)
{
    try {
        fillIn(event);
        HistoryOutbox outbox(outboxPath);
        // The outbox is opened before the database. That way the event can still be kept when the
        // open fails or the insert returns nothing.
        HistoryDatabase database;
        if (database.open(location)) {
            // what waited goes first, so the history keeps the order of the actions
            if (outbox.pending(location.key()) > 0)
                outbox.drain(database);
            // A result above zero counts as recorded. Zero or less, or a failed open, falls
            // through to keeping the event.
            if (database.record(event) > 0) {
                setMessage(QString());
                return Recorded;
            }
        }
        // The database error is read before keep, so the message names why the database failed and
        // not the outbox.
        const QString reason = database.lastError();
        // The event is kept under the location key, so the next record or post that reaches this
        // location drains it.
        if (outbox.keep(event, location.key())) {
            setMessage(QStringLiteral("the history database is not reachable (%1); the record waits in the outbox").arg(reason));
            return Queued;
        }
        setMessage(QStringLiteral("the history could not record the %1: %2; %3").arg(event.kind, reason, outbox.lastError()));
        return Failed;
    } catch (const std::exception &e) {
        // what() is decoded with the local 8-bit encoding, since std::exception gives no encoding.
        setMessage(QStringLiteral("the history could not record the %1: %2").arg(event.kind, QString::fromLocal8Bit(e.what())));
    } catch (...) {
        setMessage(QStringLiteral("the history could not record the %1").arg(event.kind));
    }
    return Failed;
}

namespace {
/// The event of a saved file: its valve, figures and the file; an action whose file cannot be
/// read back happened all the same, and is recorded without it.
HistoryEvent fileEvent(const QString &kind, const QString &path, const TqnPellorin &context, const QString &summary,
                       const QList<HistoryEvent::RegisterChange> &changes, const HistoryEvent::Valve &valve)
{
    HistoryEvent event;
    QString error;
    bool read = false;
    // The reader may throw. Any exception is treated like a failed read, so the action's own event
    // is still produced.
    try {
        read = HistoryFileReader::read(path, context.DefinitionsFolder, event, error);
    } catch (...) {
        read = false;
    }
    if (!read) {
        // The event is reset so that nothing half-read from the file survives. The summary then
        // names the kind, the native path and the reader's error.
        event = HistoryEvent();
        event.summary = QStringLiteral("%1 (file %2 not stored: %3)").arg(kind, QDir::toNativeSeparators(path), error);
    }
    // Kind, time and changes are set after the read, so the file can never supply them. A
    // non-empty caller summary also replaces the file's.
    event.kind = kind;
    if (!summary.isEmpty())
        event.summary = summary;
    event.time = QDateTime::currentDateTimeUtc();
    event.changes = changes;
    // Each pair holds a field of the event and the caller's value. A non-empty given value wins,
    // and an empty one keeps the file's. For example, a given tag "PV-1" with an empty serial
    // replaces the tag only.
    for (auto [field, given] : {std::pair{&event.valve.serial, valve.serial}, std::pair{&event.valve.tag, valve.tag},
                                std::pair{&event.valve.model, valve.model}, std::pair{&event.valve.firmware, valve.firmware}}) {
        if (!given.isEmpty())
            *field = given;
    }
    return event;
}

HistoryEvent changesEvent(const QString &kind, const TqnDeviceCfg &device, const QList<HistoryEvent::RegisterChange> &changes,
                          const QString &summary)
{
    HistoryEvent event;
    event.kind = kind;
    event.valve = HistoryRecorder::valveOf(device);
    event.changes = changes;
    event.summary = summary;
    // The default summary is each change as name=newValue, joined by ", ". Changes Gain 1.5 and
    // Mode AUTO give "Gain=1.5, Mode=AUTO"; an empty list gives an empty summary.
    if (event.summary.isEmpty()) {
        QStringList names;
        for (const auto &c : changes)
            names << c.name + u'=' + c.newValue;
        event.summary = names.join(QStringLiteral(", "));
    }
    return event;
}
} // namespace

HistoryRecorder::Outcome HistoryRecorder::recordFile(const QString &kind, const QString &path, const TqnPellorin &context,
                                                     const QString &summary, const QList<HistoryEvent::RegisterChange> &changes,
                                                     const HistoryEvent::Valve &valve)
{
    // The off check comes before fileEvent, so no file is read when recording is off. record
    // checks it again.
    if (switchedOff(context))
        return Off;
    return record(fileEvent(kind, path, context, summary, changes, valve), context);
}

HistoryRecorder::Outcome HistoryRecorder::recordChanges(const QString &kind, const TqnDeviceCfg &device,
                                                        const QList<HistoryEvent::RegisterChange> &changes,
                                                        const TqnPellorin &context, const QString &summary)
{
    // There is no off check or empty-list check here. record returns Off itself, and an empty
    // change list is still recorded, unlike postChanges.
    return record(changesEvent(kind, device, changes, summary), context);
}

// The event is written to the outbox on the caller's thread before returning. The worker only
// drains, so a slow or absent database never blocks the screen.
void HistoryRecorder::post(HistoryEvent event, const TqnPellorin &context)
{
    if (switchedOff(context))
        return;
    try {
        fillIn(event);
        HistoryLocation location;
        QString error;
        const bool located = HistoryLocation::fromContext(context, location, error);
        const QString outboxFile = outboxPath(context);
        HistoryOutbox outbox(outboxFile);
        const QString key = located ? location.key()
                                    : QStringLiteral("setting:") + context.setting(QString::fromLatin1(HistoryLocation::kSettingKey));
        // If keep fails, nothing is queued and no send starts. The event is then lost, and the
        // outbox's error becomes the message.
        if (!outbox.keep(event, key)) {
            setMessage(outbox.lastError());
            return;
        }
        // With a mistyped setting, the event waits under its setting key and no send is started,
        // since there is no location to send to.
        if (!located) {
            setMessage(error);
            return;
        }
        // The task captures location and path by value and opens its own outbox and database. It
        // shares only the outbox file and the message with the caller.
        senders().start([location, outboxFile] {
            HistoryOutbox waiting(outboxFile);
            HistoryDatabase database;
            // On a failed open, every kept event stays in the outbox for the next record or post.
            if (!database.open(location)) {
                setMessage(QStringLiteral("the history database is not reachable (%1); the record waits in the outbox").arg(database.lastError()));
                return;
            }
            // Success needs both a drain that did not report an error and no events left for this
            // key. Anything else reports the outbox's last error.
            if (waiting.drain(database) >= 0 && waiting.pending(location.key()) == 0)
                setMessage(QString());
            else
                setMessage(waiting.lastError());
        });
    } catch (...) {
        setMessage(QStringLiteral("the history could not keep the %1").arg(event.kind));
    }
}

void HistoryRecorder::postFile(const QString &kind, const QString &path, const TqnPellorin &context, const QString &summary,
                               const QList<HistoryEvent::RegisterChange> &changes, const HistoryEvent::Valve &valve)
{
    if (switchedOff(context))
        return;
    // The file is read here, on the caller's thread, before the event is queued. The file may
    // therefore change as soon as the call returns.
    post(fileEvent(kind, path, context, summary, changes, valve), context);
}

void HistoryRecorder::postChanges(const QString &kind, const TqnDeviceCfg &device, const QList<HistoryEvent::RegisterChange> &changes,
                                  const TqnPellorin &context, const QString &summary)
{
    if (changes.isEmpty())
        return; // nothing was changed
    post(changesEvent(kind, device, changes, summary), context);
}

// This blocks until the single sender thread has finished every queued drain.
void HistoryRecorder::waitForPosted() { senders().waitForDone(); }

HistoryEvent::Valve HistoryRecorder::valveOf(const TqnDeviceCfg &device)
{
    HistoryEvent::Valve v;
    // Values are trimmed, so padding from the device configuration does not make two valves look
    // different.
    v.serial = device.SerialNumber.trimmed();
    v.tag = device.TagName.trimmed();
    v.model = device.Model.trimmed();
    v.firmware = device.Version.trimmed();
    return v;
}

int HistoryRecorder::pending(const TqnPellorin &context)
{
    // Unlike the per-key count in record, this is the outbox's count without a key.
    return HistoryOutbox(outboxPath(context)).pending();
}

QString HistoryRecorder::lastMessage()
{
    QMutexLocker lock(&g_mutex);
    return g_lastMessage;
}

void HistoryRecorder::setUser(const QString &user)
{
    QMutexLocker lock(&g_mutex);
    g_user = user;
}

QString HistoryRecorder::user()
{
    {
        QMutexLocker lock(&g_mutex);
        if (!g_user.isEmpty())
            return g_user;
    }
    // Without a set user, the name comes from USER, then LOGNAME, then USERNAME. It stays empty if
    // none of them is set.
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name;
}
