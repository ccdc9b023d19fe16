// SPDX-License-Identifier: GPL-2.0-or-later
// "get" and "set": register values of configuration files, for scripted edits of many files.
// "set" checks every value as the register list of the configuration screens does (type and
// range of the register in the file's definition) and saves the file atomically only when every
// value was taken: a refused value leaves the file exactly as it was.
#include "CliCommands.h"
#include "CliConnection.h"
#include "CliTableFile.h"

#include "device/RegisterValueCheck.h"
#include "device/TqnDeviceCfg.h"
#include "device/VirtualRegisterMap.h"
#include "foundation/TqnPellorin.h"

namespace {
// The same exit status 2 for bad usage as the other commands.
int usage(CliContext &io, const QString &text)
{
    cliError(io, QStringLiteral("usage: ") + text + QStringLiteral(" (try --help)"));
    return 2;
}

int getValues(const QStringList &arguments, CliContext &io)
{
    QStringList args = arguments;
    // --points-to may appear anywhere; every copy is removed before the argument checks.
    const bool pointsTo = args.removeAll(QStringLiteral("--points-to")) > 0;
    const QString usageText = QStringLiteral("pellorin-cli get FILE.kct NAME... [--points-to]");
    // At least the file and one name.
    if (args.size() < 2)
        return usage(io, usageText);
    for (const QString &a : std::as_const(args)) {
        if (a.startsWith(QStringLiteral("--")))
            return usage(io, usageText);
    }
    const TqnPellorin context;
    TqnDeviceCfg table{QString()};
    if (!cliLoadTable(args.first(), context, table, io))
        return 1;
    int status = 0;
    for (const QString &name : args.mid(1)) {
        const int index = table.IndexOfName(name);
        // A missing name sets status 1, but the loop goes on, so the other names are still
        // printed.
        if (index < 0) {
            cliError(io, QStringLiteral("%1: no register %2").arg(args.first(), name));
            status = 1;
            continue;
        }
        QString value = table.GetValue(index);
        VirtualRegisterMap::Kind kind = VirtualRegisterMap::Kind::Integer;
        // Only names that isPointerName accepts are translated; other names print their raw value
        // even with --points-to. isPointerName sets kind, which tells addressText how to format
        // the target.
        if (pointsTo && VirtualRegisterMap::isPointerName(name, &kind)) {
            const int target = VirtualRegisterMap::mapTarget(table.GetValue(index).toInt(), table.Model);
            value = VirtualRegisterMap::addressText(table, kind, target);
        }
        io.out << name << "=" << value << "\n";
    }
    return status;
}

int setValues(const QStringList &args, CliContext &io)
{
    const QString usageText = QStringLiteral("pellorin-cli set FILE.kct NAME=VALUE...");
    // args is used as given, since nothing is removed from it.
    if (args.size() < 2)
        return usage(io, usageText);
    for (const QString &a : args.mid(1)) {
        // indexOf <= 0 refuses both "NAME" (no '=') and "=5" (an empty name).
        if (a.startsWith(QStringLiteral("--")) || a.indexOf(u'=') <= 0)
            return usage(io, usageText);
    }
    const QString path = args.first();
    const TqnPellorin context;
    TqnDeviceCfg table{QString()};
    if (!cliLoadTable(path, context, table, io))
        return 1;

    // every value is checked before anything changes
    struct Change
    {
        QString name;
        int index;
        QString text;
    };
    QList<Change> changes;
    bool refused = false;
    for (const QString &a : args.mid(1)) {
        // Split at the first '=': "TAG=a=b" gives the name "TAG" and the value "a=b".
        const QString name = a.section(u'=', 0, 0);
        const QString value = a.section(u'=', 1);
        const int index = table.IndexOfName(name);
        if (index < 0) {
            cliError(io, QStringLiteral("%1: no register %2").arg(path, name));
            refused = true;
            continue;
        }
        const QString code = table.GetDataType(index);
        const QString range = table.GetRange(index);
        // Type P is refused even when its code marks it writable.
        if (!TqnDeviceDef::IsWritable(code) || TqnDeviceDef::TypeLetter(code) == u'P') {
            cliError(io, QStringLiteral("%1 is not an editable register (type %2)").arg(name, code));
            refused = true;
            continue;
        }
        const RegisterValueCheck::Result r = RegisterValueCheck::check(code, range, value);
        if (r.verdict != RegisterValueCheck::Verdict::Accepted) {
            cliError(io, QStringLiteral("%1=%2 refused:%3").arg(name, value, RegisterValueCheck::notice(r.verdict, code, range)));
            refused = true;
            continue;
        }
        // tableText is the accepted value in the form the table stores. It is both what is set and
        // what is printed after saving.
        changes.append({name, index, r.tableText});
    }
    // One refused value cancels every change, so the table is never saved partly edited.
    if (refused) {
        cliError(io, path + QStringLiteral(": nothing changed"));
        return 1;
    }
    // A name given twice is applied in order: the later value is what the file keeps, and both
    // lines are printed.
    for (const Change &c : std::as_const(changes))
        table.SetValueAt(c.index, c.text);
    if (!table.SaveTable()) {
        // simplified() folds a multi-line error onto the single error line.
        cliError(io, path + QStringLiteral(": cannot be saved: ") + table.lastError().simplified());
        return 1;
    }
    for (const Change &c : std::as_const(changes))
        io.out << c.name << "=" << c.text << "\n";
    return 0;
}

const CliCommands::Registration kGet(
    QStringLiteral("get"), QStringLiteral("print register values of a configuration file"),
    QStringLiteral("Usage: pellorin-cli get FILE.kct NAME... [--points-to]\n"
                   "Prints NAME=value for each register name, the value as the file holds it.\n"
                   "  --points-to  a virtual register map pointer (IARRAY_ptr_k, FARRAY_ptr_k) prints the\n"
                   "               display address it points to, by the model's rule (models other than\n"
                   "               Nemorak II and Nemorak 3 take a number above 115 as 0), as the Virtual\n"
                   "               Registers screen shows it\n"
                   "Run in the Bin folder of an installation (definitions). Exit 0, 1 unreadable file or a\n"
                   "name the file lacks (the others are printed), 2 bad usage."),
    getValues);

const CliCommands::Registration kSet(
    QStringLiteral("set"), QStringLiteral("change register values of a configuration file"),
    QStringLiteral("Usage: pellorin-cli set FILE.kct NAME=VALUE...\n"
                   "Sets each register, checked as the register list of the configuration screens checks it:\n"
                   "writable registers only (not type P); whole numbers within 16 bits for integer and word\n"
                   "registers, numbers for floats (\".\" as decimal point), each within the register's range;\n"
                   "texts within the register's size. When every value is taken the file is saved atomically\n"
                   "and NAME=value is printed as stored; when any is refused, the reasons are printed and the\n"
                   "file is left exactly as it was.\n"
                   "Run in the Bin folder of an installation (definitions). Exit 0 saved, 1 refused, unreadable\n"
                   "or not saved, 2 bad usage."),
    setValues);
} // namespace
