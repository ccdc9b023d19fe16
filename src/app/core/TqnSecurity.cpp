// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/TqnSecurity.h"

#include "app/core/UserRights.h"
#include "foundation/Globals.h"
#include "foundation/SafeSave.h"
#include "foundation/TextFile.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/TqnPellorin.h"
#include "foundation/UnitCommon.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtGlobal>

#include <sodium.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {
const QString kUserListFile = QStringLiteral("userlist.pwd");
const QString kHashPrefix = QStringLiteral("$argon2id$");

TqnSecurity::HashCost g_hashCost = TqnSecurity::HashCost::Interactive;

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

void setFileHidden(const QString &path, bool hidden)
{
#ifdef Q_OS_WIN
    const std::wstring native = QFileInfo(path).absoluteFilePath().replace(u'/', u'\\').toStdWString();
    DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    attributes = hidden ? (attributes | FILE_ATTRIBUTE_HIDDEN) : (attributes & ~FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW(native.c_str(), attributes);
#else
    Q_UNUSED(path);
    Q_UNUSED(hidden);
#endif
}
} // namespace

void TqnSecurity::setHashCost(HashCost cost) { g_hashCost = cost; }
TqnSecurity::HashCost TqnSecurity::hashCost() { return g_hashCost; }

namespace {
bool markerSet(const TqnPellorin &context)
{
    const QString value = context.setting(TqnSecurity::firstStartMarkerKey()).trimmed();
    return !value.isEmpty() && value != u"0" && value.compare(u"false", Qt::CaseInsensitive) != 0;
}

// The list may be created only at an installation's first start: the settings were read and
// carry no marker of an earlier one.
TqnSecurity::MissingList missingListRule()
{
    if (!Pellorin)
        return TqnSecurity::MissingList::Create;
    if (!Pellorin->settingsLoaded() || markerSet(*Pellorin))
        return TqnSecurity::MissingList::Refuse;
    return TqnSecurity::MissingList::Create;
}
} // namespace

TqnSecurity::TqnSecurity()
    : TqnSecurity(Pellorin ? Pellorin->DataFolder + kUserListFile : kUserListFile,
                  [] {
                      const QString setting = Pellorin ? Pellorin->setting(defaultPasswordKey()) : QString();
                      return setting.isEmpty() ? builtInDefaultPassword() : setting;
                  }(),
                  missingListRule())
{
    // A list that exists (created now or found from an earlier start) marks the first start
    // as done, so that its later absence is an error and never a fresh start.
    if (Pellorin && Pellorin->settingsLoaded() && !markerSet(*Pellorin) && QFileInfo::exists(m_path)) {
        Pellorin->setSetting(firstStartMarkerKey(), QStringLiteral("True"));
        // The list itself is usable; a settings file that cannot be written only leaves this
        // installation without the marker (its existing list still counts at the next start).
        QString error;
        if (!Pellorin->SaveSettings(&error))
            qWarning("The settings file cannot record that the user list exists: %s", qPrintable(error));
    }
}

TqnSecurity::TqnSecurity(const QString &path, const QString &defaultPassword, MissingList missing)
    : m_path(path), m_defaultPassword(defaultPassword)
{
    sodiumReady();
    const QString restore = QStringLiteral("To restore access, the administrator runs \"%1\" in the program "
                                           "folder; it asks for a new Administrator password.")
                                .arg(resetAdministratorCommand());
    if (!QFileInfo::exists(path)) {
        if (missing == MissingList::Refuse) {
            m_loadError = QStringLiteral("The user list \"%1\" is missing. Nobody can log in.\n%2").arg(path, restore);
            return;
        }
        // First start: the Administrator account with the default password, hashed.
        if (m_defaultPassword.isEmpty()) {
            m_loadError = QStringLiteral("The user list \"%1\" does not exist and no default "
                                         "Administrator password is set.").arg(path);
            return;
        }
        Users << administratorName() + u',' + QString::number(UserRights::kAll) + u','
                + HashPassword(m_defaultPassword);
        if (!Save())
            m_loadError = m_saveError;
        return;
    }
    if (!TextFile::readLines(path, Users, &m_loadError)) {
        Users.clear();
        m_loadError = QStringLiteral("The user list \"%1\" cannot be read. %2\n%3").arg(path, m_loadError, restore);
        return;
    }
    reportProblems();
}

void TqnSecurity::reportProblems()
{
    m_accountProblems.clear();
    for (const QString &line : std::as_const(Users)) {
        const QString problem = LineProblem(line);
        if (problem.isEmpty())
            continue;
        m_accountProblems << problem;
        if (NotificationLog)
            NotificationLog->AddEntry(logKeyText(problem));
    }
}

