// SPDX-License-Identifier: GPL-2.0-or-later
// Import of older ".cct" register images, with small images built here.
#include "device/TqnCCTFile.h"
#include "device/TqnDeviceCfg.h"

#include "InstallTree.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cstring>

#include <gtest/gtest.h>

namespace {

class CctImage
{
public:
    CctImage() : bytes(TqnCCTFile::kHeaderSize + TqnCCTFile::kImageSize, '\0') {}
    void text(int reg, const QByteArray &t)
    {
        std::memcpy(bytes.data() + TqnCCTFile::kHeaderSize + 2 * reg, t.constData(), static_cast<size_t>(t.size()));
    }
    void word(int reg, quint16 v) { qToLittleEndian(v, bytes.data() + TqnCCTFile::kHeaderSize + 2 * reg); }
    void single(int reg, float v) { qToLittleEndian(v, bytes.data() + TqnCCTFile::kHeaderSize + 2 * reg); }
    QByteArray bytes;
};

class TqnCCTFileTest : public ::testing::Test
{
protected:
    TqnDeviceCfg cfg()
    {
        TqnDeviceCfg c(QString{});
        c.SetFolders(tree.path(QStringLiteral("Definitions/")), tree.path(QStringLiteral("Templates/Standard/")));
        return c;
    }
    // A synthetic model "Probe 01.02" with registers 0 (P), 199 (P), 200 (P), 201 (I), 202 (F),
    // 600, 616, 704 (texts), 1020 (F beyond the image's end) and 1030 (W, beyond the image).
    void writeProbeModel(const QString &model)
    {
        const QString base = model + QStringLiteral(" 01.02");
        tree.writeFile(QStringLiteral("Definitions/") + base + u'r',
                       QStringLiteral("0\tP0\tRWP02\t0 to 65535\tp\n199\tP199\tRWP02\t0 to 65535\tp\n"
                                      "200\tP200\tRWP02\t0 to 65535\tp\n201\tI201\tRWI02\t-10 to 10\ti\n"
                                      "202\tF202\tRWF04\t-100 to 100\tf\n210\tTOP\tRWP02\t0 to 9\tp\n"
                                      "600\tVER_NUM\tROS16\tText\tv\n616\tTAG_NO\tRWS16\tText\tt\n"
                                      "704\tDEVICE_TYPE\tROS16\tText\tm\n1023\tF1023\tRWF04\t0 to 9\tf\n"
                                      "1030\tFAR\tRWW02\t0 to 9\tw\n"));
        tree.writeFile(QStringLiteral("Templates/Standard/") + base + QStringLiteral(".stf"),
                       QStringLiteral("0\t0\n199\t0\n200\t0\n201\t0\n202\t0\n210\t0\n600\t01.02\n616\tT\n704\t")
                           + model + QStringLiteral("\n1023\t7\n1030\t5\n"));
    }
    QString writeCct(const QString &name, const QByteArray &bytes)
    {
        const QString path = tree.path(QStringLiteral("User/") + name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    InstallTree tree;
};

} // namespace

TEST_F(TqnCCTFileTest, ValuesRangesOddPAndTexts)
{
    writeProbeModel(QStringLiteral("Probe"));
    CctImage img;
    img.text(704, "Probe");
    img.text(600, "01.02");
    img.text(616, "FV/101\x01");
    img.word(199, 3);
    img.word(200, 3);
    img.word(201, static_cast<quint16>(-50)); // outside -10 to 10 -> -10
    img.single(202, 12.25f);
    img.word(210, 9); // odd but at the top of its range: stays 9
    img.single(1023, 3.0f); // its 4 bytes run past the image: template value stays
    TqnCCTFile cct;
    TqnDeviceCfg c = cfg();
    ASSERT_TRUE(cct.Open(writeCct(QStringLiteral("a.cct"), img.bytes), c, tree.path(QStringLiteral("User/"))))
        << cct.lastError().toStdString();
    EXPECT_EQ(c.GetValueOf(199), QStringLiteral("3"));
    EXPECT_EQ(c.GetValueOf(200), QStringLiteral("4"));
    EXPECT_EQ(c.GetValueOf(201), QStringLiteral("-10"));
    EXPECT_EQ(c.GetValueOf(202), QStringLiteral("12.25"));
    EXPECT_EQ(c.GetValueOf(210), QStringLiteral("9"));
    EXPECT_EQ(c.GetValueOf(1023), QStringLiteral("7"));
    EXPECT_EQ(c.GetValueOf(1030), QStringLiteral("5"));
    EXPECT_EQ(c.GetValueOf(616), QStringLiteral("FV/101"));
    // The tag becomes one safe folder name.
    EXPECT_TRUE(QDir(tree.path(QStringLiteral("User/FV_101"))).exists());
    EXPECT_EQ(c.TableFile, tree.path(QStringLiteral("User/FV_101/Probe 01.02.kct")));
    EXPECT_FALSE(QFile::exists(c.TableFile)) << "nothing is saved until the user saves";
}

TEST_F(TqnCCTFileTest, FloatsAreWrittenAsTheShortestTextOfTheirSingle)
{
    writeProbeModel(QStringLiteral("Probe"));
    const struct
    {
        float value;
        const char *text;
    } cases[] = {
        {123456.78f, "123456.78"}, // the fewest digits that read back to the same single
        {12345678.0f, "12345678"},
        {0.1f, "0.1"},
        {25.3f, "25.3"},
        {-2.5f, "-2.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        CctImage img;
        img.text(704, "Probe");
        img.text(600, "01.02");
        img.text(616, "F1");
        img.single(202, c.value);
        TqnCCTFile cct;
        TqnDeviceCfg t = cfg();
        ASSERT_TRUE(cct.Open(writeCct(QStringLiteral("f.cct"), img.bytes), t, tree.path(QStringLiteral("User/"))))
            << cct.lastError().toStdString();
        EXPECT_EQ(t.GetValueOf(202), QString::fromLatin1(c.text));
        EXPECT_EQ(static_cast<float>(t.GetValueOf(202).toDouble()), c.value); // reads back exactly
    }
}

TEST_F(TqnCCTFileTest, NemorakBecomesNtjAndHighVersionBecomes0102)
{
    writeProbeModel(QStringLiteral("Nemorak NTJ"));
    CctImage img;
    img.text(704, "  Nemorak  ");
    img.text(600, "7.5");
    TqnCCTFile cct;
    cct.SetBytes(img.bytes);
    cct.ReadIdentity();
    EXPECT_EQ(cct.Model, QStringLiteral("Nemorak NTJ"));
    EXPECT_EQ(cct.Version, QStringLiteral("01.02"));
    TqnDeviceCfg c = cfg();
    ASSERT_GT(cct.ImportInto(c), 0) << cct.lastError().toStdString();
    EXPECT_EQ(c.GetValueOf(704), QStringLiteral("Nemorak NTJ")) << "written back into the image";
    EXPECT_EQ(c.GetValueOf(600), QStringLiteral("01.02"));
    EXPECT_TRUE(c.GetValueOf(616).isEmpty()) << "a text of zero bytes is empty";
}

TEST_F(TqnCCTFileTest, ShortFileMissingTemplateAndBadModel)
{
    TqnCCTFile cct;
    cct.SetBytes(QByteArray(100, 'x'));
    EXPECT_EQ(cct.Image.size(), TqnCCTFile::kImageSize);
    EXPECT_EQ(cct.Image.at(37), 'x');
    EXPECT_EQ(cct.Image.at(38), '\0');

    CctImage img;
    img.text(704, "Nemorak 9");
    img.text(600, "01.02");
    TqnDeviceCfg c = cfg();
    TqnCCTFile missing;
    EXPECT_FALSE(missing.Open(writeCct(QStringLiteral("m.cct"), img.bytes), c, tree.path(QStringLiteral("User/"))));
    EXPECT_TRUE(missing.lastError().contains(QStringLiteral("Nemorak 9")));

    img.text(704, "../../Bin/x");
    TqnCCTFile bad;
    EXPECT_FALSE(bad.Open(writeCct(QStringLiteral("b.cct"), img.bytes), c, tree.path(QStringLiteral("User/"))));
}

TEST_F(TqnCCTFileTest, ShippedNemorak3ImportUsesOlderIdentity)
{
    CctImage img;
    img.text(704, "Nemorak 3");
    img.text(600, "03.20");
    img.text(616, "FV101");
    img.word(30, 46); // UNIT_Ppro: bar g
    img.word(31, 99); // UNIT_flow_q outside 1 to 8 -> 1
    TqnCCTFile cct;
    TqnDeviceCfg c = cfg();
    ASSERT_TRUE(cct.Open(writeCct(QStringLiteral("n3.cct"), img.bytes), c, tree.path(QStringLiteral("User/"))))
        << cct.lastError().toStdString();
    EXPECT_EQ(c.TableFile, tree.path(QStringLiteral("User/FV101/Nemorak 3 03.20.kct")));
    EXPECT_EQ(c.GetValueOf(30), QStringLiteral("46"));
    EXPECT_EQ(c.GetValueOf(31), QStringLiteral("1"));
    EXPECT_EQ(c.GetValueOf(c.FindRegister(QStringLiteral("TAG_NO"))), QStringLiteral("FV101"));
}
