// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/core/AnalysisSeries.h"

#include <algorithm>
#include <cmath>

namespace {
// Order of x; a value that is not a number (a damaged point) goes after all numbers, so the
// order stays a strict weak ordering.
bool before(const QPointF &a, const QPointF &b)
{
    const bool aNan = std::isnan(a.x());
    const bool bNan = std::isnan(b.x());
    if (aNan || bNan)
        return !aNan && bNan;
    return a.x() < b.x();
}
} // namespace

void AnalysisSeries::add(double x, double y, bool marker)
{
    const QPointF point(x, y);
    if (!m_points.isEmpty() && before(point, m_points.constLast()))
        m_sorted = false;
    m_points.append(point);
    if (marker)
        m_markers.append(point);
}

const QList<QPointF> &AnalysisSeries::points() const
{
    if (!m_sorted) {
        std::stable_sort(m_points.begin(), m_points.end(), before);
        m_sorted = true;
    }
    return m_points;
}

void AnalysisSeries::reserve(int count, bool markers)
{
    QList<QPointF> &list = markers ? m_markers : m_points;
    list.reserve(list.size() + count);
}

void AnalysisSeries::clear()
{
    m_points.clear();
    m_markers.clear();
    m_sorted = true;
}
