// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormEditRegister.h"

#include "device/ConfigValueText.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/TFormCfgFiles.h"
#include "editors/items/ItemNumberBox.h"
#include "editors/items/ItemRegister.h"
#include "editors/items/ItemScreen.h"
#include "editors/items/ItemTextBox.h"
#include "foundation/Globals.h"
#include "foundation/OnlineState.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnPellorin.h"
#include "foundation/widgets/TqnNotifyUser.h"
#include "history/HistoryRecorder.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <limits>

namespace {

/// The limits of a numeric register's box: its range text, or what its type holds when the
/// range does not read as "<low> to <high>".
void limitsOf(const QString &typeCode, const QString &range, double &low, double &high)
{
    // A range that parses as "<low> to <high>" wins. The type letter only applies when it does
    // not.
    if (TqnDeviceDef::ParseRange(range, low, high))
        return;
    switch (TqnDeviceDef::TypeLetter(typeCode).unicode()) {
    case 'I':
        low = std::numeric_limits<qint16>::min();
        high = std::numeric_limits<qint16>::max();
        break;
    case 'W':
    case 'P':
        low = 0;
        high = std::numeric_limits<quint16>::max();
        break;
    default:
        high = std::numeric_limits<float>::max();
        low = -high;
        break;
    }
}

QLineEdit *readOnlyField(const QString &name, const QString &text, QWidget *parent)
{
    auto *field = new QLineEdit(text, parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    return field;
}

/// Runs a transaction of the window with the kernel queue stopped (and waited for).
bool withQueueStopped(const std::function<bool()> &transaction)
{
    // The queue is started again whether or not the transaction succeeds, because the result is
    // kept before the restart.
    if (Kernal)
        Kernal->StopQueue();
    const bool ok = transaction();
    if (Kernal)
        Kernal->StartQueue();
    return ok;
}
} // namespace

bool TFormEditRegister::isScientific(const QString &description)
{
    // "A1" and "A2" must match in case, while "curve" matches in any case.
    return description.contains(QStringLiteral("A1")) || description.contains(QStringLiteral("A2"))
        || description.contains(QStringLiteral("curve"), Qt::CaseInsensitive);
}

// The dialog works on the register number derived from the shown reference address. Type, range
// and name are all looked up by that number.
TFormEditRegister::TFormEditRegister(int address, const QString &description, QWidget *parent)
    : QDialog(parent), m_number(TqnDeviceDef::RegisterOfReference(address))
{
    setObjectName(QStringLiteral("FormEditRegister"));
    setWindowTitle(QStringLiteral("Edit a Register"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);
    const QString typeCode = ConfigInMemory ? ConfigInMemory->GetDataTypeOf(m_number) : QString();
    const QString range = ConfigInMemory ? ConfigInMemory->GetRangeOf(m_number) : QString();
    m_name = ConfigInMemory ? ConfigInMemory->GetNameOf(m_number) : QString();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Make desired changes to selected register."), this));
    auto *form = new QFormLayout;
    layout->addLayout(form);
    form->addRow(QStringLiteral("Register"), readOnlyField(QStringLiteral("Register"), QString::number(address), this));
    form->addRow(QStringLiteral("Description"), readOnlyField(QStringLiteral("Description"), description, this));
    form->addRow(QStringLiteral("Range"), readOnlyField(QStringLiteral("Range"), range, this));

    // the register object by its type letter; a text box for a text register (address 5xxxx)
    const QChar letter = TqnDeviceDef::TypeLetter(typeCode);
    // The kind by letter is only the fallback passed to ItemRegister; the constructed register's
    // own kind decides the box below.
    const ItemRegister::Kind fallback = letter == u'I'                   ? ItemRegister::Kind::Integer
                                        : (letter == u'W' || letter == u'P') ? ItemRegister::Kind::Word
                                        : letter == u'F'                 ? ItemRegister::Kind::Single
                                                                         : ItemRegister::Kind::Text;
    m_register = std::make_unique<ItemRegister>(m_name, fallback);
    // A reference address starting with 5, or a register that is not numeric, gets a text box of
    // the type's byte size. Everything else gets a number box.
    if (QString::number(address).startsWith(u'5') || !m_register->isNumber()) {
        const int size = TqnDeviceDef::ByteSize(typeCode);
        auto *box = new ItemTextBox(m_register.get(), size, this);
        m_control = box;
        m_valueBox = box;
    } else {
        double low = 0, high = 0;
        limitsOf(typeCode, range, low, high);
        NumberFormat format = NumberFormat::integer(low, high);
        // Single-precision values use 8 exponent digits when the description looks scientific,
        // otherwise 7 fixed decimals. Integer and word registers keep the integer format.
        if (m_register->kind() == ItemRegister::Kind::Single)
            format = isScientific(description) ? NumberFormat::exponent(low, high, 8) : NumberFormat::fixed(low, high, 7);
        auto *box = new ItemNumberBox(m_register.get(), format, this);
        m_control = box;
        m_valueBox = box;
    }
    m_valueBox->setObjectName(QStringLiteral("Value"));
    m_valueBox->setToolTip(QStringLiteral("What value should this register hold?"));
    form->addRow(QStringLiteral("Value"), m_valueBox);
    // Each commit from the box stores the register's text in m_remembered. The commands act on
    // that remembered text, not on the box directly.
    m_control->setCommitHandler([this](ItemRegister *r) { m_remembered = r->valueText(); });

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setWordWrap(true);
    m_message->hide();
    layout->addWidget(m_message);

    auto *commands = new QHBoxLayout;
    auto button = [&](const QString &text, const QString &name, const QString &tip) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setToolTip(tip);
        commands->addWidget(b);
        return b;
    };
    m_apply = button(QStringLiteral("Apply"), QStringLiteral("ApplyButton"),
                     QStringLiteral("Write the value to the device and save the configuration."));
    m_retrieve = button(QStringLiteral("Retrieve"), QStringLiteral("RetrieveButton"), QStringLiteral("Read the value from the device."));
    QPushButton *saveTo = button(QStringLiteral("Save To"), QStringLiteral("SaveToButton"),
                                 QStringLiteral("Copy the value into the Save To file."));
    QPushButton *loadFrom = button(QStringLiteral("Load From"), QStringLiteral("LoadFromButton"),
                                   QStringLiteral("Take the value from the Load From file."));
    QPushButton *standard = button(QStringLiteral("Default"), QStringLiteral("DefaultButton"),
                                   QStringLiteral("Take the value of the model's standard template."));
    QPushButton *exit = button(QStringLiteral("Exit"), QStringLiteral("ExitButton"), QStringLiteral("Close this window."));
    layout->addLayout(commands);
    connect(m_apply, &QPushButton::clicked, this, &TFormEditRegister::Apply);
    connect(m_retrieve, &QPushButton::clicked, this, &TFormEditRegister::Retrieve);
    connect(saveTo, &QPushButton::clicked, this, &TFormEditRegister::SaveTo);
    connect(loadFrom, &QPushButton::clicked, this, &TFormEditRegister::LoadFrom);
    connect(standard, &QPushButton::clicked, this, &TFormEditRegister::LoadDefault);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    // the device commands follow the connection and its answering while the window is open
    const auto follow = [this] {
        const bool available = OnlineState::available();
        for (QPushButton *b : {m_apply, m_retrieve}) {
            b->setEnabled(available);
            b->setStatusTip(available ? QString() : OnlineState::unavailableReason());
            b->setToolTip(available ? b->property("hint").toString() : OnlineState::unavailableReason());
        }
    };
    // The original tooltips are kept as "hint" before follow first runs, because follow replaces
    // them with the unavailable reason while offline.
    m_apply->setProperty("hint", m_apply->toolTip());
    m_retrieve->setProperty("hint", m_retrieve->toolTip());
    follow();
    connect(&OnlineState::instance(), &OnlineState::changed, this, follow);

    // The value in memory is loaded and shown first, so an untouched box applies the value it
    // already holds.
    m_register->loadFrom(ConfigInMemory);
    showValue();
}

TFormEditRegister::~TFormEditRegister()
{
    // the box may lose the focus while the window goes
    if (m_control)
        m_control->setCommitHandler({});
}

// After showing, m_remembered is reset to the register's own text. A later command then acts on
// what is shown, not on an earlier edit.
void TFormEditRegister::showValue()
{
    m_control->showValue();
    m_remembered = m_register->valueText();
}

// Messages appear in the dialog's own message label, which starts hidden.
void TFormEditRegister::notify(const QString &text) { TqnNotifyUser::Create(text, false, m_message); }

void TFormEditRegister::commitFocused()
{
    // a value typed and not yet left is taken before a command acts (the box ignores an
    // unchanged text)
    if (auto *number = qobject_cast<ItemNumberBox *>(m_valueBox))
        emit number->returnPressed();
    else
        emit m_valueBox->editingFinished();
}

bool TFormEditRegister::Apply()
{
    // Apply does nothing while the device is unavailable or no configuration is loaded.
    if (!OnlineState::available() || !ConfigInMemory)
        return false;
    commitFocused();
    // The configuration in memory and its listeners are updated only when the value really
    // differs, as compared for the register's type.
    if (!ConfigValueText::sameValue(ConfigInMemory->GetDataTypeOf(m_number), ConfigInMemory->GetValueOf(m_number), m_remembered)) {
        ConfigInMemory->SetValueOf(m_number, m_remembered);
        emit tableChanged(m_number, m_remembered);
    }
    m_register->setText(m_remembered);
    // The write runs with the kernel queue stopped.
    const bool written = withQueueStopped([this] { return m_register->write(); });
    // The shown configuration files window is asked to save, whether or not the write succeeded.
    if (TFormCfgFiles *files = TFormCfgFiles::Shown())
        QCoreApplication::postEvent(files, new SystemMessage(SystemEvent::SaveFile));
    // When the write fails, the user is told with the register's name. When it succeeds, a write
    // entry is posted to the history, but only if a device configuration and Pellorin both exist.
    if (!written)
        notify(ItemScreen::failureNotice(true, {m_name}));
    else if (DeviceCfg && Pellorin) // the valve history's audit trail of register writes
        HistoryRecorder::postChanges(QString::fromLatin1(HistoryEvent::kWrite), *DeviceCfg,
                                     {{DeviceCfg->FindRegister(m_name), m_name, QString(), m_remembered, false}},
                                     *Pellorin, windowTitle());
    return written;
}

bool TFormEditRegister::Retrieve()
{
    if (!OnlineState::available())
        return false;
    commitFocused();
    const bool read = withQueueStopped([this] { return m_register->read(); });
    // The register is shown again even after a failed read, and m_remembered follows what is
    // shown.
    showValue();
    if (!read)
        notify(ItemScreen::failureNotice(false, {m_name}));
    return read;
}

bool TFormEditRegister::SaveTo()
{
    commitFocused();
    // An empty or missing Save To configuration is refused before any lookup.
    if (!SaveToConfig || SaveToConfig->Lines.isEmpty()) {
        notify(QStringLiteral("The Save To file holds no configuration to copy into: choose a configuration file (.kct)."));
        return false;
    }
    // The register is looked up by name, because its number in the Save To file need not match the
    // one in memory.
    const int target = SaveToConfig->FindRegister(m_name);
    if (target < 0) {
        notify(QStringLiteral("The Save To file %1 has no register %2.").arg(SaveToConfig->TableFile, m_name));
        return false;
    }
    // The value is set in the Save To table first. The table is saved to disk only after the check
    // for the file in memory.
    SaveToConfig->SetValueOf(target, m_remembered);
    // the Save To file is the one being edited: the list and the configuration in memory show it too
    if (ConfigInMemory && SaveToConfig->TableFile == ConfigInMemory->TableFile
        && !ConfigValueText::sameValue(ConfigInMemory->GetDataTypeOf(m_number), ConfigInMemory->GetValueOf(m_number), m_remembered)) {
        ConfigInMemory->SetValueOf(m_number, m_remembered);
        emit tableChanged(m_number, m_remembered);
    }
    // A failed save reports the table's own error and returns false, although the value was
    // already set in the table.
    if (!SaveToConfig->SaveTable()) {
        notify(SaveToConfig->lastError());
        return false;
    }
    return true;
}

bool TFormEditRegister::LoadFrom()
{
    commitFocused();
    // The Load From table is loaded again on each press. A count of zero, or a register name
    // missing from it, counts as no value.
    const bool loaded = LoadFromConfig && LoadFromConfig->LoadTable() > 0;
    if (!loaded || LoadFromConfig->FindRegister(m_name) < 0) {
        // The table's error, with its whitespace simplified, is added after a colon only when
        // there is one.
        const QString reason = LoadFromConfig && !LoadFromConfig->lastError().isEmpty()
                                   ? QStringLiteral(": ") + LoadFromConfig->lastError().simplified()
                                   : QString();
        notify(QStringLiteral("The Load From file %1 holds no value of %2%3.")
                   .arg(LoadFromConfig ? LoadFromConfig->TableFile : QString(), m_name, reason));
        return false;
    }
    // Only the dialog's register and box change here. Apply must be pressed to send the value or
    // store it in memory.
    m_register->loadFrom(LoadFromConfig);
    showValue();
    return true;
}

bool TFormEditRegister::LoadDefault()
{
    commitFocused();
    if (!ConfigInMemory)
        return false;
    // The template is loaded into a local configuration for the model and version in memory, and
    // it is dropped when the method returns.
    TqnDeviceCfg standard;
    if (standard.LoadStandardTemplate(ConfigInMemory->Model, ConfigInMemory->Version) <= 0
        || standard.FindRegister(m_name) < 0) {
        notify(QStringLiteral("The standard template %1 holds no value of %2.").arg(standard.TableFile, m_name));
        return false;
    }
    // As with Load From, the template value is only shown; it becomes m_remembered, and Apply
    // sends it.
    m_register->loadFrom(&standard);
    showValue();
    return true;
}
