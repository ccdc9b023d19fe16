// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/TFormSelectReport.h"

#include "app/ReportPreview.h"
#include "app/UserPrompt.h"
#include "app/core/TqnReport.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormSelectReport::TFormSelectReport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSelectReport"));
    HelpContext::set(this, HelpTopics::kSelectReport);
    setWindowTitle(QStringLiteral("Select Report "));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Choose one of the reports and click OK to continue..."), this));
    auto *group = new QGroupBox(this);
    auto *groupLayout = new QVBoxLayout(group);
    m_config = new QRadioButton(QStringLiteral("Configuration report"), group);
    m_config->setObjectName(QStringLiteral("ConfigurationReport"));
    m_config->setChecked(true);
    m_registers = new QRadioButton(QStringLiteral("Register contents"), group);
    m_registers->setObjectName(QStringLiteral("RegisterContents"));
    groupLayout->addWidget(m_config);
    groupLayout->addWidget(m_registers);
    layout->addWidget(group);
    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    auto *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormSelectReport::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFormSelectReport::reject);
    layout->addWidget(buttons);
}

void TFormSelectReport::accept()
{
    if (!ConfigInMemory || ConfigInMemory->Lines.isEmpty()) {
        UserPrompt::information(this, QStringLiteral("There is no configuration to print."));
        QDialog::reject();
        return;
    }
    TqnReport report(*ConfigInMemory, ConfigInMemory->Model);
    ReportDocument doc = m_config->isChecked() ? report.ConfigurationReport() : report.RegisterContents();
    if (!doc.warnings.isEmpty())
        UserPrompt::warning(this, doc.warnings.join(u'\n'));
    // the preview outlives this dialog: it belongs to the window that opened the dialog
    auto *preview = new ReportPreview(std::move(doc), parentWidget());
    preview->setAttribute(Qt::WA_DeleteOnClose);
    m_preview = preview;
    preview->open();
    QDialog::accept();
}
