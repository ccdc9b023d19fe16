// SPDX-License-Identifier: GPL-2.0-or-later
// "Characterization" of "Nemorak 3": on the page "Status" whether the characterization is on
// ("SOFTCAM_ENB"), on the page "Customize" its 21-point curve ("CURVEx0" ... "CURVEx20" input,
// "CURVEy0" ... "CURVEy20" output, each -10 ... 110), each page with its own commands. The curve
// is edited in its point boxes or by dragging its points on the chart; the "Options" menu sets
// the linear curve ("&Default") and writes or reads the curve as a CSV file ("&Export...",
// "&Import...", see CharacterizationCurve); "Graph with rangeability" draws the
// equal-percentage curve of the rangeability R (30 ... 300); "Undo" brings back the points last
// applied (or shown first).
#pragma once

#include "editors/items/ItemScreen.h"

#include <QPointF>

#include <functional>

class CurveChart;
class QAction;
class QSpinBox;
class QTabWidget;

class TFormCfgChar : public ItemScreen
{
    Q_OBJECT
public:
    explicit TFormCfgChar(QWidget *parent = nullptr);

    /// How Export and Import ask for a file (parent, save, current file; empty: cancelled).
    /// Tests replace it; the default is the platform's file dialog.
    static std::function<QString(QWidget *, bool save, const QString &)> &fileChooser();

    QList<QPointF> curve() const;
    CurveChart *chart() const { return m_chart; }
    QTabWidget *pages() const { return m_pages; }
    QSpinBox *rangeability() const { return m_rangeability; }
    QAction *defaultAction() const { return m_default; }
    QAction *exportAction() const { return m_export; }
    QAction *importAction() const { return m_import; }

protected:
    void showEvent(QShowEvent *event) override;
    void showExtras() override;
    void writeGroup(ItemGroup *group, QStringList &failed) override;

private:
    void setCurve(const QList<QPointF> &points);
    void exportCurve();
    void importCurve();

    ItemGroup *m_curveGroup;
    QTabWidget *m_pages;
    CurveChart *m_chart;
    QSpinBox *m_rangeability;
    QAction *m_default;
    QAction *m_export;
    QAction *m_import;
    QList<QPointF> m_applied; ///< the points Undo brings back
    QString m_lastFile;
};
