// SPDX-License-Identifier: GPL-2.0-or-later
#include "network/widgets/TFormNetwork.h"

#include "comms/LinkAddress.h"
#include "foundation/HelpTopics.h"
#include "foundation/widgets/HelpContext.h"

#include "comms/TqnModbusPort.h"
#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"
#include "foundation/Globals.h"
#include "foundation/SystemEvents.h"
#include "foundation/TqnPellorin.h"
#include "foundation/widgets/ScreenCloseCheck.h"
#include "foundation/widgets/TqnNotifyUser.h"
#include "network/NetworkGlobals.h"
#include "network/TFormKernal.h"
#include "network/TqnModem.h"
#include "network/TqnNetwork.h"
#include "network/widgets/MainWindowLink.h"
#include "network/widgets/TFormModemSelection.h"
#include "network/widgets/TFormPhoneNumber.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QSpinBox>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

const QString TFormNetwork::kAllPortsInUse = QStringLiteral("Sorry, all 16 \"COM\" ports are in use.");
const QString TFormNetwork::kDoubleClickHint = QStringLiteral("Double click to change value.");
const QString TFormNetwork::kInstalled = QStringLiteral("Installation successful!  You may now connect to the system.");
const QString TFormNetwork::kInstallFailed =
    QStringLiteral("Installation failed!  The system was not found; please check the address and port settings.");

namespace {
const QString kSearchCompleteHint = QStringLiteral("Search complete.  Click X to close ->");
const QString kSearchStoppedHint = QStringLiteral("Search stopped.  Click X to close ->");
constexpr int kLineRole = Qt::UserRole;
const QString kNewPort = QStringLiteral("COM?:");

/// The texts from the top down to the item, each with its place among the siblings of the same
/// text, so that two devices both called "Tag: Unknown" are told apart.
QString pathOf(const QTreeWidgetItem *item)
{
    QStringList parts;
    for (; item; item = item->parent()) {
        const QTreeWidgetItem *parent = item->parent();
        const int count = parent ? parent->childCount() : item->treeWidget()->topLevelItemCount();
        int same = 0;
        for (int i = 0; i < count; ++i) {
            const QTreeWidgetItem *sibling = parent ? parent->child(i) : item->treeWidget()->topLevelItem(i);
            if (sibling == item)
                break;
            same += sibling->text(0) == item->text(0);
        }
        parts.prepend(item->text(0) + u'#' + QString::number(same));
    }
    return parts.join(u'\n');
}
} // namespace

