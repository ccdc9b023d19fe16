// SPDX-License-Identifier: GPL-2.0-or-later
// The help window with a topic whose screenshot is wider than the window: the picture is drawn
// at the width of the text, without side scrolling, and at its own width again once the window
// is wide enough.
#include "foundation/widgets/TFormHelp.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {
void writeText(const QString &path, const QString &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}
} // namespace

TEST(TFormHelp, WidePicturesFitTheWindowWidth)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u'/';
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("screens")));
    QImage picture(1200, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("screens/Wide.png")));
    writeText(folder + QStringLiteral("index.html"), QStringLiteral("<html><body><p>Contents</p></body></html>"));
    writeText(folder + QStringLiteral("10.html"),
              QStringLiteral("<html><body><h1>Topic</h1><p><img src=\"screens/Wide.png\"></p><p>Text.</p></body></html>"));

    TFormHelp help(folder);
    help.resize(640, 520);
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    ASSERT_TRUE(help.showTopic(10));
    QTextBrowser *browser = help.browser();
    const QUrl url(QStringLiteral("screens/Wide.png"));
    const auto drawnWidth = [browser, &url] {
        return browser->document()->resource(QTextDocument::ImageResource, url).value<QImage>().width();
    };
    QTRY_VERIFY(drawnWidth() > 0);
    EXPECT_LT(drawnWidth(), browser->viewport()->width());
    QTRY_COMPARE(browser->horizontalScrollBar()->maximum(), 0);

    // Wider than the picture: drawn at its own width.
    help.resize(1400, 520);
    QTRY_COMPARE(drawnWidth(), 1200);
    // And narrow again.
    help.resize(500, 520);
    QTRY_VERIFY(drawnWidth() < browser->viewport()->width());
    QTRY_COMPARE(browser->horizontalScrollBar()->maximum(), 0);
}
