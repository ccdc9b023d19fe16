// SPDX-License-Identifier: GPL-2.0-or-later
// The file side of the analysis program: the signature browser's listing, the import of old
// ".sig" signatures and the loading of the files an export or a graph needs.
#include "diagnostics/core/AnalysisExport.h"
#include "diagnostics/core/AnalysisFiles.h"
#include "diagnostics/core/SignatureImport.h"
#include "diagnostics/core/StartFolder.h"
#include "diagnostics/core/TqnDirectoryServices.h"
#include "foundation/TqnSignature.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Builds and saves a signature whose description is "ANA" + code + "ATO signature data file". The
// two letters after "ANA" are the test type code, as TestTypeCode and the browser's TypeFilter
// read it; "RO" here becomes "RO" there. Cmd runs 0, 10, 20 and so on, and the result of
// SaveToFile is returned so callers can assert on the write.
bool writeSignature(const QString &path, const QString &code, int points = 2)
{
    TqnSignature s;
    s.SetDescription(QStringLiteral("ANA") + code + QStringLiteral("ATO signature data file"));
    s.SetTag(QStringLiteral("FV-101"));
    for (int i = 0; i < points; ++i) {
        TSignaturePoint &p = s.AddPoint();
        p.Values[TSignaturePoint::Cmd] = static_cast<float>(i * 10);
    }
    return s.SaveToFile(path);
}

/// A version 3 ".sig" file (48-byte points) with ports (p1, p2) per point and the given ACT_SIZE.
QByteArray oldSignature(const QString &actSize, const QList<QPair<float, float>> &ports)
{
    // Builds the header first, with the point count set to the number of port pairs. Each point
    // then follows as twelve raw floats with only the two port slots filled, so 12 × 4 = 48 bytes
    // per point.
    TqnSignature s;
    s.SetDescription(QStringLiteral("ANAROATO signature data file"));
    s.SetValveData(TqnSignature::kActSizeSlot, actSize);
    s.SetPointCount(static_cast<int>(ports.size()));
    s.SetVersionText(QStringLiteral("3.0"));
    QByteArray bytes = s.HeaderImage();
    for (const auto &pp : ports) {
        float values[12] = {};
        values[TSignaturePoint::Port1] = pp.first;
        values[TSignaturePoint::Port2] = pp.second;
        // The floats go out in host byte order, so the bytes match a little-endian file only on a
        // little-endian host.
        bytes.append(reinterpret_cast<const char *>(values), sizeof values); // little-endian host
    }
    return bytes;
}
} // namespace

// List returns only regular, visible files ending in ".ana". Fill additionally keeps only rows
// whose type code matches TypeFilter, and an empty filter keeps every row.
TEST(DirectoryServices, ListsAnaFilesThatPassTheTypeFilter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeSignature(dir.filePath(QStringLiteral("open.ana")), QStringLiteral("RO")));
    ASSERT_TRUE(writeSignature(dir.filePath(QStringLiteral("close.ana")), QStringLiteral("RC")));
    ASSERT_TRUE(writeSignature(dir.filePath(QStringLiteral("step.ana")), QStringLiteral("SC")));
    QFile other(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    // sub.ana is a folder that only has the right name, so the listing below must leave it out.
    QDir(dir.path()).mkdir(QStringLiteral("sub.ana")); // a folder is no file
    // A hidden file with a valid signature is still left out: the expected list has three names,
    // not four.
    ASSERT_TRUE(writeSignature(dir.filePath(QStringLiteral(".hidden.ana")), QStringLiteral("RO")));

    TqnDirectoryServices service;
    service.Folder = dir.path();
    QStringList names = service.List();
    // Sorted before comparing, because the test relies on no particular listing order.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("close.ana"), QStringLiteral("open.ana"), QStringLiteral("step.ana")}));

    struct Case
    {
        const char *filter;
        QStringList names;
    };
    // The filter is matched against the two-letter code written by writeSignature. "SO" belongs to
    // no file here, so it lists nothing.
    const Case cases[] = {
        {"", {QStringLiteral("close.ana"), QStringLiteral("open.ana"), QStringLiteral("step.ana")}},
        {"RC", {QStringLiteral("close.ana")}},
        {"RO", {QStringLiteral("open.ana")}},
        {"SO", {}},
    };
    for (const Case &c : cases) {
        service.TypeFilter = QString::fromLatin1(c.filter);
        QStringList listed;
        for (const TqnDirectoryServices::Row &row : service.Fill()) {
            listed << row.name;
            // Every file was written moments earlier, so each row's date is today's date.
            EXPECT_EQ(row.date, QDate::currentDate());
            // The type column carries description text, which ends in " signature data file" for
            // every file written above.
            EXPECT_TRUE(row.type.endsWith(QStringLiteral(" signature data file")));
        }
        listed.sort();
        EXPECT_EQ(listed, c.names) << c.filter;
    }
}

