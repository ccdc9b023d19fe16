// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/TFormCfgFiles.h"

#include "device/ConfigItemList.h"
#include "device/DeviceGlobals.h"
#include "device/TqnConfgmgt.h"
#include "device/TqnDeviceCfg.h"
#include "editors/HostWindow.h"
#include "foundation/Globals.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnPellorin.h"
#include "foundation/widgets/ItemChangeNotice.h"
#include "foundation/widgets/ScreenRegistry.h"
#include "foundation/widgets/TqnNotifyUser.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// A QPointer, so Shown() gets nullptr once the screen object is destroyed, even before the
// destructor's own reset. The constructor sets it as its last step.
QPointer<TFormCfgFiles> g_shown;

// Both roles live on column 0 of each list node. kScreenRole holds the item's screen name that
// chooseItem and bindItem read. kMarkedRole holds the flag isMarked reads, so the icon is never
// inspected.
constexpr int kScreenRole = Qt::UserRole;
constexpr int kMarkedRole = Qt::UserRole + 1;

// Indexed by List value: the standard tracker gets the first name and the advanced tracker the
// second. Used only when showEvent creates a tracker.
const QString kTrackerNames[2] = {QStringLiteral("Manager1"), QStringLiteral("Manager2")};

/// The mark images: a plain box, or the yellow "changed" box.
QIcon markIcon(bool changed)
{
    // A fresh 12x12 transparent pixmap is painted on each call, with a dark grey outlined box
    // filled yellow or white.
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::darkGray);
    p.setBrush(changed ? QColor(Qt::yellow) : QColor(Qt::white));
    p.drawRect(1, 1, 9, 9);
    return QIcon(pixmap);
}

/// A new table for `file`, loaded (a missing file leaves it without rows).
TqnDeviceCfg *workingTable(const QString &file)
{
    // The caller owns the returned table. The constructor and browse() delete the previous
    // LoadFromConfig or SaveToConfig before storing the new one.
    auto *cfg = new TqnDeviceCfg;
    cfg->TableFile = file;
    cfg->LoadTable();
    return cfg;
}
} // namespace

std::function<QString(QWidget *, const QString &, const QString &)> &TFormCfgFiles::fileChooser()
{
    // A function-local static. Assigning through the returned reference changes the chooser for
    // every later browse() in the process, not just for one screen.
    static std::function<QString(QWidget *, const QString &, const QString &)> chooser =
        [](QWidget *parent, const QString &caption, const QString &file) {
            QFileDialog dialog(parent, caption, file, QStringLiteral("Configuration table (*.kct)"));
            dialog.setDefaultSuffix(QStringLiteral("kct"));
            dialog.setFileMode(QFileDialog::AnyFile);
            // One dialog serves both boxes. AnyFile allows a name that does not exist yet, and no
            // overwrite question is asked when an existing file is picked.
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
            // A rejected dialog, or an accepted one with no selection, gives an empty string,
            // which browse() treats as cancelled.
            return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                          : QString();
        };
    return chooser;
}

TFormCfgFiles *TFormCfgFiles::Shown() { return g_shown.data(); }

// Delegates entirely to ItemChangeNotice, so item screens of other libraries and this class post
// the same notice.
void TFormCfgFiles::RaiseItemChanged(QWidget *itemScreen) { ItemChangeNotice::raise(itemScreen); }

