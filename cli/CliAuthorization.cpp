// SPDX-License-Identifier: GPL-2.0-or-later
#include "CliAuthorization.h"

#include "app/core/TqnSecurity.h"
#include "app/core/UserRights.h"
#include "foundation/SafeSave.h"
#include "foundation/TqnPellorin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <pwd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

bool stdinIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

// Echo of the terminal switched off while it lives, restored when it goes.
class NoEcho
{
public:
    NoEcho()
    {
#ifdef Q_OS_WIN
        m_handle = GetStdHandle(STD_INPUT_HANDLE);
        m_active = GetConsoleMode(m_handle, &m_mode) && SetConsoleMode(m_handle, m_mode & ~ENABLE_ECHO_INPUT);
#else
        m_active = tcgetattr(STDIN_FILENO, &m_saved) == 0;
        if (m_active) {
            termios quiet = m_saved;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
#endif
    }
    ~NoEcho()
    {
        if (!m_active)
            return;
#ifdef Q_OS_WIN
        SetConsoleMode(m_handle, m_mode);
#else
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
#endif
    }
    NoEcho(const NoEcho &) = delete;
    NoEcho &operator=(const NoEcho &) = delete;

private:
    bool m_active = false;
#ifdef Q_OS_WIN
    HANDLE m_handle = nullptr;
    DWORD m_mode = 0;
#else
    termios m_saved{};
#endif
};

// One line of standard input without its line end; false at the end of the input.
bool readLine(std::string &line)
{
    line.clear();
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        if (c == '\n')
            return true;
        line.push_back(static_cast<char>(c));
    }
    return !line.empty();
}

QString withoutCarriageReturn(std::string line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line.c_str());
}

/// The value after `option` in `args` (both taken out); false when the value is missing.
bool takeValue(QStringList &args, const QString &option, QString &value, bool &given)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == option) {
            if (i + 1 >= args.size())
                return false;
            value = args[i + 1];
            args.remove(i, 2);
            given = true;
            return true;
        }
        if (args[i].startsWith(option + u'=')) {
            value = args[i].mid(option.size() + 1);
            args.remove(i);
            given = true;
            return true;
        }
    }
    return true;
}

QString valueAfter(const QStringList &args, const QString &option)
{
    const qsizetype i = args.indexOf(option);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

/// Where the command writes a file whose place decides its right; empty for none.
QString writtenFile(const QString &name, const QStringList &args)
{
    if (name == u"set")
        return args.value(0);
    if (name == u"retrieve")
        return valueAfter(args, QStringLiteral("--out"));
    if (name == u"report")
        return valueAfter(args, QStringLiteral("--pdf"));
    if (name == u"export")
        return args.value(2);
    if (name == u"convert" && !args.isEmpty()) {
        // beside the source, named after the part before the first "."
        const QFileInfo source(args.first());
        const QString base = source.fileName().left(source.fileName().indexOf(u'.'));
        return source.dir().filePath(base + QStringLiteral(".ana"));
    }
    return {};
}
} // namespace

bool CliAuthorization::askPassword(CliContext &io, const QString &prompt, QString &password)
{
    std::string line;
    bool ok = false;
    if (stdinIsTerminal()) {
        // echo is off before the prompt appears, so nothing typed after it is shown
        NoEcho quiet;
        io.err << prompt;
        io.err.flush();
        ok = readLine(line);
        io.err << "\n"; // the user's Enter was not echoed
        io.err.flush();
    } else {
        io.err << prompt;
        io.err.flush();
        ok = readLine(line);
    }
    password = withoutCarriageReturn(line);
    return ok;
}

bool CliAuthorization::readPasswordFd(int fd, QString &password)
{
#ifdef Q_OS_UNIX
    std::string line;
    char c = 0;
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c == '\n')
            break;
        any = true;
        line.push_back(c);
        if (line.size() > 4096)
            return false;
    }
    password = withoutCarriageReturn(line);
    return any || c == '\n';
#else
    Q_UNUSED(fd);
    Q_UNUSED(password);
    return false;
#endif
}