TFormNetwork::TFormNetwork(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormNetwork"));
    HelpContext::set(this, HelpTopics::kNetwork);
    auto *layout = new QVBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("NetworkTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    layout->addWidget(m_tree, 1);

    m_searchPanel = new QWidget(this);
    m_searchPanel->setObjectName(QStringLiteral("SearchPanel"));
    auto *search = new QHBoxLayout(m_searchPanel);
    search->addWidget(new QLabel(QStringLiteral("First"), m_searchPanel));
    m_first = new QSpinBox(m_searchPanel);
    m_first->setObjectName(QStringLiteral("SearchFirst"));
    m_first->setRange(1, 247);
    m_first->setValue(1);
    search->addWidget(m_first);
    search->addWidget(new QLabel(QStringLiteral("Last"), m_searchPanel));
    m_last = new QSpinBox(m_searchPanel);
    m_last->setObjectName(QStringLiteral("SearchLast"));
    m_last->setRange(1, 247);
    m_last->setValue(32);
    search->addWidget(m_last);
    m_progress = new QProgressBar(m_searchPanel);
    m_progress->setObjectName(QStringLiteral("SearchProgress"));
    search->addWidget(m_progress, 1);
    m_start = new QPushButton(QStringLiteral("Start"), m_searchPanel);
    m_start->setObjectName(QStringLiteral("SearchStart"));
    m_stop = new QPushButton(QStringLiteral("Stop"), m_searchPanel);
    m_stop->setObjectName(QStringLiteral("SearchStop"));
    m_stop->setEnabled(false);
    m_hint = new QLabel(m_searchPanel);
    m_hint->setObjectName(QStringLiteral("SearchHint"));
    // as wide as its longest text in every state, so the buttons never move under the pointer
    m_hint->setFixedWidth(m_hint->fontMetrics().horizontalAdvance(kSearchStoppedHint) + 12);
    m_close = new QPushButton(QStringLiteral("X"), m_searchPanel);
    m_close->setObjectName(QStringLiteral("SearchClose"));
    search->addWidget(m_start);
    search->addWidget(m_stop);
    search->addWidget(m_hint);
    search->addWidget(m_close);
    layout->addWidget(m_searchPanel);
    m_searchPanel->hide();

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("MessageLabel"));
    layout->addWidget(m_message);

    // the first address never above the last: changing one moves the other
    connect(m_first, &QSpinBox::valueChanged, this, [this](int v) {
        if (v > m_last->value())
            m_last->setValue(v);
    });
    connect(m_last, &QSpinBox::valueChanged, this, [this](int v) {
        if (v < m_first->value())
            m_first->setValue(v);
    });
    connect(m_start, &QPushButton::clicked, this, &TFormNetwork::startSearch);
    connect(m_stop, &QPushButton::clicked, this, &TFormNetwork::stopSearch);
    connect(m_close, &QPushButton::clicked, this, &TFormNetwork::closeSearch);
    // A second click on the selected node starts editing once the double-click time has passed
    // without a double-click, so that a double-click opens the editor once and is not taken
    // by an editor the first of its clicks opened.
    m_clickEdit.setSingleShot(true);
    connect(&m_clickEdit, &QTimer::timeout, this, [this] {
        if (QTreeWidgetItem *item = itemOfLine(m_clickEditLine); item && item == m_tree->currentItem())
            startEdit(item);
    });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        m_clickEdit.stop();
        if (!item || (m_editing && m_editItem == item))
            return;
        const bool wasSelected = item == m_pressedCurrent;
        if (wasSelected || (item->parent() && TqnNetwork::opensOnDoubleClick(item->parent()->text(0))))
            startEdit(item);
    });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item && item == m_pressedCurrent && !(m_editing && m_editItem == item)) {
            m_clickEditLine = lineOf(item);
            m_clickEdit.start(QApplication::doubleClickInterval());
        }
        applySelectionRules();
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { applySelectionRules(); });
    connect(m_tree, &QTreeWidget::itemExpanded, this, &TFormNetwork::itemExpanded);
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this] { m_message->clear(); });
    // modem, phone number and dial wait nodes of a port, for a line reached through a modem
    auto *addModem = new QAction(QStringLiteral("Add modem settings"), m_tree);
    addModem->setObjectName(QStringLiteral("AddModemSettings"));
    m_tree->addAction(addModem);
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(addModem, &QAction::triggered, this, [this] {
        QTreeWidgetItem *item = m_tree->currentItem();
        if (!Network || !item || item->parent() || lineOf(item) < 0)
            return;
        const int line = lineOf(item);
        if (Network->AddModemNodes(line))
            rebuild(line);
        else
            notify(Network->lastError());
    });

    if (Network) {
        Network->setNoticeTarget([this](const QString &message, bool log) {
            TqnNotifyUser::Create(message, log, m_message);
        });
    }
}

TFormNetwork::~TFormNetwork()
{
    if (Network)
        Network->setNoticeTarget({});
}

int TFormNetwork::lineOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kLineRole).toInt() : -1;
}

QTreeWidgetItem *TFormNetwork::itemOfLine(int line) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (lineOf(*it) == line)
            return *it;
    }
    return nullptr;
}

void TFormNetwork::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!Network)
        return;
    Network->NetworkFile = QStringLiteral("NetworkTree.net");
    Network->LoadNetwork();
    rebuild(Network->NetworkLines.isEmpty() ? -1 : 0);
    applySelectionRules();
    if (DeviceCfg && DeviceCfg->Identified && Kernal)
        Kernal->StartQueue();
}

