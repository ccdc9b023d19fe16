// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/TFormSignatureAnalysis.h"

#include "foundation/Globals.h"
#include "foundation/TqnPellorin.h"
#include "foundation/widgets/ScreenRegistry.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString kHelpFile = QStringLiteral("PLXPHelp.hlp");
/// The help topic of the analysis program (an HTML page of the help folder).
const QString kHelpTopic = QStringLiteral("200.html");
} // namespace

TFormSignatureAnalysis::TFormSignatureAnalysis(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormSignatureAnalysis"));
    setWindowTitle(QStringLiteral("Analysis"));
    if (!Pellorin) {
        Pellorin = new TqnPellorin;
        m_ownsContext = true;
    }
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(14);
    menuBar()->setFont(font);
    m_helpFile = Pellorin->HelpFolder + kHelpFile;

    QMenu *files = menuBar()->addMenu(QStringLiteral("&Files"));
    files->setObjectName(QStringLiteral("MenuFiles"));
    QAction *close = files->addAction(QStringLiteral("&Close"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    QToolBar *tools = addToolBar(QStringLiteral("Tools"));
    QAction *back = tools->addAction(QStringLiteral("Back"));
    back->setObjectName(QStringLiteral("Back"));
    back->setEnabled(false);
    QAction *print = tools->addAction(QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("Print"));
    print->setEnabled(false);
    QAction *help = tools->addAction(QStringLiteral("Help"));
    connect(help, &QAction::triggered, this, &TFormSignatureAnalysis::showHelp);

    auto *central = new QWidget(this);
    auto *layout = new QHBoxLayout(central);
    m_choices = new QTreeWidget(central);
    m_choices->setObjectName(QStringLiteral("Choices"));
    m_choices->setHeaderLabel(QStringLiteral("Choices"));
    m_choices->setMaximumWidth(220);
    auto *signatures = new QTreeWidgetItem(m_choices, {QStringLiteral("Signatures")});
    auto *process = new QTreeWidgetItem(signatures, {QStringLiteral("Process")});
    auto *valve = new QTreeWidgetItem(signatures, {QStringLiteral("Valve")});
    auto *standard = new QTreeWidgetItem(valve, {QStringLiteral("Standard")});
    auto *friction = new QTreeWidgetItem(valve, {QStringLiteral("Friction")});
    auto *logs = new QTreeWidgetItem(m_choices, {QStringLiteral("Logs")});
    m_nodes = {signatures, process, valve, standard, friction, logs};
    m_choices->expandAll();
    connect(m_choices, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { chooseNode(int(m_nodes.indexOf(item))); });
    layout->addWidget(m_choices);
    m_browserPanel = new QWidget(central);
    m_browserPanel->setObjectName(QStringLiteral("GraphArea"));
    m_browserPanel->setToolTip(QStringLiteral("Click the desired signature type to begin the analysis."));
    auto *panelLayout = new QVBoxLayout(m_browserPanel);
    auto *hint = new QLabel(QStringLiteral("Click the desired signature type to begin the analysis."), m_browserPanel);
    hint->setAlignment(Qt::AlignCenter);
    panelLayout->addWidget(hint);
    layout->addWidget(m_browserPanel, 1);
    setCentralWidget(central);
    resize(900, 640);
}

TFormSignatureAnalysis::~TFormSignatureAnalysis()
{
    delete m_selection.data();
    if (m_ownsContext) {
        delete Pellorin;
        Pellorin = nullptr;
    }
}

void TFormSignatureAnalysis::chooseNode(int n)
{
    switch (n) {
    case 1:
    case 3:
    case 4:
        showSelection(QStringLiteral("FormValveBaselineWiz"));
        break;
    case 5:
        showSelection(QStringLiteral("FormLogBrowser"));
        break;
    default:
        break;
    }
}

void TFormSignatureAnalysis::showSelection(const QString &name)
{
    delete m_selection.data();
    m_selectionName = name;
    QWidget *w = ScreenRegistry::instance().create(name, m_browserPanel);
    if (!w) {
        auto *label = new QLabel(ScreenRegistry::unknownScreenMessage(name), m_browserPanel);
        label->setObjectName(QStringLiteral("UnknownScreen"));
        label->setAlignment(Qt::AlignCenter);
        w = label;
    }
    m_selection = w;
    m_browserPanel->layout()->addWidget(w);
    w->show();
}

void TFormSignatureAnalysis::showHelp()
{
    const QString topic = Pellorin ? Pellorin->HelpFolder + kHelpTopic : QString();
    if (topic.isEmpty() || !QFileInfo::exists(topic) || !QDesktopServices::openUrl(QUrl::fromLocalFile(topic)))
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("The help topics cannot be shown. They belong in \"%1\".")
                                     .arg(Pellorin ? Pellorin->HelpFolder : QString()));
}