QString TqnSecurity::LineProblem(const QString &line)
{
    if (!line.contains(u','))
        return {}; // not an account line: never found by a name
    const QString name = TextFile::oneLine(nameOf(line));
    const QString field = passwordFieldOf(line);
    if (field.isEmpty())
        return QStringLiteral("The account \"%1\" of the user list has no password; it cannot log in.").arg(name);
    if (IsHashField(field) && !HashCostAcceptable(field))
        return QStringLiteral("The password hash of the account \"%1\" is malformed or costs more memory or time than "
                              "this program allows; it cannot log in.")
            .arg(name);
    return {};
}

bool TqnSecurity::HashCostAcceptable(const QString &field)
{
    // "$argon2id$v=19$m=65536,t=2,p=1$<salt>$<hash>": memory in KiB, passes, lanes.
    static const QRegularExpression parameters(
        QStringLiteral("^\\$argon2id\\$v=[0-9]+\\$m=([0-9]{1,12}),t=([0-9]{1,12}),p=([0-9]{1,12})\\$"));
    const QRegularExpressionMatch m = parameters.match(field);
    if (!m.hasMatch())
        return false;
    const qulonglong memoryKiB = m.captured(1).toULongLong();
    const qulonglong passes = m.captured(2).toULongLong();
    const qulonglong lanes = m.captured(3).toULongLong();
    return memoryKiB <= crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024 && passes <= crypto_pwhash_OPSLIMIT_INTERACTIVE
           && lanes == 1;
}

bool TqnSecurity::ResetAdministrator(const QString &path, const QString &password, QString *error,
                                     QString *movedAside)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (password.isEmpty())
        return fail(QStringLiteral("The password cannot be blank."));
    TqnSecurity list(path, {}, MissingList::Refuse);
    if (QFileInfo::exists(path) && !list.loadError().isEmpty()) {
        // Kept, not overwritten: its accounts may still be recovered by hand.
        QString aside = path + QStringLiteral(".unreadable");
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = path + QStringLiteral(".unreadable-%1").arg(n);
        if (!QFile::rename(path, aside))
            return fail(QStringLiteral("The unreadable user list \"%1\" cannot be moved aside.").arg(path));
        if (movedAside)
            *movedAside = aside;
        list.Users.clear();
    }
    const bool exists = list.findLine(administratorName()) >= 0;
    const QString all = QString::number(UserRights::kAll);
    const bool ok = exists ? list.ChangeAccount(administratorName(), all, password)
                           : list.AddAccount(administratorName(), all, password);
    if (!ok)
        return fail(list.saveError().isEmpty() ? QStringLiteral("The Administrator account cannot be stored.")
                                               : list.saveError());
    return true;
}

QString TqnSecurity::nameOf(const QString &line) { return line.section(u',', 0, 0); }
QString TqnSecurity::rightsOf(const QString &line) { return line.section(u',', 1, 1); }

QString TqnSecurity::passwordFieldOf(const QString &line)
{
    const qsizetype first = line.indexOf(u',');
    if (first < 0)
        return {};
    const qsizetype second = line.indexOf(u',', first + 1);
    if (second < 0)
        return {};
    return line.mid(second + 1);
}

int TqnSecurity::findLine(const QString &name) const
{
    for (int i = 0; i < Users.size(); ++i) {
        if (Users[i].contains(u',') && nameOf(Users[i]) == name)
            return i;
    }
    return -1;
}

void TqnSecurity::GetUserNames(QStringList &list) const
{
    for (const QString &line : Users) {
        if (line.contains(u','))
            list << nameOf(line);
    }
}

QList<QPair<QString, QString>> TqnSecurity::accountList() const
{
    QList<QPair<QString, QString>> out;
    for (const QString &line : Users) {
        if (line.contains(u','))
            out.append({nameOf(line), rightsOf(line)});
    }
    return out;
}

QString TqnSecurity::Scramble(const QString &text)
{
    QString out = text;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i)
        out[i] = QChar(static_cast<char16_t>(text[i].unicode() ^ static_cast<char16_t>(n - i)));
    return out;
}

bool TqnSecurity::IsHashField(const QString &field) { return field.startsWith(kHashPrefix); }

QString TqnSecurity::HashPassword(const QString &password)
{
    if (!sodiumReady())
        return {};
    const QByteArray bytes = password.toUtf8();
    const bool minimum = g_hashCost == HashCost::Minimum;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                              minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

bool TqnSecurity::fieldMatches(const QString &field, const QString &password)
{
    // A missing or empty field is no password at all: nothing matches it.
    if (field.isEmpty())
        return false;
    if (IsHashField(field)) {
        if (!HashCostAcceptable(field))
            return false;
        if (!sodiumReady())
            return false;
        const QByteArray hash = field.toLatin1();
        const QByteArray bytes = password.toUtf8();
        return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                        static_cast<unsigned long long>(bytes.size()))
            == 0;
    }
    // older scrambled field: same length as the password
    return Scramble(field) == password;
}

