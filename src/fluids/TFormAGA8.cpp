// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/TFormAGA8.h"

#include "device/DeviceRestore.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/widgets/ItemCommandBar.h"
#include "foundation/widgets/NumberField.h"
#include "fluids/TFormViewInterp.h"
#include "fluids/core/Aga8Download.h"
#include "fluids/core/ItemScreenTables.h"
#include "fluids/core/KernelPause.h"
#include "foundation/Globals.h"
#include "foundation/OnlineState.h"
#include "foundation/TqnPellorin.h"
#include "history/HistoryRecorder.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The spaces pad the group box caption; message box titles use the trimmed text.
const QString kTitle = QStringLiteral(" AGA8 Properties ");
}

QString TFormAGA8::activationWarning()
{
    return QStringLiteral("Activating AGA8 gas flow rate calculations.  \n\nContinue?");
}

TFormAGA8::TFormAGA8(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormAGA8"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(kTitle, this);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QLabel(QStringLiteral("Enter value that represents percentage of each component of the natural gas."), group));
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Gas name"), group));
    m_name = new QLineEdit(group);
    m_name->setObjectName(QStringLiteral("FLUID_NAME"));
    m_name->setToolTip(QStringLiteral("Enter the name of the gas."));
    // The gas name is limited to 32 characters.
    m_name->setMaxLength(32);
    nameRow->addWidget(m_name, 1);
    groupLayout->addLayout(nameRow);
    auto *grid = new QGridLayout;
    const QStringList &captions = TqnAGA8::screenCaptions();
    // One box per component, each limited to 0 to 100 percent.
    for (int i = 0; i < Aga8Settings::kCount; ++i) {
        auto *box = new NumberField(0, 100, group);
        box->setObjectName(Aga8Settings::componentRegisters()[i]);
        box->setSinglePrecision(true); // a float register
        // Boxes fill 11 rows per column pair: i = 0 to 10 go to columns 0 and 1, i = 11 to 21 to
        // columns 2 and 3.
        const int row = i % 11, column = (i / 11) * 2;
        grid->addWidget(new QLabel(captions[i], group), row, column);
        grid->addWidget(box, row, column + 1);
        // While m_loading is set, the screen is filling in its own widgets, so commits are ignored
        // then.
        connect(box, &NumberField::valueCommitted, this, [this, i](double v) {
            if (m_loading)
                return;
            m_settings.Percent[i] = v;
            // A changed percentage makes the built table stale; viewTable rebuilds it when it is
            // next needed.
            m_tableValid = false;
            storeToConfig();
            // ShowValues redraws every box and the total, so the sum follows the edit at once.
            ShowValues();
        });
        m_components << box;
    }
    groupLayout->addLayout(grid);
    m_sum = new QLabel(group);
    m_sum->setObjectName(QStringLiteral("SumLabel"));
    groupLayout->addWidget(m_sum);
    auto *switchRow = new QHBoxLayout;
    switchRow->addWidget(new QLabel(QStringLiteral("Status"), group));
    m_switch = new QPushButton(QStringLiteral("Off"), group);
    m_switch->setObjectName(QStringLiteral("AGA8_ENABLE"));
    m_switch->setCheckable(true);
    switchRow->addWidget(m_switch);
    m_status = new QLabel(QStringLiteral("Inactive"), group);
    m_status->setObjectName(QStringLiteral("StatusLabel"));
    switchRow->addWidget(m_status);
    switchRow->addStretch();
    m_view = new QPushButton(QStringLiteral("View Z falctor interpolation array."), group);
    m_view->setObjectName(QStringLiteral("ViewButton"));
    switchRow->addWidget(m_view);
    groupLayout->addLayout(switchRow);
    m_progress = new QProgressBar(group);
    m_progress->setObjectName(QStringLiteral("DownloadProgress"));
    // The bar counts table rows; the download callback reports how many rows have been sent.
    m_progress->setRange(0, TqnAGA8::kTableRows);
    m_progress->hide();
    groupLayout->addWidget(m_progress);
    layout->addWidget(group);
    m_commands = new ItemCommandBar(this);
    layout->addWidget(m_commands);
    layout->addStretch();

    // editingFinished also fires when the text has not changed; comparing with the stored name
    // avoids a needless store.
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        if (m_loading || m_name->text() == m_settings.GasName)
            return;
        m_settings.GasName = m_name->text();
        storeToConfig();
    });
    connect(m_switch, &QPushButton::toggled, this, &TFormAGA8::switchToggled);
    connect(m_view, &QPushButton::clicked, this, &TFormAGA8::viewTable);
    connect(m_commands, &ItemCommandBar::applyClicked, this, &TFormAGA8::Apply);
    // Whenever the online state changes, the commands and the switch are enabled or disabled
    // again.
    connect(&OnlineState::instance(), &OnlineState::changed, this, &TFormAGA8::updateCommands);
    connect(m_commands, &ItemCommandBar::retrieveClicked, this, &TFormAGA8::Retrieve);
    connect(m_commands, &ItemCommandBar::saveToClicked, this, &TFormAGA8::SaveTo);
    connect(m_commands, &ItemCommandBar::loadFromClicked, this, &TFormAGA8::LoadFrom);
    connect(m_commands, &ItemCommandBar::helpClicked, this, [this] {
        QMessageBox::information(this, kTitle.trimmed(),
                                 QStringLiteral("Enter the gas analysis in mole percent and its name, then Apply. Switching "
                                                "AGA8 on downloads the compressibility table built from the analysis into "
                                                "the device and activates the correction of its gas flow rate."));
    });
    // The screen opens with the in-memory configuration and a table built from it.
    LoadFromTable();
}