// An empty folder and a folder that does not exist both give an empty list rather than an error.
TEST(DirectoryServices, EmptyOrMissingFolderListsNothing)
{
    QTemporaryDir dir;
    TqnDirectoryServices service;
    service.Folder = dir.path();
    EXPECT_TRUE(service.Fill().isEmpty());
    service.Folder = dir.filePath(QStringLiteral("missing"));
    EXPECT_TRUE(service.Fill().isEmpty());
}

// Only a final ".sig" suffix is replaced by ".ana", so dots and spaces inside the base name
// survive. A name with no suffix simply gets ".ana" appended.
TEST(SignatureImport, TargetKeepsTheWholeBaseName)
{
    EXPECT_EQ(SignatureImport::targetPath(QStringLiteral("/u/FV-101/Test FV.101 run.sig")),
              QStringLiteral("/u/FV-101/Test FV.101 run.ana"));
    EXPECT_EQ(SignatureImport::targetPath(QStringLiteral("/u/a.b.c.sig")), QStringLiteral("/u/a.b.c.ana"));
    EXPECT_EQ(SignatureImport::targetPath(QStringLiteral("/u/plain")), QStringLiteral("/u/plain.ana"));
}

// The ACT_SIZE text "2.5" gives an area of 2.5. Balance is the mean of the two ports, (30+10)/2 =
// 20 and (12+20)/2 = 16. Thrust is the port difference times the area, (30−10)·2.5 = 50 and
// (12−20)·2.5 = −20.
TEST(SignatureImport, ConvertsOldPointsWithBalanceAndThrustAndOverwrites)
{
    QTemporaryDir dir;
    const QString sig = dir.filePath(QStringLiteral("Test 1.2.sig"));
    QFile file(sig);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // "2.5" is no key of any actuator table: the area is the text's number
    file.write(oldSignature(QStringLiteral("2.5"), {{30, 10}, {12, 20}}));
    file.close();
    const QString target = SignatureImport::targetPath(sig);
    // A seven-point file already sits at the target, so the size check below proves it was
    // overwritten and not appended to.
    ASSERT_TRUE(writeSignature(target, QStringLiteral("RC"), 7)); // an older import, replaced
    QString error;
    ASSERT_TRUE(SignatureImport::convert(sig, target, &error)) << error.toStdString();

    // Header plus exactly two points: nothing of the seven-point file is left.
    EXPECT_EQ(QFileInfo(target).size(), TqnSignature::kHeaderSize + 2 * TqnSignature::kPointSize);
    TqnSignature converted;
    ASSERT_TRUE(converted.LoadFromFile(target));
    EXPECT_EQ(converted.VersionText(), QStringLiteral("3.0"));
    // The type code comes from the source description "ANAROATO…", not from the replaced RC file.
    EXPECT_EQ(converted.TestTypeCode(), QStringLiteral("RO"));
    ASSERT_EQ(converted.Count(), 2);
    const TSignaturePoint &a = converted.Points()[0];
    const TSignaturePoint &b = converted.Points()[1];
    EXPECT_FLOAT_EQ(a.Values[TSignaturePoint::Balance], 20.0f);
    EXPECT_FLOAT_EQ(a.Values[TSignaturePoint::Thrust], 50.0f);
    EXPECT_FLOAT_EQ(b.Values[TSignaturePoint::Balance], 16.0f);
    EXPECT_FLOAT_EQ(b.Values[TSignaturePoint::Thrust], -20.0f);
}