void TFormNetwork::rebuild(int selectLine)
{
    if (!Network)
        return;
    cancelEdit();
    // keep what was expanded: by line while the tree keeps its size, else by the path of texts
    QSet<int> expandedLines;
    QSet<QString> expandedPaths;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->isExpanded()) {
            expandedLines.insert(lineOf(*it));
            expandedPaths.insert(pathOf(*it));
        }
    }
    const int oldCount = m_tree->property("lineCount").toInt();
    if (selectLine == -2)
        selectLine = lineOf(m_tree->currentItem());
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    QList<QTreeWidgetItem *> stack;
    const QStringList &lines = Network->NetworkLines;
    for (int i = 0; i < lines.size(); ++i) {
        const int depth = std::min(TqnNetwork::depthOf(lines.at(i)), static_cast<int>(stack.size()));
        stack.resize(depth);
        auto *item = depth == 0 ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(stack.last());
        item->setText(0, TqnNetwork::textOf(lines.at(i)));
        item->setData(0, kLineRole, i);
        if (depth == 1 && item->text(0).startsWith(QStringLiteral("Tag")))
            item->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
        stack.append(item);
    }
    // a port mapped to a TCP link says where it goes; its serial settings are shown greyed
    for (int p = 0; p < m_tree->topLevelItemCount(); ++p) {
        QTreeWidgetItem *port = m_tree->topLevelItem(p);
        const int number = TqnNetwork::PortNumberOf(port->text(0));
        if (number < 1 || number > TqnNetwork::kMaxPorts)
            continue;
        const LinkAddress address = LinkAddress::parse(TqnNetwork::DevicePathOf(number));
        port->setToolTip(0, address.isValid() ? address.toString() + QStringLiteral(" (") + address.kindText() + u')'
                                              : address.error());
        if (!address.isValid() || address.usesLineSettings())
            continue;
        const QString unused = QStringLiteral("Not used: %1 reaches its devices over %2 (%3)")
                                   .arg(port->text(0), address.kindText(), address.toString());
        for (QTreeWidgetItemIterator it(port); *it; ++it) {
            QTreeWidgetItem *node = *it;
            QTreeWidgetItem *label = node->parent();
            const auto isLineSetting = [](const QString &t) {
                return t.startsWith(QStringLiteral("Baud")) || t.startsWith(QStringLiteral("Parity"))
                       || t.startsWith(QStringLiteral("Stop bits"));
            };
            if (isLineSetting(node->text(0)) || (label && isLineSetting(label->text(0)))) {
                node->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
                node->setToolTip(0, unused);
            }
            if (node != port && !node->parent())
                break;
        }
    }
    // installed devices carry the installed image
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->text(0) == QStringLiteral("Installed: True") && (*it)->parent())
            (*it)->parent()->setIcon(0, style()->standardIcon(QStyle::SP_DialogApplyButton));
    }
    const bool sameSize = oldCount == lines.size();
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (sameSize ? expandedLines.contains(lineOf(*it)) : expandedPaths.contains(pathOf(*it)))
            (*it)->setExpanded(true);
    }
    m_tree->setProperty("lineCount", static_cast<int>(lines.size()));
    if (QTreeWidgetItem *sel = itemOfLine(selectLine)) {
        for (QTreeWidgetItem *p = sel->parent(); p; p = p->parent())
            p->setExpanded(true);
        m_tree->setCurrentItem(sel);
    } else {
        m_tree->setCurrentItem(nullptr);
    }
}

void TFormNetwork::applySelectionRules()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    const bool port = item && !item->parent();
    const bool device = item && item->text(0).contains(QStringLiteral("Tag"));
    bool notInstalled = false;
    if (device) {
        for (int i = 0; i < item->childCount(); ++i) {
            if (item->child(i)->text(0).startsWith(QStringLiteral("Installed")))
                notInstalled = item->child(i)->text(0).contains(QStringLiteral("False"));
        }
    }
    MainWindowLink::setActionEnabled(this, QStringLiteral("ActionNew"), true);
    MainWindowLink::setActionEnabled(this, QStringLiteral("ActionAdd"), port);
    MainWindowLink::setActionEnabled(this, QStringLiteral("ActionRemove"), port);
    MainWindowLink::setActionEnabled(this, QStringLiteral("ActionSearch"), port);
    MainWindowLink::setActionEnabled(this, QStringLiteral("ActionDelete"), device);
    MainWindowLink::setActionEnabled(this, QStringLiteral("ActionInstall"), device && notInstalled);
}

void TFormNetwork::notify(const QString &text) { TqnNotifyUser::Create(text, false, m_message); }

void TFormNetwork::closeEvent(QCloseEvent *e)
{
    if (m_searching) {
        // the search runs on this screen: it is asked to stop, and the screen stays until it has
        stopSearch();
        ScreenCloseCheck::refuse(e, this, QStringLiteral("A search is under way; it is being stopped.\n"
                                                         "Try again once it has ended."));
        return;
    }
    QWidget::closeEvent(e);
}

QString TFormNetwork::removePortQuestion() const
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!Network || !item || item->parent() || lineOf(item) < 0)
        return {};
    const qsizetype devices = Network->devicesOf(lineOf(item)).size();
    if (devices == 0)
        return {};
    return QStringLiteral("The port %1 still holds %2 device(s).  Remove the port and its devices?")
        .arg(item->text(0))
        .arg(devices);
}

