// SPDX-License-Identifier: GPL-2.0-or-later
// The rich-text reader of the page documents: the subset they use, skipped tables, escapes,
// and documents it must refuse.
#include "foundation/RtfText.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(RtfText, ReadsParagraphsStylesBulletsAndEscapes)
{
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}\r\n"
                           "{\\*\\generator Writer;}\\pard\\plain\\f0\\fs20 {\\b\\fs28 Title}\\par\r\n"
                           "Plain {\\i slanted} text \\{braces\\} and a back\\\\slash, caf\\'e9, \\u8364?.\\par\r\n"
                           "\\bullet\\tab first\\line second\\par\r\n}";
    QString error;
    EXPECT_EQ(RtfText::toPlainText(rtf, &error),
              QString::fromUtf8("Title\nPlain slanted text {braces} and a back\\slash, café, €.\n\u2022\tfirst\nsecond"));
    EXPECT_TRUE(error.isEmpty());
    const QString html = RtfText::toHtml(rtf);
    EXPECT_TRUE(html.contains(QStringLiteral("font-size:14pt; font-weight:bold;\">Title</span>"))) << qPrintable(html);
    EXPECT_TRUE(html.contains(QStringLiteral("font-size:10pt; font-style:italic;\">slanted</span>")));
    EXPECT_FALSE(html.contains(QStringLiteral("Arial"))) << "font table skipped";
    EXPECT_FALSE(html.contains(QStringLiteral("Writer"))) << "\\* destinations skipped";
    EXPECT_EQ(RtfText::toPlainText("{\\rtf1 a<b>&amp;\\par}"), QStringLiteral("a<b>&amp;"));
    EXPECT_TRUE(RtfText::toHtml("{\\rtf1 a<b>\\par}").contains(QStringLiteral("a&lt;b&gt;"))) << "text is escaped";
}

TEST(RtfText, RefusesWhatIsNotADocument)
{
    for (const char *bad : {"plain text", "{\\rtf1 unclosed \\par", "{\\rtf1 x}}", ""}) {
        QString error;
        EXPECT_TRUE(RtfText::toHtml(bad, &error).isEmpty()) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
}

TEST(RtfText, EveryShippedPageDocumentReads)
{
    const QDir dir(QStringLiteral(PELLORIN_SOURCE_DIR "/data/Bin/Documents"));
    const QStringList files = dir.entryList({QStringLiteral("*.rtf")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(name);
        QString error;
        const QString text = RtfText::toPlainText(f.readAll(), &error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(name) << ": " << qPrintable(error);
        EXPECT_GT(text.size(), 100) << qPrintable(name);
    }
}