bool CliAuthorization::restricted(const TqnPellorin &context)
{
#ifdef Q_OS_UNIX
    if (!context.usesSiteDataFolder())
        return false;
    const uid_t me = ::geteuid();
    if (me == 0)
        return false;
    struct stat st{};
    if (::stat(QFile::encodeName(context.DataFolder).constData(), &st) != 0)
        return true;
    return st.st_uid != me;
#else
    Q_UNUSED(context);
    return false;
#endif
}

QString CliAuthorization::siteOwner(const TqnPellorin &context)
{
#ifdef Q_OS_UNIX
    struct stat st{};
    if (::stat(QFile::encodeName(context.DataFolder).constData(), &st) != 0)
        return QStringLiteral("?");
    if (const passwd *pw = ::getpwuid(st.st_uid))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(st.st_uid);
#else
    Q_UNUSED(context);
    return {};
#endif
}

int CliAuthorization::requiredRight(const QString &name, const QStringList &args, QString *file)
{
    if (name == u"write")
        return UserRights::ConfigureNemorak;
    if (name == u"apply")
        return args.contains(QStringLiteral("--dry-run")) ? -1 : UserRights::ConfigurationTransfer;
    if (name == u"signature" || name == u"log")
        return UserRights::TestPerformance;
    if (name == u"aga8")
        return args.contains(QStringLiteral("--download")) ? UserRights::ConfigureNemorak : -1;
    if (name == u"users")
        return UserRights::Users;
    if (name == u"network-demo")
        return UserRights::Network; // the site's port mapping and network tree
    const QString written = writtenFile(name, args);
    if (written.isEmpty() || !SafeSave::inSiteFolder(written))
        return -1;
    if (file)
        *file = written;
    return UserRights::Files;
}

int CliAuthorization::authorize(const QString &name, QStringList &args, CliContext &io)
{
    QString user, fdText;
    bool userGiven = false, fdGiven = false;
    if (!takeValue(args, QStringLiteral("--user"), user, userGiven)
        || !takeValue(args, QStringLiteral("--password-fd"), fdText, fdGiven)) {
        io.err << "pellorin-cli: usage: --user NAME and --password-fd N need a value\n";
        return 2;
    }
    int fd = -1;
    if (fdGiven) {
        bool ok = false;
        fd = fdText.toInt(&ok);
        if (!ok || fd < 0) {
            io.err << "pellorin-cli: usage: --password-fd takes a file descriptor number, not \"" << fdText << "\"\n";
            return 2;
        }
    }
    const int right = requiredRight(name, args);
    if (right < 0)
        return -1;
    const TqnPellorin context;
    if (!restricted(context))
        return -1;

    const QString rightName = UserRights::nodeNames().value(right);
    const QString owner = siteOwner(context);
    const bool resetting = name == u"users";
    if (resetting && !userGiven)
        user = TqnSecurity::administratorName();
    const QString who = resetting ? QStringLiteral("root, the owner of the site folder (%1) or a user with the right \"%2\"")
                                        .arg(owner, rightName)
                                  : QStringLiteral("a user of the site's user list with the right \"%1\"").arg(rightName);
    const auto refuse = [&](const QString &reason) {
        io.err << "pellorin-cli: " << name << ": refused: " << reason << "; in this site installation (" << context.DataFolder
               << ") only " << who << " may run it" << (resetting ? "" : " (give --user NAME)") << "\n";
        io.err.flush();
        return kRefused;
    };
    if (user.isEmpty())
        return refuse(QStringLiteral("no user given (--user NAME)"));
    TqnSecurity list(context.DataFolder + QStringLiteral("userlist.pwd"), {}, TqnSecurity::MissingList::Refuse);
    if (!list.loadError().isEmpty())
        return refuse(QStringLiteral("the user list cannot be used (%1)").arg(list.loadError().section(u'\n', 0, 0)));
    QString password;
    const bool read = fdGiven ? readPasswordFd(fd, password)
                              : askPassword(io, QStringLiteral("Password of %1: ").arg(user), password);
    if (!read)
        return refuse(QStringLiteral("no password given for %1").arg(user));
    if (!list.Login(user, password))
        return refuse(QStringLiteral("wrong user name or password for \"%1\"").arg(user));
    if (!UserRights::has(list.Rights, right))
        return refuse(QStringLiteral("the user \"%1\" lacks the right \"%2\"").arg(user, rightName));
    return -1;
}
