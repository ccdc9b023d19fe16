// SPDX-License-Identifier: GPL-2.0-or-later
#include "network/widgets/TFormModemSelection.h"

#include "network/TqnModem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFormModemSelection::TFormModemSelection(const TqnModem &modem, QWidget *parent)
    : QDialog(parent)
    , m_modem(modem)
{
    setObjectName(QStringLiteral("FormModemSelection"));
    setWindowTitle(QStringLiteral("Modem Selection"));
    auto *layout = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Manufacturers"), this));
    m_makers = new QListWidget(this);
    m_makers->setObjectName(QStringLiteral("Manufacturers"));
    m_makers->addItems(modem.Manufacturers());
    left->addWidget(m_makers);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Modems"), this));
    m_modems = new QListWidget(this);
    m_modems->setObjectName(QStringLiteral("Modems"));
    right->addWidget(m_modems);
    lists->addLayout(left);
    lists->addLayout(right);
    layout->addLayout(lists);
    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("ModemOK"));
    m_ok->setEnabled(false);
    m_none = new QPushButton(QStringLiteral("None"), this);
    m_none->setObjectName(QStringLiteral("ModemNone"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("ModemCancel"));
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_none);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_makers, &QListWidget::currentRowChanged, this, &TFormModemSelection::fillModems);
    connect(m_modems, &QListWidget::currentRowChanged, this, [this](int row) { m_ok->setEnabled(row >= 0); });
    connect(m_modems, &QListWidget::itemDoubleClicked, this, &TFormModemSelection::choose);
    connect(m_ok, &QPushButton::clicked, this, &TFormModemSelection::choose);
    connect(m_none, &QPushButton::clicked, this, [this] {
        m_noneChosen = true;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormModemSelection::fillModems()
{
    m_modems->clear();
    if (QListWidgetItem *item = m_makers->currentItem())
        m_modems->addItems(m_modem.ModemsOf(item->text()));
}

void TFormModemSelection::choose()
{
    if (!m_modems->currentItem())
        return;
    m_noneChosen = false;
    accept();
}

QString TFormModemSelection::manufacturer() const
{
    return m_makers->currentItem() ? m_makers->currentItem()->text() : QString();
}

QString TFormModemSelection::modemName() const
{
    return m_modems->currentItem() ? m_modems->currentItem()->text() : QString();
}

int TFormModemSelection::manufacturerId() const { return m_makers->currentRow(); }
int TFormModemSelection::modemId() const { return m_modems->currentRow(); }