bool TFormNetwork::event(QEvent *e)
{
    const int type = static_cast<int>(e->type());
    // a new command starts with a clear message line
    if (type >= SystemEvent::NewPort && type <= SystemEvent::InstallDevice && type != SystemEvent::VerifyDevice)
        m_message->clear();
    switch (type) {
    case SystemEvent::NewPort:
        newPort();
        return true;
    case SystemEvent::RemovePort:
        removePort();
        return true;
    case SystemEvent::AddDevice:
        addDevice();
        return true;
    case SystemEvent::DeleteDevice:
        deleteDevice();
        return true;
    case SystemEvent::SearchDevices:
        showSearch();
        return true;
    case SystemEvent::InstallDevice:
        install();
        return true;
    case SystemEvent::VerifyDevice:
        return true; // no effect on this screen
    default:
        return QWidget::event(e);
    }
}

bool TFormNetwork::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_tree && e->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(e);
        if (key->key() == Qt::Key_F2 && m_tree->currentItem()) {
            startEdit(m_tree->currentItem());
            return true;
        }
    }
    if (watched == m_tree->viewport() && e->type() == QEvent::MouseButtonPress)
        m_pressedCurrent = m_tree->currentItem();
    if (watched == m_editor && m_editor && (e->type() == QEvent::FocusOut || e->type() == QEvent::KeyPress)) {
        if (e->type() == QEvent::KeyPress) {
            // arrow keys move through the list (or the text) without committing
            switch (static_cast<QKeyEvent *>(e)->key()) {
            case Qt::Key_Escape:
                cancelEdit();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                commitEdit(editorText());
                m_tree->setFocus();
                return true;
            default:
                break;
            }
        } else {
            // leaving the editor commits; its own drop-down list taking the focus does not
            const auto *combo = qobject_cast<QComboBox *>(m_editor.data());
            const bool listOpen = combo && combo->view() && combo->view()->isVisible();
            if (static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason && !listOpen)
                commitEdit(editorText());
        }
    }
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------------
// Editing

void TFormNetwork::startEdit(QTreeWidgetItem *item)
{
    if (!item || !Network || m_searching)
        return;
    cancelEdit();
    using E = TqnNetwork::ValueEditor;
    const E kind = TqnNetwork::editorFor(item->parent() ? item->parent()->text(0) : QString(), !item->parent(),
                                         item->text(0));
    if (kind == E::None)
        return;
    if (kind == E::Phone) {
        editPhone(lineOf(item));
        return;
    }
    if (kind == E::Modem) {
        editModem(lineOf(item));
        return;
    }
    QWidget *editor = nullptr;
    if (kind == E::PortName || !TqnNetwork::choicesOf(kind).isEmpty()) {
        auto *combo = new QComboBox(m_tree->viewport());
        const QStringList choices = kind == E::PortName ? Network->freePortNames() : TqnNetwork::choicesOf(kind);
        combo->addItems(choices);
        const int current = static_cast<int>(choices.indexOf(item->text(0)));
        combo->setCurrentIndex(current >= 0 ? current : 0);
        editor = combo;
    } else {
        auto *edit = new QLineEdit(item->text(0), m_tree->viewport());
        if (kind != E::Group)
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        edit->selectAll();
        editor = edit;
    }
    editor->setObjectName(QStringLiteral("ValueEditor"));
    editor->installEventFilter(this);
    QRect r = m_tree->visualItemRect(item);
    r.setWidth(std::max(r.width(), 160));
    editor->setGeometry(r);
    m_editor = editor;
    m_editItem = item;
    m_editing = true;
    editor->show();
    editor->setFocus();
}

QString TFormNetwork::editorText() const
{
    if (auto *combo = qobject_cast<QComboBox *>(m_editor.data()))
        return combo->currentText();
    if (auto *edit = qobject_cast<QLineEdit *>(m_editor.data()))
        return edit->text();
    return {};
}

void TFormNetwork::cancelEdit()
{
    m_editing = false;
    if (m_editor) {
        QWidget *old = m_editor;
        m_editor = nullptr;
        old->removeEventFilter(this);
        old->hide();
        old->deleteLater();
    }
    if (m_editItem && m_editItem->text(0) == kNewPort && lineOf(m_editItem) < 0)
        delete m_editItem;
    m_editItem = nullptr;
}

