// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/widgets/HelpBrowser.h"

#include <QAbstractTextDocumentLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>

namespace {
// Room kept beside a picture for the document's margins and the vertical scroll bar, in pixels.
constexpr int kSideRoom = 8;
} // namespace

HelpBrowser::HelpBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
}

int HelpBrowser::pictureWidth(int ownWidth) const
{
    const int text = viewport()->width() - 2 * static_cast<int>(document()->documentMargin()) - kSideRoom;
    return std::max(1, std::min(ownWidth, text));
}

QImage HelpBrowser::fitted(const QImage &picture) const
{
    const int width = pictureWidth(picture.width());
    if (width >= picture.width())
        return picture;
    return picture.scaledToWidth(width, Qt::SmoothTransformation);
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    const QVariant resource = QTextBrowser::loadResource(type, name);
    if (type == QTextDocument::HtmlResource)
        m_pictures.clear(); // a new topic: its own pictures follow
    if (type != QTextDocument::ImageResource)
        return resource;
    QImage picture;
    if (resource.canConvert<QImage>())
        picture = resource.value<QImage>();
    if (picture.isNull() && resource.canConvert<QByteArray>())
        picture.loadFromData(resource.toByteArray());
    if (picture.isNull())
        return resource;
    m_pictures.insert(name, picture);
    m_fittedTo = viewport()->width();
    return fitted(picture);
}

void HelpBrowser::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    if (m_pictures.isEmpty() || viewport()->width() == m_fittedTo)
        return;
    // The document keeps the pictures it has loaded; give it the ones fitted to the new width.
    m_fittedTo = viewport()->width();
    for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it)
        document()->addResource(QTextDocument::ImageResource, it.key(), fitted(it.value()));
    document()->markContentsDirty(0, document()->characterCount());
}