TFormCfgFiles::TFormCfgFiles(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormCfgFiles"));
    HelpContext::set(this, HelpTopics::kConfigurationFiles);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *heading = new QLabel(QStringLiteral("Device Configuration Manager"));
    heading->setObjectName(QStringLiteral("Heading"));
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    auto *x = new QPushButton(QStringLiteral("X"));
    x->setObjectName(QStringLiteral("CloseX"));
    x->setFixedWidth(28);
    top->addWidget(heading, 1);
    top->addWidget(x);
    layout->addLayout(top);
    auto *instructions = new QLabel(QStringLiteral("Review or modify the device configuration by selecting from the Item "
                                                   "List.  Yellow box indicates configuration changed but not saved."));
    instructions->setObjectName(QStringLiteral("Instructions"));
    instructions->setWordWrap(true);
    layout->addWidget(instructions);
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("Message"));
    layout->addWidget(m_message);

    auto *middle = new QHBoxLayout;
    auto *group = new QGroupBox(QStringLiteral(" Item List "));
    auto *groupLayout = new QVBoxLayout(group);
    const char *listNames[2] = {"StandardList", "AdvancedList"};
    // Both lists are built alike. The event filter routes Return/Enter and focus-out to
    // eventFilter(), and a click goes to chooseItem().
    for (int l = 0; l < 2; ++l) {
        auto *tree = new QTreeWidget;
        tree->setObjectName(QString::fromLatin1(listNames[l]));
        tree->setHeaderHidden(true);
        tree->setRootIsDecorated(false);
        tree->installEventFilter(this);
        connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { chooseItem(node); });
        groupLayout->addWidget(tree);
        m_lists[l] = tree;
    }
    // Only one of these two buttons is visible at a time. switchLists() shows the button for the
    // list that is hidden.
    m_advanced = new QPushButton(QStringLiteral("Advanced"));
    m_advanced->setObjectName(QStringLiteral("Advanced"));
    m_standard = new QPushButton(QStringLiteral("Standard"));
    m_standard->setObjectName(QStringLiteral("Standard"));
    groupLayout->addWidget(m_advanced);
    groupLayout->addWidget(m_standard);
    middle->addWidget(group);
    m_itemArea = new QWidget;
    m_itemArea->setObjectName(QStringLiteral("ItemArea"));
    // no fixed minimum: the item screen's own minimum reaches the main window's scrolling work
    // area, so its fields are never squeezed over each other
    auto *itemLayout = new QVBoxLayout(m_itemArea);
    itemLayout->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(m_itemArea, 1);
    layout->addLayout(middle, 1);

    // Captures the vertical layout by reference, so each call appends a row below the item area.
    // The boxes are read-only, so only browse() changes their text.
    auto fileRow = [&](const QString &caption, const QString &name, QLineEdit *&box, bool saveTo) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(caption));
        box = new QLineEdit;
        box->setObjectName(name + QStringLiteral("Box"));
        box->setReadOnly(true);
        auto *button = new QToolButton;
        button->setObjectName(name + QStringLiteral("Browse"));
        button->setText(QStringLiteral("..."));
        connect(button, &QToolButton::clicked, this, [this, saveTo] { browse(saveTo); });
        row->addWidget(box, 1);
        row->addWidget(button);
        layout->addLayout(row);
    };
    fileRow(QStringLiteral("Load From"), QStringLiteral("LoadFrom"), m_loadFrom, false);
    fileRow(QStringLiteral("Save To"), QStringLiteral("SaveTo"), m_saveTo, true);

    connect(m_advanced, &QPushButton::clicked, this, [this] { switchLists(true); });
    connect(m_standard, &QPushButton::clicked, this, [this] { switchLists(false); });
    connect(x, &QPushButton::clicked, this, [this] { HostWindow::post(this, SystemEvent::CloseDeviceScreen); });
    // The screen opens on the standard list with the Advanced button showing.
    switchLists(false);
    // the lists first: the item screen shown below is bound to its item in them
    fillLists();

    // 1. the item screen the main window names
    ShowItemScreen(HostWindow::screenProperty(this, "CfgFileActiveForm"));
    // 2. message line: where the configuration came from, as the main window knows it
    const QString origin = HostWindow::screenProperty(this, "ConfigurationOrigin");
    // A non-empty origin from the main window wins. Otherwise the in-memory table's file name is
    // shown when the configuration came from a file, and the device text is shown in every other
    // case, including when ConfigInMemory is null.
    if (!origin.isEmpty())
        m_message->setText(origin);
    else
        m_message->setText(Pellorin && Pellorin->ConfigFromFile && ConfigInMemory ? ConfigInMemory->TableFile
                                                                                   : QStringLiteral("Configuration from connected device."));
    // 3. file boxes
    const QString file = ConfigInMemory ? ConfigInMemory->TableFile : QString();
    // The last file the user browsed to is preferred. Otherwise the in-memory table's file is
    // used, so both boxes start empty when there is no ConfigInMemory.
    m_loadFrom->setText(Pellorin && !Pellorin->LastLoadFromFile.isEmpty() ? Pellorin->LastLoadFromFile : file);
    m_saveTo->setText(Pellorin && !Pellorin->LastSaveToFile.isEmpty() ? Pellorin->LastSaveToFile : file);
    m_loadFrom->setToolTip(m_loadFrom->text());
    m_saveTo->setToolTip(m_saveTo->text());
    // 4. working tables
    delete LoadFromConfig;
    // Deleting a null global is harmless, so this works on the first opening too. Each opening
    // reloads both working tables from the boxes' files.
    LoadFromConfig = workingTable(m_loadFrom->text());
    delete SaveToConfig;
    SaveToConfig = workingTable(m_saveTo->text());
    // 5, 6.
    if (Pellorin && Pellorin->Online && Kernal)
        Kernal->StartQueue();
    // The main window is told the screen is ready before Shown() can find it, because g_shown is
    // assigned next.
    HostWindow::post(this, SystemEvent::DeviceScreenReady);
    g_shown = this;
}

