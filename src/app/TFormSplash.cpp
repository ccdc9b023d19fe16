// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/TFormSplash.h"

#include "app/BuildInfo.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormSplash::TFormSplash(QWidget *parent)
    : QDialog(parent, Qt::SplashScreen)
{
    setObjectName(QStringLiteral("FormSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Pellorin XP"), this);
    QFont f = title->font();
    f.setPointSize(24);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *description = new QLabel(QString::fromUtf8(BuildInfo::kDescription), this);
    description->setAlignment(Qt::AlignCenter);
    layout->addWidget(description);
    auto *version = new QLabel(QStringLiteral("Version %1").arg(QString::fromUtf8(BuildInfo::kVersion)), this);
    version->setObjectName(QStringLiteral("Version"));
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);
    auto *legal = new QLabel(QString::fromUtf8(BuildInfo::kLegalNotice), this);
    legal->setObjectName(QStringLiteral("LegalNotice"));
    legal->setAlignment(Qt::AlignCenter);
    layout->addWidget(legal);
    m_continue = new QPushButton(QStringLiteral("Continue"), this);
    layout->addWidget(m_continue, 0, Qt::AlignCenter);
    connect(m_continue, &QPushButton::clicked, this, &QDialog::accept);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5 % early
    connect(&m_timer, &QTimer::timeout, this, &QDialog::accept);
    m_timer.start(kAutoCloseMs);
}
