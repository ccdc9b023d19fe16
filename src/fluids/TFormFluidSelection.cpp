// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/TFormFluidSelection.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "device/TqnRegister.h"
#include "foundation/widgets/ItemCommandBar.h"
#include "foundation/widgets/NumberField.h"
#include "fluids/TFormFluidSelector.h"
#include "fluids/core/ItemScreenTables.h"
#include "fluids/core/KernelPause.h"
#include "fluids/core/TqnFluid.h"
#include "foundation/Globals.h"
#include "foundation/OnlineState.h"
#include "foundation/TqnPellorin.h"

#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The title keeps a blank on each side for the group box caption; every message box uses it
// trimmed.
const QString kTitle = QStringLiteral(" Fluid Selection ");
const QString kHelpText = QStringLiteral(
    "To change, add, or delete fluid properties:\n"
    "1. Choose Files, Open... and open a fluid data table (.fdt), or Files, New... with a fluid\n"
    "   table template (.ftf).\n"
    "2. Edit, add or delete fluids in the table and save it.\n"
    "3. Make it the active fluid table under Properties, Directories and Files, then use the\n"
    "   lookup button beside the fluid name.");
} // namespace

// Built once on first call. Its order must match FluidSettings::numberRegisters(), because the
// constructor uses the same index i for both the register and the caption.
const QStringList &TFormFluidSelection::numberCaptions()
{
    static const QStringList captions = {
        QStringLiteral("Critical pressure"),     QStringLiteral("Critical temperature"), QStringLiteral("Fk"),
        QStringLiteral("Molecular weight"),      QStringLiteral("Reference temperature"), QStringLiteral("Specific gravity"),
        QStringLiteral("Viscosity A"),           QStringLiteral("Viscosity B"),          QStringLiteral("Antoines A"),
        QStringLiteral("Antoines B"),            QStringLiteral("Antoines C")};
    return captions;
}

TFormFluidSelection::TFormFluidSelection(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormFluidSelection"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(kTitle, this);
    auto *form = new QFormLayout(group);
    auto *nameRow = new QHBoxLayout;
    m_name = new QLineEdit(group);
    m_name->setObjectName(TFluidRecord::nameRegister());
    m_name->setMaxLength(TFluidRecord::kNameSize);
    m_name->installEventFilter(this);
    m_lookup = new QToolButton(group);
    m_lookup->setObjectName(QStringLiteral("LookupButton"));
    m_lookup->setText(QStringLiteral("..."));
    m_lookup->setToolTip(QStringLiteral("Choose the fluid from the active fluid table."));
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(m_lookup);
    form->addRow(QStringLiteral("Fluid name"), nameRow);
    // When no definition is in use, or a register is not in it, the field keeps its -1e9 to 1e9
    // range.
    const TqnDeviceCfg *definition = TqnRegister::definitionInUse();
    for (int i = 0; i < FluidSettings::kNumberCount; ++i) {
        const QString reg = FluidSettings::numberRegisters()[i];
        auto *box = new NumberField(-1e9, 1e9, group);
        box->setObjectName(reg);
        box->setSinglePrecision(true); // a float register
        // The device's range is applied only when the register is found, its range text parses,
        // and low < high. For example, a range that parses as 5 to 5 leaves the wide default.
        double low = 0, high = 0;
        if (definition && definition->FindRegister(reg) >= 0
            && TqnDeviceDef::ParseRange(definition->GetRangeOf(definition->FindRegister(reg)), low, high) && low < high)
            box->setLimits(low, high);
        // Each field writes only its own slot i of m_settings.Numbers and then stores the whole
        // settings. The m_loading guard drops commits that arrive while ShowValues is filling the
        // fields.
        connect(box, &NumberField::valueCommitted, this, [this, i](double v) {
            if (m_loading)
                return;
            m_settings.Numbers[i] = v;
            storeToConfig();
        });
        m_numbers << box;
        form->addRow(numberCaptions()[i], box);
    }
    layout->addWidget(group);
    m_helpPanel = new QFrame(this);
    m_helpPanel->setObjectName(QStringLiteral("HelpPanel"));
    m_helpPanel->setFrameShape(QFrame::StyledPanel);
    auto *helpLayout = new QVBoxLayout(m_helpPanel);
    helpLayout->addWidget(new QLabel(kHelpText, m_helpPanel));
    m_helpPanel->hide();
    layout->addWidget(m_helpPanel);
    m_commands = new ItemCommandBar(this);
    layout->addWidget(m_commands);
    layout->addStretch();

    // editingFinished comes on Enter and on focus loss. The comparison keeps an unchanged name
    // from being stored again.
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        if (m_loading || m_name->text() == m_settings.Name)
            return;
        m_settings.Name = m_name->text();
        storeToConfig();
    });
    connect(m_lookup, &QToolButton::clicked, this, &TFormFluidSelection::Lookup);
    connect(m_commands, &ItemCommandBar::applyClicked, this, &TFormFluidSelection::Apply);
    connect(m_commands, &ItemCommandBar::retrieveClicked, this, &TFormFluidSelection::Retrieve);
    connect(m_commands, &ItemCommandBar::saveToClicked, this, &TFormFluidSelection::SaveTo);
    connect(m_commands, &ItemCommandBar::loadFromClicked, this, &TFormFluidSelection::LoadFrom);
    connect(m_commands, &ItemCommandBar::helpClicked, this,
            [this] { QMessageBox::information(this, kTitle.trimmed(), kHelpText); });
    // The bar follows the online state. The connection's context is m_commands, so it ends when
    // the bar is destroyed.
    m_commands->setOnline(OnlineState::online());
    connect(&OnlineState::instance(), &OnlineState::changed, m_commands, [this](bool online) { m_commands->setOnline(online); });
    LoadFromTable();
}

TFormFluidSelection::~TFormFluidSelection()
{
    // a field that loses the focus while the screen goes must not store into a half-freed screen
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

// Re-reads the online state on each show, alongside the changed signal.
void TFormFluidSelection::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    m_commands->setOnline(OnlineState::online());
}

// Reacts only to the name field, showing the help panel while it has focus. It never consumes the
// event.
bool TFormFluidSelection::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_name) {
        if (e->type() == QEvent::FocusIn)
            m_helpPanel->show();
        else if (e->type() == QEvent::FocusOut)
            m_helpPanel->hide();
    }
    return QWidget::eventFilter(watched, e);
}

// Shows what was loaded but does not store it back; nothing has changed yet.
void TFormFluidSelection::LoadFromTable()
{
    m_settings.load(ConfigInMemory);
    ShowValues();
}

void TFormFluidSelection::ShowValues()
{
    // The flag keeps the field signals raised while filling from writing into m_settings and the
    // configuration.
    m_loading = true;
    m_name->setText(m_settings.Name);
    for (int i = 0; i < FluidSettings::kNumberCount; ++i)
        m_numbers[i]->setValue(m_settings.Numbers[i]);
    m_loading = false;
}

void TFormFluidSelection::storeToConfig() { ItemCommandBar::storeToConfig(this, m_settings, ConfigInMemory); }

// The active table is loaded into a local TqnFluid for the length of the lookup; a negative
// LoadFromFile result counts as failure. Cancel, or a table with no rows, leaves the settings
// untouched.
bool TFormFluidSelection::Lookup()
{
    if (!Pellorin || Pellorin->ActiveFluidTableName.isEmpty()) {
        QMessageBox::warning(this, kTitle.trimmed(),
                             QStringLiteral("No fluid table is active. Choose one under Properties, Directories and Files "
                                            "(Fluid Table Location)."));
        return false;
    }
    TqnFluid table; // the active fluid table, freed when the lookup ends
    if (table.LoadFromFile() < 0) {
        QMessageBox::warning(this, kTitle.trimmed(), table.lastError());
        return false;
    }
    // The current name is passed so that the picker preselects that fluid.
    TFormFluidSelector picker(&table, m_name->text(), this);
    if (picker.exec() != QDialog::Accepted || !picker.selectedRecord())
        return false;
    // The chosen record replaces the name and all numbers at once. They are then shown and stored
    // in the configuration in memory.
    m_settings = FluidSettings::fromRecord(*picker.selectedRecord());
    ShowValues();
    storeToConfig();
    return true;
}

bool TFormFluidSelection::Apply()
{
    // The inner block ends the KernelPause before configurationChanged runs. The change is
    // announced even when the write fails.
    bool ok = false;
    {
        KernelPause pause;
        ok = m_settings.apply();
    }
    ItemCommandBar::configurationChanged(this);
    return ok; // write failures are in the operations log (the port records them)
}

bool TFormFluidSelection::Retrieve()
{
    // Whatever retrieve() leaves in m_settings is shown and stored, even when it answers false.
    bool ok = false;
    {
        KernelPause pause;
        ok = m_settings.retrieve();
    }
    ShowValues();
    storeToConfig();
    return ok;
}

bool TFormFluidSelection::SaveTo()
{
    QString error;
    // ItemScreenTables supplies the save-to table and the callback writes the settings into it.
    // Its error text is shown unchanged.
    if (!ItemScreenTables::saveTo([this](TqnDeviceCfg *t) { m_settings.store(t); }, &error)) {
        QMessageBox::warning(this, kTitle.trimmed(), error);
        return false;
    }
    return true;
}

bool TFormFluidSelection::LoadFrom()
{
    QString error;
    // On failure the fields and the configuration in memory stay as they were. Only a successful
    // load is shown and stored.
    if (!ItemScreenTables::loadFrom([this](const TqnDeviceCfg *t) { m_settings.load(t); }, &error)) {
        QMessageBox::warning(this, kTitle.trimmed(), error);
        return false;
    }
    ShowValues();
    storeToConfig();
    return true;
}