TFormCfgFiles::~TFormCfgFiles()
{
    // Resets g_shown only if it still points here, so a newer screen registered later is not
    // forgotten.
    if (g_shown == this)
        g_shown = nullptr;
}

void TFormCfgFiles::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later shows, after the screen is hidden and shown again, do not repeat the mark restoring.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    for (int l = 0; l < 2; ++l) {
        // A reference to the global tracker pointer, so a tracker created below is stored in
        // StdItemMarks or AdvItemMarks and outlives this screen.
        TqnConfgmgt *&t = l == StandardList ? StdItemMarks : AdvItemMarks;
        const int restoreId = l == StandardList ? SystemEvent::RestoreStandardMark : SystemEvent::RestoreAdvancedMark;
        // An existing tracker's marks are restored through posted events, one per set mark, with
        // the index in wParam. event() handles them later with markNode(), which sets the tracker
        // mark again and paints the node yellow.
        if (t) {
            for (int i = 0; i < t->Marks.size(); ++i) {
                if (t->Marks.at(i))
                    QCoreApplication::postEvent(this, new SystemMessage(restoreId, i));
            }
        } else {
            // A new tracker is sized to the list's current node count, so fillLists() must have
            // run first.
            t = new TqnConfgmgt(m_lists[l]->topLevelItemCount(), kTrackerNames[l]);
            // marks a mark file brought back are shown at once
            for (int i = 0; i < t->Marks.size() && i < m_lists[l]->topLevelItemCount(); ++i)
                setNodeMarked(m_lists[l]->topLevelItem(i), t->Marks.at(i));
            // Re-applies the standard view after the advanced tracker is created, leaving the
            // standard list showing.
            if (l == AdvancedList)
                switchLists(false);
        }
    }
}

void TFormCfgFiles::fillLists()
{
    // The model in use picks which items both lists get. items[] is indexed by List value,
    // matching m_lists.
    const QString model = ConfigItemList::modelInUse();
    const QList<ConfigItem> items[2] = {ConfigItemList::standardItems(model), ConfigItemList::advancedItems(model)};
    for (int l = 0; l < 2; ++l) {
        // clear() deletes the old nodes, and every rebuilt node starts unmarked.
        m_lists[l]->clear();
        for (const ConfigItem &item : items[l]) {
            auto *node = new QTreeWidgetItem(m_lists[l], QStringList(item.caption));
            node->setData(0, kScreenRole, item.screen);
            setNodeMarked(node, false);
        }
    }
}

// A null node counts as unmarked.
bool TFormCfgFiles::isMarked(const QTreeWidgetItem *node) { return node && node->data(0, kMarkedRole).toBool(); }

void TFormCfgFiles::setNodeMarked(QTreeWidgetItem *node, bool marked)
{
    if (!node)
        return;
    // The flag and the icon are always set together, so isMarked() and the picture agree.
    node->setData(0, kMarkedRole, marked);
    node->setIcon(0, markIcon(marked));
}

// Any list value other than AdvancedList gives the standard tracker. Either tracker may still be
// null before the first show.
TqnConfgmgt *TFormCfgFiles::tracker(int list) const { return list == AdvancedList ? AdvItemMarks : StdItemMarks; }

// Example: advanced = true shows the advanced list and the Standard button, and hides the standard
// list and the Advanced button.
void TFormCfgFiles::switchLists(bool advanced)
{
    m_lists[AdvancedList]->setVisible(advanced);
    m_standard->setVisible(advanced);
    m_lists[StandardList]->setVisible(!advanced);
    m_advanced->setVisible(!advanced);
}

// The chosen item's list, index and caption are recorded before the screen is asked for. The
// embedded screen is then bound to this item, and ItemChanged can find the caption again.
void TFormCfgFiles::chooseItem(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // The list is told by which tree owns the node. Any tree other than the advanced one counts as
    // standard.
    const int list = node->treeWidget() == m_lists[AdvancedList] ? AdvancedList : StandardList;
    m_remembered[list] = node;
    m_lastSelectedText = node->text(0);
    m_itemIndex = m_lists[list]->indexOfTopLevelItem(node);
    m_itemList = list;
    const QString screen = node->data(0, kScreenRole).toString();
    // When the main window takes the property, the screen arrives later through ShowConfigItem in
    // event(). When setScreenProperty returns false, it is embedded here at once.
    if (!HostWindow::setScreenProperty(this, "CfgFileActiveForm", screen))
        ShowItemScreen(screen);
}

void TFormCfgFiles::ShowItemScreen(const QString &name)
{
    // The old screen is hidden at once but deleted later, since this can run from within the old
    // screen's own event handling. m_item is a QPointer, so it cannot dangle meanwhile.
    if (m_item) {
        m_itemArea->layout()->removeWidget(m_item);
        m_item->hide();
        m_item->deleteLater();
    }
    m_item = nullptr;
    m_itemName = name;
    // An empty name leaves the area blank and keeps the last bound index and list.
    if (name.isEmpty())
        return;
    QWidget *screen = ScreenRegistry::instance().create(name, m_itemArea);
    // An unregistered name still fills the area, with the registry's message in a centred label
    // that becomes m_item.
    if (!screen) {
        auto *label = new QLabel(ScreenRegistry::unknownScreenMessage(name), m_itemArea);
        label->setObjectName(QStringLiteral("UnknownScreen"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        screen = label;
    }
    m_item = screen;
    // The screen reports its changes for its item: the one chosen for it, or, when the screen
    // comes by name alone (the main window's CfgFileActiveForm after Files/Open, an import or
    // a retrieval rebuilt this screen), the item whose screen it is.
    bindItem(name);
    // Binding happens after bindItem(), so the index and list passed on describe the item whose
    // screen this is. The index can be -1 when no list node has this screen.
    ItemChangeNotice::bind(screen, this, m_itemIndex, m_itemList);
    m_itemArea->layout()->addWidget(screen);
    screen->show();
}

// The current item is kept when its screen already matches. Otherwise the current list is searched
// before the other one, and the first node with the name wins. Example: m_itemList Advanced, with
// the name only at standard index 3, gives list Standard and index 3, with that node selected.
// With no match, the index becomes -1 and the list stays as it was.
void TFormCfgFiles::bindItem(const QString &screenName)
{
    const auto screenOf = [this](int list, int index) {
        // A negative index gives no node. An index past the end also gives nullptr from
        // topLevelItem, so both compare as an empty name.
        const QTreeWidgetItem *node = index >= 0 ? m_lists[list]->topLevelItem(index) : nullptr;
        return node ? node->data(0, kScreenRole).toString() : QString();
    };
    if (screenOf(m_itemList, m_itemIndex) == screenName)
        return;
    const int order[2] = {m_itemList == AdvancedList ? AdvancedList : StandardList,
                          m_itemList == AdvancedList ? StandardList : AdvancedList};
    for (const int list : order) {
        for (int i = 0; i < m_lists[list]->topLevelItemCount(); ++i) {
            if (screenOf(list, i) != screenName)
                continue;
            QTreeWidgetItem *node = m_lists[list]->topLevelItem(i);
            m_itemList = list;
            m_itemIndex = i;
            m_remembered[list] = node;
            m_lastSelectedText = node->text(0);
            m_lists[list]->setCurrentItem(node);
            return;
        }
    }
    m_itemIndex = -1;
}

void TFormCfgFiles::markNode(int list, int index)
{
    // Any list number other than the two enum values is ignored, such as a stray lParam in
    // ItemChanged.
    if (list != StandardList && list != AdvancedList)
        return;
    // An out-of-range index gives nullptr here, so nothing is marked.
    QTreeWidgetItem *node = m_lists[list]->topLevelItem(index);
    if (!node)
        return;
    m_lists[list]->setCurrentItem(node);
    // The tracker mark is set only when that list's tracker exists. The node icon is set
    // regardless.
    if (TqnConfgmgt *t = tracker(list))
        t->SetMark(index, true);
    setNodeMarked(node, true);
}

void TFormCfgFiles::ClearChangeMarks()
{
    // The nodes and the trackers are cleared separately. A tracker's Marks can be longer or
    // shorter than its list, so each loop uses its own count.
    for (int l = 0; l < 2; ++l) {
        for (int i = 0; i < m_lists[l]->topLevelItemCount(); ++i)
            setNodeMarked(m_lists[l]->topLevelItem(i), false);
        if (TqnConfgmgt *t = tracker(l)) {
            for (int i = 0; i < t->Marks.size(); ++i)
                t->SetMark(i, false);
        }
    }
}

// saveAs takes the target from Pellorin->FileName by overwriting ConfigInMemory->TableFile before
// saving. A plain save writes to the table's current file.
void TFormCfgFiles::save(bool saveAs)
{
    if (!ConfigInMemory)
        return;
    // The wait cursor covers only the blocking SaveTable(). It is restored before any notice
    // appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString before = ConfigInMemory->TableFile;
    if (saveAs && Pellorin)
        ConfigInMemory->TableFile = Pellorin->FileName;
    const bool ok = ConfigInMemory->SaveTable();
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // the marks stay: the changes are still unsaved
        if (saveAs)
            ConfigInMemory->TableFile = before;
        Notify(ConfigInMemory->lastError(), true);
        return;
    }
    // The message line shows the new file only for a configuration that came from a file. A device
    // configuration keeps its text.
    if (saveAs && Pellorin && Pellorin->ConfigFromFile)
        m_message->setText(ConfigInMemory->TableFile);
    // Marks are cleared only after a successful save. A failure returns earlier and leaves them.
    ClearChangeMarks();
}

void TFormCfgFiles::Notify(const QString &text, bool log)
{
    // the line under an earlier notice is the one to come back
    const auto earlier = m_message->findChildren<TqnNotifyUser *>(QString(), Qt::FindDirectChildrenOnly);
    // Example: with the line "A.kct" and no notice shown, "A.kct" is saved. A second Notify while
    // the first notice is still up takes the saved "A.kct", not whatever the label holds under the
    // notice.
    const QString line = earlier.isEmpty() ? m_message->text() : m_restoredLine;
    m_restoredLine = line;
    // Deleting an earlier notice fires its destroyed handler, which restores the line before the
    // new notice is created.
    for (TqnNotifyUser *n : earlier)
        delete n;
    TqnNotifyUser::Create(text, log, m_message);
    // the message line comes back when the notice's time is up
    const auto notices = m_message->findChildren<TqnNotifyUser *>(QString(), Qt::FindDirectChildrenOnly);
    if (!notices.isEmpty()) {
        // The connection's context is the label, and the QPointer check also skips the restore if
        // the label is gone when the notice dies.
        connect(notices.last(), &QObject::destroyed, m_message, [label = QPointer<QLabel>(m_message), line] {
            if (label) {
                label->setText(line);
                label->setVisible(true);
            }
        });
    }
}

// An empty result means cancelled, so neither the box, the remembered file nor the working table
// changes.
void TFormCfgFiles::browse(bool saveTo)
{
    QLineEdit *box = saveTo ? m_saveTo : m_loadFrom;
    const QString name = fileChooser()(this, saveTo ? QStringLiteral("Save To") : QStringLiteral("Load From"), box->text());
    if (name.isEmpty())
        return;
    box->setText(name);
    box->setToolTip(name);
    if (saveTo) {
        // The choice is remembered in Pellorin, so the next opening of the screen starts with the
        // same files.
        if (Pellorin)
            Pellorin->LastSaveToFile = name;
        delete SaveToConfig;
        SaveToConfig = workingTable(name);
    } else {
        if (Pellorin)
            Pellorin->LastLoadFromFile = name;
        delete LoadFromConfig;
        LoadFromConfig = workingTable(name);
    }
}

bool TFormCfgFiles::event(QEvent *e)
{
    // Any event that is not a SystemMessage goes straight to QWidget.
    auto *m = dynamic_cast<SystemMessage *>(e);
    if (!m)
        return QWidget::event(e);
    switch (m->id()) {
    case SystemEvent::ShowConfigItem:
        // Only the first 32 characters of the text are used as the screen name.
        ShowItemScreen(m->text.left(32));
        return true;
    case SystemEvent::SaveFile:
        save(false);
        return true;
    case SystemEvent::SaveFileAs:
        save(true);
        return true;
    case SystemEvent::ItemChanged: {
        // lParam carries the list number and wParam the item index within that list.
        const int list = static_cast<int>(m->lParam);
        if (list == StandardList || list == AdvancedList) {
            // the node the user chose last in that list
            const auto found = m_lists[list]->findItems(m_lastSelectedText, Qt::MatchExactly);
            if (!found.isEmpty())
                m_lists[list]->setCurrentItem(found.first());
            markNode(list, static_cast<int>(m->wParam));
        }
        return true;
    }
    case SystemEvent::RestoreStandardMark:
        // These restore events are the ones showEvent posted for an existing tracker's marks.
        markNode(StandardList, static_cast<int>(m->wParam));
        return true;
    case SystemEvent::RestoreAdvancedMark:
        markNode(AdvancedList, static_cast<int>(m->wParam));
        return true;
    default:
        break;
    }
    return QWidget::event(e);
}

bool TFormCfgFiles::eventFilter(QObject *watched, QEvent *e)
{
    // Only the two lists are handled. Events for any other watched object fall through to QWidget.
    for (int l = 0; l < 2; ++l) {
        if (watched != m_lists[l])
            continue;
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Return or Enter acts like a click on the current node and is consumed, so the
                // tree does not handle the key too.
                chooseItem(m_lists[l]->currentItem());
                return true;
            }
        } else if (e->type() == QEvent::FocusOut && m_remembered[l]) {
            // On focus loss, the highlight goes back to the node last chosen in that list. The
            // focus event itself is not consumed.
            m_lists[l]->setCurrentItem(m_remembered[l]);
        }
    }
    return QWidget::eventFilter(watched, e);
}
