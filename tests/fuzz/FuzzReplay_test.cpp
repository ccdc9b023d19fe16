// SPDX-License-Identifier: GPL-2.0-or-later
// Every fuzz target over its seed corpus and over the inputs of earlier findings: none of them
// may crash, read out of bounds or hit undefined behaviour (the sanitizer build of the test
// command catches the last two). Each finding's input is kept in regressions/<target>/.
#include "FuzzTarget.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
const QString kFuzzFolder = QStringLiteral(PELLORIN_SOURCE_DIR "/tests/fuzz/");

QStringList inputsOf(const QString &folder)
{
    QStringList paths;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

class FuzzReplay : public ::testing::TestWithParam<std::string>
{
};
} // namespace

TEST_P(FuzzReplay, SeedsAndFindingsRunClean)
{
    const QString target = QString::fromStdString(GetParam());
    const FuzzFunction run = fuzzTargets().at(GetParam());
    const QStringList seeds = inputsOf(kFuzzFolder + QStringLiteral("corpus/") + target);
    EXPECT_FALSE(seeds.isEmpty()) << "every target has seeds in tests/fuzz/corpus/" << GetParam();
    for (const QString &path : seeds + inputsOf(kFuzzFolder + QStringLiteral("regressions/") + target)) {
        SCOPED_TRACE(path.toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        run(reinterpret_cast<const std::uint8_t *>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn([] {
                             std::vector<std::string> names;
                             for (const auto &[name, function] : fuzzTargets())
                                 names.push_back(name);
                             return names;
                         }()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });
