// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/TFormAbout.h"

#include "app/BuildInfo.h"
#include "app/UserPrompt.h"
#include "foundation/Globals.h"
#include "foundation/TqnNotificationLog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

TFormAbout::TFormAbout(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("About Pellorin XP"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Pellorin XP"), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QString::fromUtf8(BuildInfo::kDescription), this));
    auto *version = new QLabel(QStringLiteral("Version %1").arg(QString::fromUtf8(BuildInfo::kVersion)), this);
    version->setObjectName(QStringLiteral("Version"));
    layout->addWidget(version);
    auto *legal = new QLabel(QString::fromUtf8(BuildInfo::kLegalNotice), this);
    legal->setObjectName(QStringLiteral("LegalNotice"));
    layout->addWidget(legal);
    auto *row = new QHBoxLayout;
    m_sysInfo = new QPushButton(QStringLiteral("System Information"), this);
    m_sysInfo->setObjectName(QStringLiteral("SystemInformation"));
    m_sysInfo->setVisible(!systemInformationTool().isEmpty());
    auto *close = new QLabel(QStringLiteral("<a href=\"close\">  &Close</a>").replace(QStringLiteral("&C"), QStringLiteral("C")), this);
    close->setObjectName(QStringLiteral("Close"));
    row->addWidget(m_sysInfo);
    row->addStretch(1);
    row->addWidget(close);
    layout->addLayout(row);
    connect(m_sysInfo, &QPushButton::clicked, this, &TFormAbout::startSystemInformation);
    connect(close, &QLabel::linkActivated, this, &QWidget::close);
}

QString TFormAbout::systemInformationTool()
{
#ifdef Q_OS_WIN
    const QStringList candidates = {QStringLiteral("msinfo32")};
#else
    const QStringList candidates = {QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"),
                                    QStringLiteral("kinfocenter"), QStringLiteral("gnome-system-monitor")};
#endif
    for (const QString &c : candidates) {
        const QString path = QStandardPaths::findExecutable(c);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

void TFormAbout::startSystemInformation()
{
    const QString tool = systemInformationTool();
    if (tool.isEmpty() || !QProcess::startDetached(tool, {})) {
        if (NotificationLog)
            NotificationLog->AddEntry(QStringLiteral("Not able to start the system information tool %1 - "
                                                     "Trouble getting system info").arg(tool));
        UserPrompt::information(this, QStringLiteral("No system information tool could be started on your system,\n"
                                                     "have a System administrator install one."));
    }
}
