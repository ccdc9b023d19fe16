// SPDX-License-Identifier: GPL-2.0-or-later
// The configurator's user accounts: the user list "userlist.pwd" in the program folder, log-in
// and the rights word of the logged-in user.
//
// One account per line: name, ",", rights word in decimal, ",", password field. The password
// field is everything after the second comma. It holds a salted Argon2id hash written by
// libsodium's crypto_pwhash_str ("$argon2id$..."; the hash itself holds commas). Lines of the
// older form carry the password scrambled (character i XOR (n - i), n its length); such lines
// still log in and are stored as hashes at the next save, so no reversible password survives
// a save. The file is written by the save rule (SafeSave) and kept private to its owner (0600;
// hidden on Windows); in the shared site data folder it is shared with the group (0660).
//
// A line whose password field is missing or empty never logs in, whatever is typed, and a hash
// whose memory or time cost lies above the program's own (libsodium's interactive level) is
// refused without being computed, so a planted line can neither open an account nor stall the
// log-in. Both are reported when the list is loaded (accountProblems(), operations log).
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TqnSecurity
{
public:
    /// Strength of new hashes. `Interactive` is libsodium's interactive level (64 MiB, 2 passes)
    /// and the one the program uses; `Minimum` exists so tests that hash many times stay quick.
    enum class HashCost { Interactive, Minimum };

    /// What a missing user list means.
    enum class MissingList {
        /// The installation's first start: the list is created with the Administrator account.
        Create,
        /// The list existed once: its absence is an error (loadError()), nothing is created.
        Refuse
    };

    /// Loads ProgramFolder + "userlist.pwd" of the context. The list is created only at the
    /// first start of an installation, which the settings marker firstStartMarkerKey() records
    /// (an existing list counts as proof of an earlier first start and sets the marker too).
    /// Afterwards a missing or unreadable list sets loadError() with the way to restore access;
    /// so deleting the file never brings back the default Administrator password. A context
    /// whose settings could not be read creates nothing either.
    TqnSecurity();
    /// Loads the given user list. With `missing` Create, a missing file is created with the
    /// single account "Administrator" (all rights) whose password is `defaultPassword`, hashed;
    /// with Refuse it is an error. An unreadable file leaves Users empty and sets loadError();
    /// it is never overwritten by the creation.
    explicit TqnSecurity(const QString &path, const QString &defaultPassword = {},
                         MissingList missing = MissingList::Create);

    QString CurrentUser;
    QStringList Users;
    qint16 Rights = 0;

    /// Appends every user name, in file order.
    void GetUserNames(QStringList &list) const;
    /// Name and stored rights text of every account, in file order (the account list's rows).
    QList<QPair<QString, QString>> accountList() const;

    /// True and CurrentUser/Rights set when the first line of `name` holds `password`. A wrong
    /// password for a known name sets Rights to 0 and answers false (CurrentUser stays). An
    /// unknown name answers false and changes nothing. Every failure is written to the
    /// operations log with the name and the time (never the password).
    bool Login(const QString &name, const QString &password);

    /// False when a line already has the name, or the name or rights text cannot be stored
    /// (empty name; a comma or line break in either). Otherwise appends the account with the
    /// password hashed, saves and answers true. A failed save answers false with the reason in
    /// saveError(); the account then stays in memory.
    bool AddAccount(const QString &name, const QString &rightsText, const QString &password);
    /// False when `name` is CurrentUser or no line has it; otherwise deletes its first line and
    /// saves (false with saveError() when the save fails).
    bool DeleteAccount(const QString &name);
    /// Replaces the first line of `name` with the new rights and the password hashed, and saves.
    /// No such line: nothing happens and the answer is true. False only when the save fails.
    bool ChangeAccount(const QString &name, const QString &rightsText, const QString &password);
    /// As ChangeAccount, but keeps the stored password field.
    bool ChangeRights(const QString &name, const QString &rightsText);

    /// Writes Users to the file by the save rule with permissions 0600 (0660 in the site data
    /// folder), rewriting older scrambled
    /// password fields as hashes first. False with the reason in saveError() when it fails.
    bool Save();

    /// True when the first line of `name` holds `password` (no state changes, nothing logged).
    bool CheckPassword(const QString &name, const QString &password) const;
    /// True while the Administrator account still has the default password.
    bool AdministratorHasDefaultPassword() const;
    const QString &defaultPassword() const { return m_defaultPassword; }

    const QString &path() const { return m_path; }
    const QString &loadError() const { return m_loadError; }
    const QString &saveError() const { return m_saveError; }

    /// The older reversible scrambling (its own inverse): character i XOR (n - i).
    static QString Scramble(const QString &text);
    /// A salted hash of the password in libsodium's string form; empty if hashing fails.
    static QString HashPassword(const QString &password);
    /// True when the stored field is a hash of libsodium's string form.
    static bool IsHashField(const QString &field);
    /// True when a hash field's parameters ("m=<KiB>,t=<passes>,p=<lanes>") cost no more than
    /// the hashes the program makes (64 MiB, 2 passes, 1 lane); false for any other field.
    static bool HashCostAcceptable(const QString &field);
    /// Why an account line can never log in (its password field missing or empty, or its hash
    /// too costly); empty for a usable line.
    static QString LineProblem(const QString &line);
    /// The problems of the loaded list, one sentence per account that cannot log in. Each is
    /// also written to the operations log when the list is loaded.
    const QStringList &accountProblems() const { return m_accountProblems; }
    /// Name of the Administrator account, which cannot be deleted.
    static QString administratorName() { return QStringLiteral("Administrator"); }
    /// Key of the setting that holds the Administrator's default password.
    static QString defaultPasswordKey() { return QStringLiteral("AdministratorDefaultPassword"); }
    /// The default password used when the settings file names none.
    static QString builtInDefaultPassword() { return QStringLiteral("p"); }
    /// Key of the settings marker set once the installation's user list has been created.
    static QString firstStartMarkerKey() { return QStringLiteral("UserListCreated"); }
    /// The command that gives the Administrator a new password (and creates a missing list).
    static QString resetAdministratorCommand() { return QStringLiteral("pellorin-cli users reset-admin"); }
    /// Creates a missing list or gives the Administrator account all rights and a new password
    /// (hashed), keeping every other account. A list that exists but cannot be read is moved
    /// aside to "<path>.unreadable" first. False with the reason in `error` when the list cannot
    /// be written. Only the hash of the password is stored.
    static bool ResetAdministrator(const QString &path, const QString &password, QString *error,
                                   QString *movedAside = nullptr);

    static void setHashCost(HashCost cost);
    static HashCost hashCost();

private:
    int findLine(const QString &name) const;
    static QString nameOf(const QString &line);
    static QString rightsOf(const QString &line);
    static QString passwordFieldOf(const QString &line);
    static bool fieldMatches(const QString &field, const QString &password);
    static bool acceptableField(const QString &text);
    static QString logKeyText(const QString &text);
    void logFailure(const QString &name) const;
    void reportProblems();

    QString m_path;
    QString m_defaultPassword;
    QString m_loadError;
    QString m_saveError;
    QStringList m_accountProblems;
};