bool TqnSecurity::CheckPassword(const QString &name, const QString &password) const
{
    const int i = findLine(name);
    return i >= 0 && fieldMatches(passwordFieldOf(Users[i]), password);
}

bool TqnSecurity::AdministratorHasDefaultPassword() const
{
    return !m_defaultPassword.isEmpty() && CheckPassword(administratorName(), m_defaultPassword);
}

QString TqnSecurity::logKeyText(const QString &text)
{
    // An operations-log key is one line before its "=".
    QString key = TextFile::oneLine(text);
    key.replace(u'=', u'_');
    return key;
}

void TqnSecurity::logFailure(const QString &name) const
{
    if (!NotificationLog)
        return;
    // The entry's key names the user; the log keeps the time of the first and latest failure.
    NotificationLog->AddEntry(logKeyText(QStringLiteral("Failed log-in for user \"%1\"").arg(name)));
}

bool TqnSecurity::Login(const QString &name, const QString &password)
{
    const int i = findLine(name);
    if (i < 0) {
        logFailure(name);
        return false;
    }
    if (!fieldMatches(passwordFieldOf(Users[i]), password)) {
        Rights = 0;
        logFailure(name);
        return false;
    }
    CurrentUser = name;
    Rights = static_cast<qint16>(SafeStrToInt(rightsOf(Users[i])));
    return true;
}

bool TqnSecurity::acceptableField(const QString &text)
{
    return !text.contains(u',') && !text.contains(u'\r') && !text.contains(u'\n');
}

bool TqnSecurity::AddAccount(const QString &name, const QString &rightsText, const QString &password)
{
    m_saveError.clear();
    if (name.isEmpty() || !acceptableField(name) || !acceptableField(rightsText) || findLine(name) >= 0)
        return false;
    const QString hash = HashPassword(password);
    if (hash.isEmpty()) {
        m_saveError = QStringLiteral("The password could not be hashed.");
        return false;
    }
    Users << name + u',' + rightsText + u',' + hash;
    return Save();
}

bool TqnSecurity::DeleteAccount(const QString &name)
{
    m_saveError.clear();
    if (name == CurrentUser)
        return false;
    const int i = findLine(name);
    if (i < 0)
        return false;
    Users.removeAt(i);
    return Save();
}

bool TqnSecurity::ChangeAccount(const QString &name, const QString &rightsText, const QString &password)
{
    m_saveError.clear();
    const int i = findLine(name);
    if (i < 0 || !acceptableField(rightsText))
        return i < 0;
    const QString hash = HashPassword(password);
    if (hash.isEmpty()) {
        m_saveError = QStringLiteral("The password could not be hashed.");
        return false;
    }
    Users[i] = name + u',' + rightsText + u',' + hash;
    return Save();
}

bool TqnSecurity::ChangeRights(const QString &name, const QString &rightsText)
{
    m_saveError.clear();
    const int i = findLine(name);
    if (i < 0 || !acceptableField(rightsText))
        return i < 0;
    Users[i] = name + u',' + rightsText + u',' + passwordFieldOf(Users[i]);
    return Save();
}

bool TqnSecurity::Save()
{
    m_saveError.clear();
    // Older scrambled fields are reversible: store them as hashes from now on.
    for (QString &line : Users) {
        if (!line.contains(u','))
            continue;
        const QString field = passwordFieldOf(line);
        // An empty field stays empty: it must never become the hash of an empty password.
        if (IsHashField(field) || field.isEmpty())
            continue;
        const QString hash = HashPassword(Scramble(field));
        if (hash.isEmpty()) {
            m_saveError = QStringLiteral("The password could not be hashed.");
            return false;
        }
        line = nameOf(line) + u',' + rightsOf(line) + u',' + hash;
    }
    QByteArray bytes;
    for (const QString &line : Users)
        bytes += TextFile::encode(line) + "\r\n";
    setFileHidden(m_path, false);
    // Written by the save rule with a mode of its own, given to the temporary file before it
    // replaces the list, so the list is never readable by others, not even for a moment (hidden
    // too on Windows). In the site data folder the list is shared by the program's group (it
    // holds hashes only), so every member can log in; elsewhere it is private to its owner.
    // A list that is already shared with the group keeps that (never more than the group).
    auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileInfo old(m_path);
    if (SafeSave::inSiteFolder(m_path) || (old.isFile() && !old.isSymLink() && (old.permissions() & QFileDevice::ReadGroup)))
        mode |= QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    const bool ok = SafeSave::writeBytes(m_path, bytes, &m_saveError, mode);
    if (!ok)
        m_saveError = QStringLiteral("Cannot write the user list. %1").arg(m_saveError);
    setFileHidden(m_path, true);
    return ok;
}
