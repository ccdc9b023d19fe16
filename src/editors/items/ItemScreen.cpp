// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/ItemScreen.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "editors/HostWindow.h"
#include "editors/TFormCfgFiles.h"
#include "editors/items/ItemBitBox.h"
#include "editors/items/ItemControl.h"
#include "editors/items/ItemGroup.h"
#include "editors/items/ItemPointerBox.h"
#include "editors/items/ItemRadioGroup.h"
#include "editors/items/ItemSelectList.h"
#include "editors/items/ItemTextBox.h"
#include "foundation/Globals.h"
#include "foundation/OnlineState.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnPellorin.h"
#include "foundation/widgets/TqnNotifyUser.h"
#include "history/HistoryRecorder.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
/// The registers of an applied group that were written, for the valve history.
QList<HistoryEvent::RegisterChange> writtenChanges(const QList<ItemRegister *> &regs, const QStringList &failed)
{
    // Each register not listed in `failed` gives an entry: its number in DeviceCfg (-1 without
    // one), its name, an empty text, its current text and false.
    QList<HistoryEvent::RegisterChange> out;
    for (const ItemRegister *r : regs) {
        if (!failed.contains(r->name()))
            out.append({DeviceCfg ? DeviceCfg->FindRegister(r->name()) : -1, r->name(), QString(), r->text(), false});
    }
    return out;
}

/// The kernel queue stopped (and waited for) while the screen talks to the device itself.
class KernelHold
{
public:
    // Stops the kernel queue when built and restarts it when destroyed, so the queue resumes
    // however the block is left. Copying is deleted so the restart happens only once.
    KernelHold()
    {
        if (Kernal)
            Kernal->StopQueue();
    }
    ~KernelHold()
    {
        if (Kernal)
            Kernal->StartQueue();
    }
    KernelHold(const KernelHold &) = delete;
    KernelHold &operator=(const KernelHold &) = delete;
};

TFormCfgFiles *hostOf(QWidget *screen)
{
    // Walks up the parent chain to the nearest TFormCfgFiles; nullptr when there is none.
    for (QWidget *w = screen; w; w = w->parentWidget()) {
        if (auto *host = qobject_cast<TFormCfgFiles *>(w))
            return host;
    }
    return nullptr;
}

} // namespace

ItemScreen::ItemScreen(const QString &screenName, const QString &caption, QWidget *parent)
    : QWidget(parent), m_screenName(screenName), m_frame(new QGroupBox(caption, this)), m_notice(new QLabel(this)),
      m_current(ConfigInMemory)
{
    setObjectName(screenName);
    auto *layout = new QVBoxLayout(this);
    m_frame->setObjectName(QStringLiteral("Frame"));
    // The frame gets a vertical layout so addGroup can add groups to it.
    new QVBoxLayout(m_frame);
    layout->addWidget(m_frame);
    m_notice->setObjectName(QStringLiteral("Notice"));
    m_notice->setWordWrap(true);
    // The notice label stays hidden here; notify passes it to TqnNotifyUser when the screen has no
    // host.
    m_notice->hide();
    layout->addWidget(m_notice);
    layout->addStretch();
    // Every online state change updates the command buttons of all groups.
    connect(&OnlineState::instance(), &OnlineState::changed, this, [this] { updateCommands(); });
}

ItemScreen::~ItemScreen()
{
    // a box that loses the focus while the screen goes must not store into a half-freed screen
    for (ItemControl *c : std::as_const(m_controls))
        c->setCommitHandler({});
}

ItemRegister *ItemScreen::reg(const QString &name) const
{
    // Linear search by name; nullptr when the screen has no register of that name.
    for (const auto &r : m_registers) {
        if (r->name() == name)
            return r.get();
    }
    return nullptr;
}

// --- declaration ---------------------------------------------------------------------------------

ItemGroup *ItemScreen::addGroup(const QString &title, int helpContext, QWidget *container)
{
    // The group goes into the container or the frame. It is added to the owner's layout only if
    // that is a box layout; otherwise it is only parented.
    QWidget *owner = container ? container : m_frame;
    auto *group = new ItemGroup(title, helpContext, owner);
    if (auto *box = qobject_cast<QBoxLayout *>(owner->layout()))
        box->addWidget(group);
    m_groups << group;
    // Each button runs its command on its own group.
    connect(group->applyButton(), &QPushButton::clicked, this, [this, group] { Apply(group); });
    connect(group->retrieveButton(), &QPushButton::clicked, this, [this, group] { Retrieve(group); });
    connect(group->saveToButton(), &QPushButton::clicked, this, [this, group] { SaveTo(group); });
    connect(group->loadFromButton(), &QPushButton::clicked, this, [this, group] { LoadFrom(group); });
    connect(group->helpButton(), &QPushButton::clicked, this, [this, group] { Help(group); });
    // Starts with only the online state; applyAllowed is first consulted in updateCommands.
    group->setOnline(OnlineState::available());
    return group;
}

