// SPDX-License-Identifier: GPL-2.0-or-later
#include "editors/items/TFormLCDRegs.h"

#include "device/DeviceGlobals.h"
#include "device/TqnDeviceCfg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// The role under which a leaf keeps its register name. Group nodes never get it, so reading it
// back from one gives an empty string. choose takes that as nothing to choose, and leafOf never
// matches it for a non-empty name.
constexpr int kRegisterRole = Qt::UserRole;

// One leaf of the part tree. Every part of the path before the last "|" names a group node, and
// the last part names the leaf, which stands for the register named in `reg`.
struct Leaf
{
    const char16_t *path; ///< group nodes and the leaf, separated by "|"
    const char16_t *reg;
};

// Leaves with the same path prefix share their group nodes, because child reuses a node whose text
// matches. For example, "Flow Meter|Calculations|Cv" and "Flow Meter|Calculations|Fl" hang under
// one "Flow Meter" node and one "Calculations" node.
const Leaf kLeaves[] = {
    {u"Controller|Analog Input 2", u"eng_aux"},
    {u"Controller|Controlled variable setpoint (%)", u"eng_SP"},
    {u"Controller|Controlled variable setpoint (UOM)", u"units_SP"},
    {u"Controller|Controlled variable reading (%)", u"eng_PV"},
    {u"Controller|Controlled variable reading (UOM)", u"units_PV"},
    {u"Controller|Date & Time", u"real_time"},
    {u"Flow Meter|Calculations|Cv", u"cv"},
    {u"Flow Meter|Calculations|Fl", u"fl"},
    {u"Flow Meter|Calculations|Xt", u"xt"},
    {u"Flow Meter|Calculations|z", u"z"},
    {u"Flow Meter|Flow State", u"flow_state"},
    {u"Flow Meter|Gas flow rate", u"flow_w"},
    {u"Flow Meter|Liquid flow rate", u"flow_q"},
    {u"Flow Meter|Process Sensors|Pressure|Downstream reading (ISA)", u"P2_isa"},
    {u"Flow Meter|Process Sensors|Pressure|Upstream reading (ISA)", u"P1_isa"},
    {u"Flow Meter|Process Sensors|Pressure|Pressure drop", u"dP_isa"},
    {u"Flow Meter|Process Sensors|Temperature", u"eng_Tpro"},
    {u"Flow Totalizer|Total gas flow", u"FLW_TOTAL_W"},
    {u"Flow Totalizer|Total liquid flow", u"FLW_TOTAL_Q"},
    {u"Flow Totalizer|Up-time", u"FLW_TOT_TIME"},
    {u"Positioner|Closure Member Position (% open)", u"eng_posn"},
    {u"Positioner|Closure Member Setpoint (% open)", u"eng_posner"},
    {u"Positioner|Pneumatic output 1", u"Pbot_user"},
    {u"Positioner|Pneumatic output 2", u"Ptop_user"},
};

// Searches the children of `parent`, or the top level when `parent` is null, for column-0 text
// equal to `text`. When none matches it appends a new node, so it never returns null. The search
// is linear, and the first match wins.
QTreeWidgetItem *child(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &text)
{
    const int n = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem *c = parent ? parent->child(i) : tree->topLevelItem(i);
        if (c->text(0) == text)
            return c;
    }
    return parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(tree, {text});
}
} // namespace

TFormLCDRegs::TFormLCDRegs(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FormLCDRegs"_s);
    setWindowTitle(u"Part tree"_s);
    setModal(true);
    resize(420, 460);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(u" Nemorak Part Tree"_s, this);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);
    auto *text = new QLabel(u"Specify the register to view by selecting its description from the part tree."_s, this);
    text->setWordWrap(true);
    layout->addWidget(text);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(u"PartTree"_s);
    m_tree->setHeaderHidden(true);
    // Each path is walked one part at a time, starting from the top level. The last node reached
    // becomes the leaf and gets the register name. split always gives at least one part, so `node`
    // is set before it is used.
    for (const Leaf &leaf : kLeaves) {
        const QStringList path = QString::fromUtf16(leaf.path).split(u'|');
        QTreeWidgetItem *node = nullptr;
        for (const QString &part : path)
            node = child(m_tree, node, part);
        const QString reg = QString::fromUtf16(leaf.reg);
        node->setData(0, kRegisterRole, reg);
        // A leaf is disabled when there is no configuration in memory or the configuration lacks
        // its register. It stays visible but cannot be chosen.
        if (!ConfigInMemory || ConfigInMemory->FindRegister(reg) < 0)
            node->setDisabled(true);
    }
    m_tree->expandAll();
    layout->addWidget(m_tree, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(u"OK"_s);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(u"Cancel"_s);
    layout->addWidget(buttons);
    // OK passes the current item, which may be null, a group node or a disabled leaf. choose
    // ignores all three, so the dialog stays open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { choose(m_tree->currentItem()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) { choose(node); });
}

// An iterator visits every node depth-first and returns the first one whose stored name matches.
QTreeWidgetItem *TFormLCDRegs::leafOf(const QString &registerName) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, kRegisterRole).toString() == registerName)
            return *it;
    }
    return nullptr;
}

void TFormLCDRegs::choose(QTreeWidgetItem *node)
{
    const QString name = node ? node->data(0, kRegisterRole).toString() : QString();
    if (name.isEmpty() || !ConfigInMemory || node->isDisabled())
        return; // a group node: nothing to choose
    // The register is looked up again at the moment of choosing. If the configuration lacks it,
    // nothing is chosen and the dialog stays open.
    const int reg = ConfigInMemory->FindRegister(name);
    if (reg < 0)
        return;
    // The answer is the register's reference number as decimal text, not its index in the
    // configuration.
    m_address = QString::number(ConfigInMemory->ReferenceNumber(reg));
    m_description = ConfigInMemory->GetDescriptionOf(reg);
    accept();
}

// The dialog lives only for this call. On cancel, `address` and `description` are left as they
// were.
bool TFormLCDRegs::pick(QWidget *parent, QString &address, QString &description)
{
    TFormLCDRegs tree(parent);
    if (tree.exec() != QDialog::Accepted)
        return false;
    address = tree.address();
    description = tree.description();
    return true;
}
