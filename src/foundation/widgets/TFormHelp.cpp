// SPDX-License-Identifier: GPL-2.0-or-later
#include "foundation/widgets/TFormHelp.h"

#include "foundation/Globals.h"
#include "foundation/HelpTopics.h"
#include "foundation/TqnNotificationLog.h"
#include "foundation/widgets/HelpBrowser.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TFormHelp::TFormHelp(const QString &helpFolder, QWidget *parent, const QString &title)
    : QWidget(parent, Qt::Window), m_folder(helpFolder)
{
    setObjectName(QStringLiteral("FormHelp"));
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *contents = new QPushButton(QStringLiteral("Contents"), this);
    auto *back = new QPushButton(QStringLiteral("Back"), this);
    row->addWidget(contents);
    row->addWidget(back);
    row->addStretch(1);
    layout->addLayout(row);
    m_browser = new HelpBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpText"));
    m_browser->setSearchPaths({helpFolder});
    m_browser->setOpenExternalLinks(true);
    layout->addWidget(m_browser, 1);
    connect(contents, &QPushButton::clicked, this, [this] { showTopic(HelpTopics::kIndex); });
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    resize(640, 520);
}

bool TFormHelp::showTopic(int context)
{
    const QString path = HelpTopics::topicPath(m_folder, context);
    if (path.isEmpty()) {
        m_browser->setPlainText(QStringLiteral("The help topics are not installed in \"%1\".").arg(m_folder));
        return false;
    }
    const bool found = context == HelpTopics::kIndex || HelpTopics::hasTopic(m_folder, context);
    if (!found && NotificationLog)
        NotificationLog->AddEntry(QStringLiteral("Help topic %1 is not installed; the contents are shown instead").arg(context));
    m_browser->setSource(QUrl::fromLocalFile(path));
    return found;
}

QString TFormHelp::currentTopic() const { return m_browser->source().toLocalFile(); }