void TFormNetwork::commitEdit(const QString &value)
{
    if (!m_editing || !m_editItem || !Network)
        return;
    m_editing = false;
    QTreeWidgetItem *item = m_editItem;
    const int line = lineOf(item);
    const bool newPort = line < 0;
    cancelEdit(); // frees the editor (and the transient "COM?:" node)
    if (newPort) {
        if (!value.isEmpty() && Network->AddPort(value))
            rebuild(Network->findPort(value));
        else
            rebuild();
    } else if (Network->SetValue(line, value)) {
        rebuild(line);
    } else {
        notify(Network->lastError());
    }
    applySelectionRules();
}

void TFormNetwork::editPhone(int line)
{
    auto *panel = new TFormPhoneNumber(this);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    connect(panel, &QDialog::accepted, this, [this, panel, line] {
        if (Network && Network->SetValue(line, panel->phoneNumber()))
            rebuild(line);
    });
    panel->open();
}

void TFormNetwork::editModem(int line)
{
    if (!Network || !Network->Modem)
        return;
    Network->Modem->LoadLibrary(Pellorin ? Pellorin->ModemsFolder : QString());
    auto *dialog = new TFormModemSelection(*Network->Modem, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, line] {
        TqnModem *modem = Network ? Network->Modem : nullptr;
        if (!modem)
            return;
        bool ok;
        if (dialog->noneChosen()) {
            modem->SelectNone();
            ok = Network->SetModem(line, modem->Manufacturer, -1, modem->Name, -1, modem->DetailFile);
        } else {
            const TqnModem::Entry *e = modem->find(dialog->manufacturer(), dialog->modemName());
            if (!e)
                return;
            if (!modem->Select(e->manufacturer, e->name, e->file))
                notify(QStringLiteral("The modem description %1 cannot be read.").arg(e->file));
            ok = Network->SetModem(line, e->manufacturer, dialog->manufacturerId(), e->name, dialog->modemId(), e->file);
        }
        if (ok)
            rebuild(line);
    });
    dialog->open();
}

void TFormNetwork::itemExpanded(QTreeWidgetItem *item)
{
    if (item && TqnNetwork::namesProperty(item->text(0)) && item->childCount() > 0) {
        m_tree->setCurrentItem(item->child(0));
        m_message->setText(kDoubleClickHint);
        m_message->show();
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

void TFormNetwork::newPort()
{
    if (!Network || m_searching) {
        QApplication::beep();
        return;
    }
    hideSearchPanel();
    if (Network->portLines().size() >= TqnNetwork::kMaxPorts) {
        notify(kAllPortsInUse);
        QApplication::beep();
        return;
    }
    cancelEdit();
    auto *item = new QTreeWidgetItem(m_tree);
    item->setText(0, kNewPort);
    item->setData(0, kLineRole, -1);
    m_tree->setCurrentItem(item);
    MainWindowLink::setActionEnabled(this, QStringLiteral("ActionRemove"), true);
    MainWindowLink::setActionEnabled(this, QStringLiteral("ActionAdd"), true);
    MainWindowLink::setActionEnabled(this, QStringLiteral("ActionSearch"), true);
    MainWindowLink::setActionEnabled(this, QStringLiteral("ActionDelete"), false);
    MainWindowLink::setActionEnabled(this, QStringLiteral("ActionInstall"), false);
    startEdit(item);
}

void TFormNetwork::removePort()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!Network || !item || !item->text(0).contains(QStringLiteral("COM")))
        return;
    if (lineOf(item) < 0) {
        cancelEdit();
    } else if (Network->RemovePort(lineOf(item))) {
        rebuild(-1);
    } else {
        notify(Network->lastError());
    }
    for (const char *name : {"ActionRemove", "ActionAdd", "ActionDelete", "ActionInstall", "ActionSearch"})
        MainWindowLink::setActionEnabled(this, QString::fromLatin1(name), false);
    MainWindowLink::setActionEnabled(this, QStringLiteral("ActionNew"), true);
}

void TFormNetwork::addDevice()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!Network || !item || item->parent() || lineOf(item) < 0)
        return;
    const int device = Network->AddDevice(lineOf(item));
    if (device < 0) {
        notify(Network->lastError());
        return;
    }
    rebuild(device);
    applySelectionRules();
}

void TFormNetwork::deleteDevice()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!Network || !item || !item->parent() || !item->text(0).contains(QStringLiteral("Tag")))
        return;
    const QString tag = item->text(0).mid(5);
    // the connected device's node: the connection ends first, in the window too
    if (DeviceCfg && DeviceCfg->Identified && tag == DeviceCfg->TagName)
        MainWindowLink::endConnection(this);
    const int line = lineOf(item);
    if (Network->DeleteDevice(line))
        rebuild(Network->parentOf(line) >= 0 ? Network->parentOf(line) : -1);
    else
        notify(Network->lastError());
    applySelectionRules();
}