ItemRegister *ItemScreen::addRegister(ItemGroup *group, const QString &name, ItemRegister::Kind fallback)
{
    // There is one ItemRegister per name on the screen. A repeated name reuses the first one,
    // which keeps the kind its first fallback gave, and is added to this group too.
    ItemRegister *r = reg(name);
    if (!r) {
        m_registers.push_back(std::make_unique<ItemRegister>(name, fallback));
        r = m_registers.back().get();
    }
    if (group)
        group->addRegister(r);
    return r;
}

QLabel *ItemScreen::addRow(ItemGroup *group, const QString &label, QWidget *field, const QString &unit, const QString &hint)
{
    field->setToolTip(hint);
    QWidget *row = field;
    QLabel *unitLabel = nullptr;
    // Only a null unit leaves the field alone; an empty but non-null unit still adds a unit label.
    if (!unit.isNull()) {
        row = new QWidget(group);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        field->setParent(row);
        h->addWidget(field, 1);
        unitLabel = new QLabel(unit, row);
        // The unit label is named after the field, so the field's object name must be set before
        // addRow, as addNumber does.
        unitLabel->setObjectName(field->objectName() + QStringLiteral("Unit"));
        unitLabel->setMinimumWidth(50);
        h->addWidget(unitLabel);
    }
    auto *caption = new QLabel(label, group);
    caption->setToolTip(hint);
    // The buddy makes the label's mnemonic move focus to the field.
    caption->setBuddy(field);
    group->form()->addRow(caption, row);
    return unitLabel;
}

void ItemScreen::bind(ItemControl *control)
{
    // Every bound control sends its commits to registerEdited; the destructor clears these
    // handlers.
    control->setCommitHandler([this](ItemRegister *r) { registerEdited(r); });
    m_controls << control;
}

ItemNumberBox *ItemScreen::addNumber(ItemGroup *group, const QString &name, const QString &label, const QString &unit,
                                     const NumberFormat &format, const QString &hint)
{
    // The fallback kind is Integer for an integer-only format, else Single.
    ItemRegister *r = addRegister(group, name,
                                  format.integerOnly ? ItemRegister::Kind::Integer : ItemRegister::Kind::Single);
    auto *box = new ItemNumberBox(r, format, group);
    box->setObjectName(name);
    addRow(group, label, box, unit, hint);
    bind(box);
    return box;
}

ItemTextBox *ItemScreen::addText(ItemGroup *group, const QString &name, const QString &label, int maxLength,
                                 const QString &hint)
{
    auto *box = new ItemTextBox(addRegister(group, name, ItemRegister::Kind::Text), maxLength, group);
    box->setObjectName(name);
    addRow(group, label, box, QString(), hint);
    bind(box);
    return box;
}

ItemRadioGroup *ItemScreen::addRadio(ItemGroup *group, const QString &name, const QString &title,
                                     const QStringList &captions, const QStringList &hints, const QList<int> &tags)
{
    auto *radio = new ItemRadioGroup(addRegister(group, name, ItemRegister::Kind::Word), title, captions, tags, group);
    radio->setObjectName(name);
    for (int i = 0; i < hints.size(); ++i) {
        if (QRadioButton *b = radio->button(i))
            b->setToolTip(hints.at(i));
    }
    group->form()->addRow(radio);
    bind(radio);
    return radio;
}

ItemBitBox *ItemScreen::addBit(ItemGroup *group, const QString &name, quint16 bit, const QString &caption,
                               const QString &hint)
{
    auto *box = new ItemBitBox(addRegister(group, name, ItemRegister::Kind::Word), bit, caption, group);
    // The name joins the register name and the bit, for example "Mask_8", so boxes on one register
    // get distinct names.
    box->setObjectName(name + QStringLiteral("_") + QString::number(bit));
    box->setToolTip(hint);
    group->form()->addRow(box);
    bind(box);
    return box;
}

ItemSelectList *ItemScreen::addList(ItemGroup *group, const QString &name, const QString &label,
                                    const QStringList &entries, int base, int defaultCode, const QString &hint)
{
    auto *list = new ItemSelectList(addRegister(group, name, ItemRegister::Kind::Word), entries, base, defaultCode, group);
    list->setObjectName(name);
    addRow(group, label, list, QString(), hint);
    bind(list);
    return list;
}

ItemPointerBox *ItemScreen::addPointer(ItemGroup *group, const QString &name, const QString &label, const QString &hint)
{
    // Pointers fall back to Integer. The box itself gets no object name; its address box is named
    // after the register.
    auto *box = new ItemPointerBox(addRegister(group, name, ItemRegister::Kind::Integer), group);
    addRow(group, label, box, QString(), hint);
    box->addressBox()->setToolTip(hint);
    bind(box);
    return box;
}

