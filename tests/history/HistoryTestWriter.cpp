// SPDX-License-Identifier: GPL-2.0-or-later
// A workstation that records events as fast as it can, for the tests of two writers at once and
// of a writer killed in the middle of a record:
//   history_test_writer LOCATION COUNT WORKSTATION FILE_BYTES
// Each event carries one file of FILE_BYTES bytes (content unique to the workstation and event),
// three figures and two register changes. "recorded N" goes to standard output after each commit.
#include "history/HistoryDatabase.h"
#include "history/HistoryLocation.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: history_test_writer LOCATION COUNT WORKSTATION FILE_BYTES\n");
        return 2;
    }
    HistoryLocation location;
    QString error;
    if (!HistoryLocation::parse(args.at(1), QString(), location, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    const int count = args.at(2).toInt();
    const QString workstation = args.at(3);
    const int bytes = args.at(4).toInt();
    HistoryDatabase db;
    if (!db.open(location)) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError()));
        return 1;
    }
    for (int i = 1; i <= count; ++i) {
        HistoryEvent e;
        e.kind = QStringLiteral("signature");
        e.workstation = workstation;
        e.user = QStringLiteral("tester");
        e.program = QStringLiteral("history_test_writer");
        e.summary = QStringLiteral("event %1 of %2").arg(i).arg(workstation);
        e.valve.serial = QStringLiteral("SN-%1").arg(i % 7);
        e.valve.tag = QStringLiteral("FV-%1").arg(i % 7);
        e.valve.model = QStringLiteral("Nemorak 3");
        QByteArray content;
        content.reserve(bytes);
        QByteArray block = QCryptographicHash::hash((workstation + u'/' + QString::number(i)).toUtf8(), QCryptographicHash::Sha256);
        while (content.size() < bytes) {
            content += block;
            block = QCryptographicHash::hash(block, QCryptographicHash::Sha256);
        }
        content.truncate(bytes);
        e.files = {{QStringLiteral("Test %1.ana").arg(i), QStringLiteral("ana"), content}};
        e.figures = {{QStringLiteral("t63"), 0.5 + i}, {QStringLiteral("dead_time"), 0.1}, {QStringLiteral("overshoot"), 2.5}};
        e.changes = {{100, QStringLiteral("PROP_GAIN"), QStringLiteral("1.5"), QString::number(i), true},
                     {101, QStringLiteral("INT_TIME"), QString(), QStringLiteral("0.1"), false}};
        if (db.record(e) == 0) {
            std::fprintf(stderr, "event %d: %s\n", i, qPrintable(db.lastError()));
            return 1;
        }
        std::printf("recorded %d\n", i);
        std::fflush(stdout);
    }
    return 0;
}