void TFormNetwork::install()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!Network || !item || !item->parent() || !item->text(0).contains(QStringLiteral("Tag")))
        return;
    if (m_searching) {
        QApplication::beep();
        return;
    }
    m_message->setText(QStringLiteral("Verifying device..."));
    m_message->show();
    hideSearchPanel();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int line = lineOf(item);
    m_searching = true; // the identification lets messages run: the screen must stay
    const bool ok = Network->InstallDevice(line);
    m_searching = false;
    QApplication::restoreOverrideCursor();
    if (ok) {
        notify(kInstalled);
    } else if (const int twin = Network->installedTwin(); twin >= 0) {
        // the same valve is in the tree already: it is shown, nothing is added
        rebuild(twin);
        applySelectionRules();
        notify(QStringLiteral("This device is already in the tree as %1.").arg(TqnNetwork::textOf(Network->NetworkLines.at(twin))));
        return;
    } else if (!Network->definitionError().isEmpty()) {
        // the device answered: what is missing is its definition file
        notify(Network->definitionError());
        MainWindowLink::showError(this, Network->definitionError());
    } else {
        notify(Network->openError().isEmpty() ? kInstallFailed : Network->openError());
    }
    rebuild(line);
    applySelectionRules();
}

void TFormNetwork::showSearch()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item || item->parent() || lineOf(item) < 0) {
        QApplication::beep();
        return;
    }
    m_hint->clear();
    m_progress->setValue(0);
    m_searchPanel->show();
    m_tree->setEnabled(false);
}

void TFormNetwork::startSearch()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!Network || !item || item->parent())
        return;
    const QString portName = item->text(0);
    m_progress->setRange(0, std::max(1, m_last->value() - m_first->value()));
    m_progress->setValue(0);
    m_start->setEnabled(false);
    m_close->setEnabled(false);
    m_stop->setEnabled(true);
    m_hint->clear();
    m_stopRequested = false;
    m_searching = true;
    m_message->clear();
    const int first = m_first->value();
    const int last = m_last->value();
    int shownLines = static_cast<int>(Network->NetworkLines.size());
    const int found = Network->SearchRange(lineOf(item), first, last, [&](int address) {
        QCoreApplication::processEvents();
        if (static_cast<int>(Network->NetworkLines.size()) != shownLines) {
            shownLines = static_cast<int>(Network->NetworkLines.size());
            rebuild(Network->findPort(portName));
        }
        if (m_stopRequested)
            return false;
        m_message->setText(QStringLiteral("Searching address %1...").arg(address));
        m_message->show();
        m_progress->setValue(address - first);
        return true;
    });
    m_searching = false;
    rebuild(Network->findPort(portName));
    // Open the port out, so that the devices found are in sight.
    if (found > 0) {
        if (QTreeWidgetItem *port = m_tree->currentItem(); port && !port->parent())
            port->setExpanded(true);
    }
    if (found < 0 && !Network->openError().isEmpty()) {
        m_message->setText(Network->openError());
    } else {
        // Stop has already reset the progress
        if (!m_stopRequested)
            m_progress->setValue(m_progress->maximum());
        if (m_stopRequested)
            m_message->setText(QStringLiteral("Search stopped."));
        else if (found == 0)
            m_message->setText(QStringLiteral("No devices found between addresses %1 and %2.").arg(first).arg(last));
        else
            m_message->setText(QStringLiteral("Search complete."));
        m_hint->setText(m_stopRequested ? kSearchStoppedHint : kSearchCompleteHint);
    }
    m_stop->setEnabled(false);
    m_close->setEnabled(true);
    m_start->setEnabled(true);
    m_tree->setEnabled(!m_searchPanel->isVisible() || m_stopRequested);
}

void TFormNetwork::stopSearch()
{
    m_stopRequested = true;
    m_progress->setValue(0);
    m_start->setEnabled(true);
    m_tree->setEnabled(true);
    m_close->setEnabled(true);
}

void TFormNetwork::hideSearchPanel()
{
    // the tree is disabled only while the panel is open
    m_searchPanel->hide();
    m_tree->setEnabled(true);
}

void TFormNetwork::closeSearch()
{
    m_searchPanel->hide();
    m_tree->setEnabled(true);
    m_message->clear();
}
