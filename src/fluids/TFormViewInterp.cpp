// SPDX-License-Identifier: GPL-2.0-or-later
#include "fluids/TFormViewInterp.h"

#include "foundation/Globals.h"
#include "foundation/TextFile.h"
#include "foundation/TqnPellorin.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QString full(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }
} // namespace

TFormViewInterp::TFormViewInterp(const TqnAGA8::ZTable &table, QWidget *parent) : QDialog(parent), m_table(table)
{
    setObjectName(QStringLiteral("FormViewInterp"));
    setWindowTitle(QStringLiteral("Z Factor Interpolation Array"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Interpolation array calculated from given gas component percentages."), this));
    m_grid = new QTableWidget(TqnAGA8::kTableRows, TqnAGA8::kTableColumns, this);
    m_grid->setObjectName(QStringLiteral("ZGrid"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList columns, rows;
    for (int c = 0; c < TqnAGA8::kTableColumns; ++c)
        columns << QStringLiteral("%1 psi").arg(TqnAGA8::tablePressurePsi(c));
    for (int r = 0; r < TqnAGA8::kTableRows; ++r)
        rows << QStringLiteral("%1 °F").arg(TqnAGA8::tableTemperatureF(r));
    m_grid->setHorizontalHeaderLabels(columns);
    m_grid->setVerticalHeaderLabels(rows);
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    for (int r = 0; r < TqnAGA8::kTableRows; ++r) {
        for (int c = 0; c < TqnAGA8::kTableColumns; ++c) {
            auto *item = new QTableWidgetItem(locale.toString(m_table[r][c], 'g', QLocale::FloatingPointShortest));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
    m_grid->resizeColumnsToContents();
    layout->addWidget(m_grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_export = new QPushButton(QStringLiteral("Export CSV..."), this);
    m_export->setObjectName(QStringLiteral("ExportButton"));
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(m_export);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    resize(1100, 600);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_export, &QPushButton::clicked, this, &TFormViewInterp::exportClicked);
}

QStringList TFormViewInterp::csvLines(const TqnAGA8::ZTable &table)
{
    QStringList lines;
    QStringList head{QStringLiteral("degF \\ psi")};
    for (int c = 0; c < TqnAGA8::kTableColumns; ++c)
        head << full(c == 0 ? TqnAGA8::kFirstColumnPsi : TqnAGA8::tablePressurePsi(c));
    lines << head.join(u',');
    for (int r = 0; r < TqnAGA8::kTableRows; ++r) {
        QStringList cells{full(TqnAGA8::tableTemperatureF(r))};
        for (double z : table[r])
            cells << full(z);
        lines << cells.join(u',');
    }
    return lines;
}

bool TFormViewInterp::exportCsv(const QString &path, const TqnAGA8::ZTable &table, QString *error)
{
    return TextFile::writeLines(path, csvLines(table), error);
}

void TFormViewInterp::exportClicked()
{
    const QString folder = Pellorin ? Pellorin->UserFolder : QString();
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export Z table"), folder + QStringLiteral("Z table.csv"),
                                                      QStringLiteral("CSV file (*.csv);;Any file (*.*)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!exportCsv(path, m_table, &error))
        QMessageBox::warning(this, windowTitle(), error);
}
