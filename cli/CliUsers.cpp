// SPDX-License-Identifier: GPL-2.0-or-later
// "users reset-admin": gives the Administrator account a new password (and all rights), the way
// back when the user list was lost or nobody knows the Administrator's password. The password
// is asked twice on the terminal without echo (or read as two lines from a pipe) and only its
// hash is stored.
#include "CliCommands.h"

#include "app/core/InputRules.h"
#include "app/core/TqnSecurity.h"
#include "foundation/TqnPellorin.h"

#include <QTextStream>

#include <cstdio>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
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

bool askPassword(CliContext &io, const QString &prompt, bool terminal, QString &password)
{
    std::string line;
    bool ok = false;
    if (terminal) {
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
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    password = QString::fromLocal8Bit(line.c_str());
    return ok;
}

int resetAdmin(CliContext &io)
{
    TqnPellorin context;
    const QString path = context.DataFolder + QStringLiteral("userlist.pwd");
    const bool terminal = stdinIsTerminal();
    QString password;
    QString confirmation;
    if (!askPassword(io, QStringLiteral("New password for %1: ").arg(TqnSecurity::administratorName()), terminal,
                     password)
        || !askPassword(io, QStringLiteral("Confirm new password: "), terminal, confirmation)) {
        io.err << "pellorin-cli: users reset-admin: no password given; nothing changed\n";
        return 1;
    }
    if (password != confirmation) {
        io.err << "pellorin-cli: users reset-admin: the passwords are not the same; nothing changed\n";
        return 1;
    }
    // The log-in screen takes only these characters: any other password could never be typed.
    if (password.isEmpty() || password.size() > InputRules::kPasswordMaxLength
        || InputRules::filterAccountText(password) != password) {
        io.err << "pellorin-cli: users reset-admin: a password has 1 to " << InputRules::kPasswordMaxLength
               << " characters, each a digit 1-9 or a letter A-Z or a-z; nothing changed\n";
        return 1;
    }
    QString error;
    QString aside;
    if (!TqnSecurity::ResetAdministrator(path, password, &error, &aside)) {
        io.err << "pellorin-cli: users reset-admin: " << QString(error).replace(u'\n', u' ') << "\n";
        return 1;
    }
    if (!aside.isEmpty())
        io.out << "The unreadable user list was kept as " << aside << "\n";
    io.out << "The " << TqnSecurity::administratorName() << " account of " << path
           << " has a new password and all rights.\n";
    // The list exists from now on: its absence at a later start is an error, not a first start.
    if (context.settingsLoaded()) {
        context.setSetting(TqnSecurity::firstStartMarkerKey(), QStringLiteral("True"));
        if (!context.SaveSettings(&error))
            io.err << "pellorin-cli: users reset-admin: note: " << error << "\n";
    }
    return 0;
}

int users(const QStringList &args, CliContext &io)
{
    if (args.size() == 1 && args.first() == u"reset-admin")
        return resetAdmin(io);
    io.err << "pellorin-cli: usage: pellorin-cli users reset-admin\n";
    return 2;
}

const CliCommands::Registration kUsers(
    QStringLiteral("users"), QStringLiteral("restore access: give the Administrator account a new password"),
    QStringLiteral("Usage: pellorin-cli users reset-admin\n"
                   "Run in the program folder. Asks for a new Administrator password twice (without echo on a\n"
                   "terminal; from a pipe, two lines) and stores only its hash in userlist.pwd. The\n"
                   "Administrator gets all rights; the other accounts are kept. A missing list is created;\n"
                   "an unreadable one is kept beside the new one as userlist.pwd.unreadable."),
    users);
} // namespace
