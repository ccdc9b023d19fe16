// SPDX-License-Identifier: GPL-2.0-or-later
#include "network/widgets/TFormPhoneNumber.h"

#include "network/TqnNetwork.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TFormPhoneNumber::TFormPhoneNumber(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPhoneNumber"));
    setWindowTitle(QStringLiteral("Phone number"));
    auto *layout = new QVBoxLayout(this);
    m_usePrefix = new QCheckBox(QStringLiteral("Use dialing prefix"), this);
    m_usePrefix->setObjectName(QStringLiteral("UsePrefix"));
    layout->addWidget(m_usePrefix);
    auto *form = new QFormLayout;
    m_dialOut = makeBox(QStringLiteral("DialOut"));
    m_area = makeBox(QStringLiteral("AreaCode"));
    m_prefix = makeBox(QStringLiteral("ExchangePrefix"));
    m_number = makeBox(QStringLiteral("Number"));
    form->addRow(QStringLiteral("Dial out"), m_dialOut);
    form->addRow(QStringLiteral("Area code"), m_area);
    form->addRow(QStringLiteral("Prefix"), m_prefix);
    form->addRow(QStringLiteral("Number"), m_number);
    layout->addLayout(form);
    m_dialOut->setEnabled(false);
    connect(m_usePrefix, &QCheckBox::toggled, m_dialOut, &QWidget::setEnabled);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QLineEdit *TFormPhoneNumber::makeBox(const QString &name)
{
    auto *box = new QLineEdit(QStringLiteral("0"), this);
    box->setObjectName(name);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), box));
    connect(box, &QLineEdit::editingFinished, box, [box] {
        if (box->text().isEmpty())
            box->setText(QStringLiteral("0"));
    });
    return box;
}

QString TFormPhoneNumber::phoneNumber() const
{
    const auto text = [](const QLineEdit *e) { return e->text().isEmpty() ? QStringLiteral("0") : e->text(); };
    return TqnNetwork::BuildPhoneNumber(m_usePrefix->isChecked(), text(m_dialOut), text(m_area), text(m_prefix),
                                        text(m_number));
}