// --- life cycle ----------------------------------------------------------------------------------

void ItemScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show, which comes from the window system, reloads nothing.
    if (event->spontaneous())
        return;
    updateCommands();
    // A show made by the program goes back to the configuration in memory and reloads every
    // register from it.
    m_current = ConfigInMemory;
    LoadFromTable();
}

void ItemScreen::updateCommands()
{
    for (ItemGroup *g : std::as_const(m_groups))
        g->setOnline(OnlineState::available(), applyAllowed(g));
}

// By default every group may apply.
bool ItemScreen::applyAllowed(const ItemGroup *) const { return true; }

QList<ItemRegister *> ItemScreen::copiedRegisters(ItemGroup *group) const
{
    // the model (1354, or 704) and the firmware version (1250, or 600) choose the definition a
    // table loads with
    const auto identity = [](const TqnDeviceDef *table, const QString &name) {
        const int reg = table ? table->FindRegister(name) : -1;
        return reg == 600 || reg == 704 || reg == 1250 || reg == 1354;
    };
    QList<ItemRegister *> copied;
    // A register is left out when any of the three tables puts it at one of those numbers; a table
    // that lacks it gives -1 and does not count.
    for (ItemRegister *r : group->registers()) {
        if (!identity(ConfigInMemory, r->name()) && !identity(LoadFromConfig, r->name())
            && !identity(SaveToConfig, r->name()))
            copied << r;
    }
    return copied;
}

void ItemScreen::LoadFromTable()
{
    // Every register on the screen is loaded, not only one group's.
    for (const auto &r : m_registers)
        r->loadFrom(m_current);
    ShowValues();
}

void ItemScreen::ShowValues()
{
    // m_loading blocks registersEdited while controls show values. The earlier value is restored,
    // so a nested call does not clear it early.
    const bool was = m_loading;
    m_loading = true;
    for (ItemControl *c : std::as_const(m_controls))
        c->showValue();
    showExtras();
    m_loading = was;
}

bool ItemScreen::StoreToTable(const ItemGroup *group)
{
    bool changed = false;
    for (const auto &r : m_registers) {
        // A null group stores every register. storeTo is evaluated before `|| changed`, so no
        // register is skipped once one has changed.
        if (!group || group->contains(r.get()))
            changed = r->storeTo(m_current) || changed;
    }
    return changed;
}

void ItemScreen::registerEdited(ItemRegister *reg) { registersEdited({reg}); }

void ItemScreen::registersEdited(const QList<ItemRegister *> &regs)
{
    // Changes made while values are being shown are not stored back.
    if (m_loading)
        return;
    // Edits always go into the configuration in memory, and m_current is reset to it.
    m_current = ConfigInMemory;
    bool changed = false;
    for (ItemRegister *r : regs)
        changed = (r && r->storeTo(ConfigInMemory)) || changed;
    if (changed)
        raiseChanged();
}

void ItemScreen::raiseChanged() { TFormCfgFiles::RaiseItemChanged(this); }

void ItemScreen::commitFocused()
{
    // a value typed into a box and not yet left is taken before a command acts
    QWidget *focused = QApplication::focusWidget();
    // Clearing the focus makes a box finish editing, so its commit runs before the command. Only
    // focus inside this screen is cleared.
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
}

void ItemScreen::writeRegisters(const QList<ItemRegister *> &regs, QStringList &failed)
{
    // Every write is tried even after a failure; `failed` collects the names in order.
    for (ItemRegister *r : regs) {
        if (!r->write())
            failed << r->name();
    }
}

void ItemScreen::readRegisters(const QList<ItemRegister *> &regs, QStringList &failed)
{
    for (ItemRegister *r : regs) {
        if (!r->read())
            failed << r->name();
    }
}

// Writes the given registers with the queue held and shows one notice naming the failures; true
// when all were written. It checks no online state itself.
bool ItemScreen::writeNow(const QList<ItemRegister *> &regs)
{
    QStringList failed;
    {
        KernelHold hold;
        writeRegisters(regs, failed);
    }
    if (!failed.isEmpty())
        notify(failureNotice(true, failed));
    return failed.isEmpty();
}

void ItemScreen::writeGroup(ItemGroup *group, QStringList &failed) { writeRegisters(group->registers(), failed); }

void ItemScreen::readGroup(ItemGroup *group, QStringList &failed) { readRegisters(group->registers(), failed); }

QString ItemScreen::failureNotice(bool written, const QStringList &names)
{
    // For example, a write with names A and B gives "Not written to the device: A, B - see
    // Application Log for details."
    return (written ? QStringLiteral("Not written to the device: ") : QStringLiteral("Not read from the device: "))
        + names.join(QStringLiteral(", ")) + QStringLiteral(" - see Application Log for details.");
}