TFormAGA8::~TFormAGA8()
{
    // a field that loses the focus while the screen goes must not store into a half-freed screen
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

void TFormAGA8::stopAction()
{
    // A stop is only flagged here; the download's stop callback reads the flag between rows.
    if (m_downloading)
        m_stopAsked = true;
}

void TFormAGA8::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The enabled state is recomputed each time the screen is shown.
    updateCommands();
}

void TFormAGA8::closeEvent(QCloseEvent *e)
{
    // Once a stop has been asked for, a close is ignored without a message; without one, the user
    // is told to wait.
    if (m_downloading && m_stopAsked) {
        e->ignore(); // it ends before the next row
        return;
    }
    if (m_downloading) {
        QMessageBox::information(this, kTitle.trimmed(), QStringLiteral("The AGA8 table is being downloaded; wait until it has finished."));
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void TFormAGA8::LoadFromTable()
{
    // After loading, the percentages are passed through Aga8Settings::shown before they are
    // displayed, and the table is built from them so it can be viewed without rebuilding.
    m_settings.load(ConfigInMemory);
    m_settings.Percent = Aga8Settings::shown(m_settings.Percent);
    ShowValues();
    buildTable();
}

void TFormAGA8::ShowValues()
{
    // The flag keeps the name, box and switch handlers from storing the values being shown.
    m_loading = true;
    m_name->setText(m_settings.GasName);
    for (int i = 0; i < Aga8Settings::kCount; ++i)
        m_components[i]->setValue(m_settings.Percent[i]);
    QLocale locale;
    // The total is shown with four decimals in the user's locale, for example "Total: 100.0000 %".
    m_sum->setText(QStringLiteral("Total: %1 %").arg(locale.toString(Aga8Settings::sum(m_settings.Percent), 'f', 4)));
    showSwitch(m_settings.Enable == 1);
    m_loading = false;
    updateCommands();
}

void TFormAGA8::showSwitch(bool on)
{
    // The old flag is saved and restored, so a call from ShowValues leaves m_loading set until
    // ShowValues clears it.
    const bool was = m_loading;
    m_loading = true;
    // setChecked emits toggled; switchToggled sees m_loading and returns, so showing the state
    // never switches the device.
    m_switch->setChecked(on);
    m_switch->setText(on ? QStringLiteral("On") : QStringLiteral("Off"));
    m_status->setText(on ? QStringLiteral("Active") : QStringLiteral("Inactive"));
    m_loading = was;
}

void TFormAGA8::updateCommands()
{
    const bool online = OnlineState::online();
    // During a download the commands and the switch are disabled even when online; the second flag
    // is false while the switch is on.
    m_commands->setOnline(online && !m_downloading, !m_switch->isChecked());
    m_switch->setEnabled(online && !m_downloading);
}

void TFormAGA8::storeToConfig() { ItemCommandBar::storeToConfig(this, m_settings, ConfigInMemory); }

void TFormAGA8::buildTable()
{
    // With a sum of 0 or less, buildTable is not called at all and the table is marked invalid.
    m_tableValid = Aga8Settings::sum(m_settings.Percent) > 0 && m_settings.buildTable(m_calculator);
}

void TFormAGA8::refuse(const QString &text) { QMessageBox::warning(this, kTitle.trimmed(), text); }

bool TFormAGA8::Apply()
{
    // The negated test also catches a NaN sum; buildTable is called here only to get the reason
    // text for the warning.
    if (!(Aga8Settings::sum(m_settings.Percent) > 0)) {
        QString reason;
        m_settings.buildTable(m_calculator, &reason);
        refuse(reason);
        return false;
    }
    bool ok = false;
    {
        // The pause lasts only for the apply, and ends before the configuration change is
        // announced.
        KernelPause pause;
        ok = m_settings.apply();
    }
    // The change is announced even when apply failed.
    ItemCommandBar::configurationChanged(this);
    return ok;
}

bool TFormAGA8::Retrieve()
{
    bool ok = false;
    // The switch shown before retrieval is remembered, because retrieve overwrites Enable.
    const quint16 shownSwitch = m_switch->isChecked() ? 1 : 0;
    {
        KernelPause pause;
        ok = m_settings.retrieve();
    }
    // The configuration receives the retrieved settings, the device's Enable included.
    storeToConfig();
    // the switch is not changed by a retrieval
    const quint16 read = m_settings.Enable;
    // Enable is swapped for the shown state only while ShowValues runs, so the displayed switch
    // stays as it was; the retrieved value is then put back.
    m_settings.Enable = shownSwitch;
    ShowValues();
    m_settings.Enable = read;
    // The table is marked invalid before rebuilding, so it stays invalid if the new values cannot
    // build one.
    m_tableValid = false;
    buildTable();
    return ok;
}

void TFormAGA8::switchToggled(bool on)
{
    // Toggles made by showSwitch are ignored.
    if (m_loading)
        return;
    QString reason;
    // Turning on needs a Yes and a table that builds; either failure puts the switch back off
    // without storing anything.
    if (on) {
        if (QMessageBox::warning(this, kTitle.trimmed(), activationWarning(), QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes) {
            showSwitch(false);
            return;
        }
        if (!m_settings.buildTable(m_calculator, &reason)) {
            refuse(reason);
            showSwitch(false);
            return;
        }
        m_tableValid = true;
    }
    // The new state is stored in the configuration before any device traffic.
    showSwitch(on);
    m_settings.Enable = on ? 1 : 0;
    storeToConfig();
    updateCommands();
    if (!on) {
        // Turning off sends only the switch-off under a kernel pause; its reason text is not
        // shown.
        KernelPause pause;
        Aga8Download::switchOff(&reason);
        return;
    }
    m_progress->setValue(0);
    m_progress->show();
    m_downloading = true;
    // A stop left over from an earlier download is cleared before the new one starts.
    m_stopAsked = false;
    updateCommands();
    Aga8Download::Outcome outcome;
    {
        KernelPause pause;
        // The callback moves the bar as rows are sent; the second lambda lets the download poll
        // for a requested stop.
        outcome = Aga8Download::switchOn(m_calculator.zTable(), [this](int rows) {
            m_progress->setValue(rows);
            // let the bar paint; user input waits until the download is over
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }, [this] { return m_stopAsked; });
    }
    // The progress state is reset whatever the outcome.
    m_downloading = false;
    m_progress->hide();
    m_progress->setValue(0);
    if (!outcome.ok()) {
        DeviceRestore::failed(QStringLiteral("AGA8_ENABLE (the AGA8 calculation is left off: its table is not complete)"),
                              QStringLiteral("the AGA8 table download"));
        // the device computes nothing from a half-written table: the switch is off there
        m_settings.Enable = outcome.downloaded ? m_settings.Enable : 0;
        if (!outcome.downloaded) {
            showSwitch(false);
            storeToConfig();
        }
        updateCommands();
        QMessageBox::critical(this, kTitle.trimmed(), Aga8Download::failureMessage(outcome));
        return;
    }
    updateCommands();
    // History is recorded only on success, and only when both Pellorin and DeviceCfg exist; it
    // records AGA8_ENABLE with an empty old value and "1" as the new one.
    if (Pellorin && DeviceCfg)
        HistoryRecorder::postChanges(QString::fromLatin1(HistoryEvent::kAga8), *DeviceCfg, {{DeviceCfg->FindRegister(QStringLiteral("AGA8_ENABLE")), QStringLiteral("AGA8_ENABLE"), QString(), QStringLiteral("1"), false}}, *Pellorin, QStringLiteral("AGA8 table downloaded; AGA8 on"));
}

void TFormAGA8::viewTable()
{
    // The table is rebuilt only when it is stale; a failed build shows its reason and opens no
    // view.
    if (!m_tableValid) {
        QString reason;
        if (!m_settings.buildTable(m_calculator, &reason)) {
            refuse(reason);
            return;
        }
        m_tableValid = true;
    }
    // The view is modal and shows the calculator's current z table.
    TFormViewInterp view(m_calculator.zTable(), this);
    view.exec();
}

bool TFormAGA8::SaveTo()
{
    QString error;
    // The callback writes the current settings into whatever table saveTo chooses; a failure shows
    // its error.
    if (!ItemScreenTables::saveTo([this](TqnDeviceCfg *t) { m_settings.store(t); }, &error)) {
        refuse(error);
        return false;
    }
    return true;
}

bool TFormAGA8::LoadFrom()
{
    QString error;
    // Loading goes into a separate object, so a failed load leaves m_settings untouched.
    Aga8Settings loaded;
    if (!ItemScreenTables::loadFrom([&loaded](const TqnDeviceCfg *t) { loaded.load(t); }, &error)) {
        refuse(error);
        return false;
    }
    m_settings = loaded;
    // The loaded values are stored before shown adjusts the percentages, so the configuration
    // keeps the values as read.
    storeToConfig();
    m_settings.Percent = Aga8Settings::shown(m_settings.Percent);
    ShowValues();
    buildTable();
    return true;
}
