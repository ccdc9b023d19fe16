// SPDX-License-Identifier: GPL-2.0-or-later
// The text pane of the help window. Topics show screenshots of whole windows; a picture wider
// than the pane is drawn scaled down to the pane's width (and scaled again when the pane is
// resized), so a topic never needs side scrolling and its text stays beside its picture.
#pragma once

#include <QHash>
#include <QImage>
#include <QTextBrowser>
#include <QUrl>

class HelpBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget *parent = nullptr);

    /// Width a picture is drawn at in the pane: its own width, at most the width of the text.
    int pictureWidth(int ownWidth) const;

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage fitted(const QImage &picture) const;
    // The pictures of the shown topic at their own size, by their address in the document.
    QHash<QUrl, QImage> m_pictures;
    int m_fittedTo = -1;
};