bool ItemScreen::Apply(ItemGroup *group)
{
    // Needs a group and OnlineState::available(). Pending typing is committed, the group is
    // written with the queue held, history is recorded and a save is requested before failures are
    // reported.
    if (!group || !OnlineState::available())
        return false;
    commitFocused();
    QStringList failed;
    // Reset so that a notify made during writeGroup by a screen's override is detected, and its
    // text is not replaced.
    m_noticeShown = false;
    {
        KernelHold hold;
        writeGroup(group, failed);
    }
    if (Pellorin && DeviceCfg)
        HistoryRecorder::postChanges(QString::fromLatin1(HistoryEvent::kApply), *DeviceCfg, writtenChanges(group->registers(), failed), *Pellorin, group->title());
    if (TFormCfgFiles *files = TFormCfgFiles::Shown())
        QCoreApplication::postEvent(files, new SystemMessage(SystemEvent::SaveFile));
    if (failed.isEmpty())
        return true;
    if (!m_noticeShown) // a screen's own reason stands
        notify(failureNotice(true, failed));
    // posted after SaveFile, so the mark comes back after the save cleared it
    raiseChanged();
    return false;
}

bool ItemScreen::Retrieve(ItemGroup *group)
{
    if (!group || !OnlineState::available())
        return false;
    commitFocused();
    QStringList failed;
    {
        KernelHold hold;
        readGroup(group, failed);
    }
    // The values read are shown before they are stored.
    ShowValues();
    // m_current is reset first so StoreToTable writes into the configuration in memory, and the
    // item is marked changed only if a value differed.
    m_current = ConfigInMemory;
    if (StoreToTable(group))
        raiseChanged();
    if (!failed.isEmpty())
        notify(failureNotice(false, failed));
    return failed.isEmpty();
}

bool ItemScreen::ReadForDisplay(ItemGroup *group)
{
    // Needs OnlineState::online() rather than available(). It shows the values without storing
    // them, marking the item or committing typing.
    if (!group || !OnlineState::online())
        return false;
    QStringList failed;
    {
        KernelHold hold;
        readGroup(group, failed);
    }
    ShowValues();
    if (!failed.isEmpty())
        notify(failureNotice(false, failed));
    return failed.isEmpty();
}

bool ItemScreen::SaveTo(ItemGroup *group)
{
    if (!group)
        return false;
    commitFocused();
    // A Save To table that is missing or has no lines is refused before anything is copied.
    if (!SaveToConfig || SaveToConfig->Lines.isEmpty()) {
        notify(QStringLiteral("The Save To file holds no configuration to copy into: choose a configuration file (.kct)."));
        return false;
    }
    // m_current points at the Save To table while registers are copied into it, then goes back to
    // the configuration in memory.
    m_current = SaveToConfig;
    for (ItemRegister *r : copiedRegisters(group))
        r->storeTo(SaveToConfig);
    const bool saved = SaveToConfig->SaveTable();
    m_current = ConfigInMemory;
    // A failed save shows the table's own lastError text.
    if (!saved)
        notify(SaveToConfig->lastError());
    return saved;
}

bool ItemScreen::LoadFrom(ItemGroup *group)
{
    if (!group)
        return false;
    commitFocused();
    // A LoadTable answer of 0 counts as nothing loaded. The table's lastError is shown if it has
    // one, else a message naming the file.
    if (!LoadFromConfig || LoadFromConfig->LoadTable() == 0) {
        QString reason = LoadFromConfig ? LoadFromConfig->lastError() : QString();
        if (reason.isEmpty())
            reason = QStringLiteral("The Load From file %1 holds no configuration to copy from.")
                         .arg(LoadFromConfig ? LoadFromConfig->TableFile : QString());
        notify(reason);
        return false;
    }
    m_current = LoadFromConfig;
    // Only copied registers load; identity registers keep their values.
    for (ItemRegister *r : copiedRegisters(group))
        r->loadFrom(m_current);
    ShowValues();
    m_current = ConfigInMemory;
    // The loaded values then go into the configuration in memory, and the item is marked changed
    // if any differed.
    if (StoreToTable(group))
        raiseChanged();
    return true;
}

void ItemScreen::Help(ItemGroup *group)
{
    if (!group)
        return;
    // The signal is emitted first, then the help opens at the group's context.
    emit helpRequested(group->helpContext());
    HostWindow::showHelp(this, group->helpContext());
}

void ItemScreen::notify(const QString &text)
{
    // Set for Apply, which uses it to keep a screen's own notice.
    m_noticeShown = true;
    // Inside a TFormCfgFiles the notice goes to that host; otherwise TqnNotifyUser uses the
    // screen's own notice label.
    if (TFormCfgFiles *host = hostOf(this)) {
        host->Notify(text);
        return;
    }
    TqnNotifyUser::Create(text, false, m_notice);
}