// Eight bytes are too few for a header. Convert fails with a message and never creates the target.
TEST(SignatureImport, UnreadableSourceIsReportedAndWritesNothing)
{
    QTemporaryDir dir;
    const QString sig = dir.filePath(QStringLiteral("short.sig"));
    QFile file(sig);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ANAROATO", 8);
    file.close();
    QString error;
    const QString target = SignatureImport::targetPath(sig);
    EXPECT_FALSE(SignatureImport::convert(sig, target, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Can't read base header")));
    EXPECT_FALSE(QFileInfo::exists(target));
}

// Each failure message names the slot or the file. A successful load can be handed out once by
// takeSignature, which moves ownership to the caller and leaves the slot empty.
TEST(AnalysisFiles, LoadFailuresNameTheFileAndTheReason)
{
    QTemporaryDir dir;
    AnalysisFiles files;
    QString error;
    EXPECT_FALSE(files.loadSignature(1, QString(), &error));
    EXPECT_EQ(error, QStringLiteral("No file was chosen for Signature 1."));
    const QString missing = dir.filePath(QStringLiteral("gone.ana"));
    EXPECT_FALSE(files.loadSignature(2, missing, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("The file %1 could not be loaded.").arg(missing)));
    const QString good = dir.filePath(QStringLiteral("good.ana"));
    ASSERT_TRUE(writeSignature(good, QStringLiteral("RO"), 3));
    ASSERT_TRUE(files.loadSignature(3, good, &error));
    std::unique_ptr<TqnSignature> taken = files.takeSignature(3);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Count(), 3);
    EXPECT_EQ(files.signature(3), nullptr);
}

// A known extension decides first, with ".ana" a signature and ".lgr" (in any case) or ".evt" a
// log. An unknown extension such as ".dat" falls back to the filter index: 1 gives a signature and
// 3 gives a log.
TEST(AnalysisExport, KindFollowsTheExtensionThenTheChosenFilter)
{
    struct Case
    {
        const char *path;
        int filter;
        bool log;
    };
    const Case cases[] = {
        {"a.ana", 2, false}, {"a.LGR", 1, true}, {"a.evt", 1, true}, {"a.dat", 1, false}, {"a.dat", 3, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AnalysisExport::isLog(QString::fromLatin1(c.path), c.filter), c.log) << c.path;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.ana"));
    ASSERT_TRUE(writeSignature(path, QStringLiteral("RO"), 3));
    TExportList table;
    // A three-point signature built with filter 1 gives a 12-column table with one row per point.
    ASSERT_TRUE(AnalysisExport::buildTable(path, 1, table));
    EXPECT_EQ(table.ColumnCount, 12);
    EXPECT_EQ(table.RowCount(), 3);
    QString error;
    // A missing file makes buildTable fail and fill in the error text.
    EXPECT_FALSE(AnalysisExport::buildTable(dir.filePath(QStringLiteral("none.lgr")), 2, table, &error));
    EXPECT_FALSE(error.isEmpty());
}

// choose returns whichever of its two folders holds a versions.txt file, and falls back to the
// first argument when neither does.
TEST(StartFolder, RunsInTheInstalledProgramFolderWhenStartedElsewhere)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("Bin"));
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString other = dir.filePath(QStringLiteral("other"));
    for (const QString &folder : {bin, home, other})
        QDir().mkpath(folder);
    // A directory named versions.txt does not count, so other stays unchosen.
    QDir().mkpath(other + QStringLiteral("/versions.txt")); // a folder of that name is no program folder
    QFile versions(bin + QStringLiteral("/versions.txt"));
    ASSERT_TRUE(versions.open(QIODevice::WriteOnly));
    versions.close();
    EXPECT_EQ(StartFolder::choose(home, bin), bin);   // file manager: home folder
    EXPECT_EQ(StartFolder::choose(bin, home), bin);   // started by the configurator
    EXPECT_EQ(StartFolder::choose(home, other), home); // not installed: nothing better
}
