// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagnostics/core/ExportWriter.h"

#include "diagnostics/core/TExportList.h"
#include "foundation/SafeSave.h"
#include "foundation/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <xlsxwriter.h>

#include <clocale>

#include <locale.h>
#include <string>

namespace {
// libxlsxwriter prints numbers with the C library's printf, which follows the process's
// numeric locale: under a decimal-comma locale the workbook would hold "12,5" and be corrupt.
// While this lives, this thread prints numbers in the C locale.
class CNumericLocale
{
public:
    CNumericLocale()
    {
#ifdef Q_OS_WIN
        m_previousMode = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
        const char *current = std::setlocale(LC_NUMERIC, nullptr);
        m_previous = current ? current : "C";
        std::setlocale(LC_NUMERIC, "C");
#else
        m_c = newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE));
        if (m_c)
            m_previous = uselocale(m_c);
#endif
    }
    ~CNumericLocale()
    {
#ifdef Q_OS_WIN
        std::setlocale(LC_NUMERIC, m_previous.c_str());
        _configthreadlocale(m_previousMode);
#else
        if (m_c) {
            uselocale(m_previous);
            freelocale(m_c);
        }
#endif
    }
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

private:
#ifdef Q_OS_WIN
    int m_previousMode = 0;
    std::string m_previous;
#else
    locale_t m_c = nullptr;
    locale_t m_previous = nullptr;
#endif
};
} // namespace

ExportWriter::Result ExportWriter::writeText(const TExportList &table, const QString &path, QString *error)
{
    if (table.RowCount() == 0) {
        if (error)
            *error = QStringLiteral("The table has no data lines; nothing was written.");
        return EmptyTable;
    }
    QStringList lines;
    lines.reserve(table.RowCount() + 1);
    lines.append(table.Columns.mid(0, table.ColumnCount).join(u'\t'));
    lines.append(table.Lines());
    return TextFile::writeLines(path, lines, error) ? Written : Failed;
}

namespace {
// A cell that reads as a number ('.' decimal point) is stored as a number, the rest as text.
bool writeCell(lxw_worksheet *sheet, int row, int column, const QString &cell)
{
    bool number = false;
    const double value = QLocale::c().toDouble(cell, &number);
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(column);
    const lxw_error e = number ? worksheet_write_number(sheet, r, c, value, nullptr)
                               : worksheet_write_string(sheet, r, c, cell.toUtf8().constData(), nullptr);
    return e == LXW_NO_ERROR;
}
} // namespace

ExportWriter::Result ExportWriter::writeXlsx(const TExportList &source, const QString &path, const QString &title,
                                             QString *error, const QList<QStringList> &extraRows,
                                             const QString &extraSheet)
{
    if (source.RowCount() == 0) {
        if (error)
            *error = QStringLiteral("The table has no data lines; nothing was written.");
        return EmptyTable;
    }
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return Failed;
    };

    // libxlsxwriter writes by name: it writes the temporary file of the save rule, which then
    // replaces the target with the old file's permissions (the umask's for a new one).
    SafeSave save(path);
    if (!save.begin())
        return fail(save.error());
    const QByteArray partName = QFile::encodeName(save.temporaryPath());

    const CNumericLocale numbersWithADot;
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(partName.constData(), &options);
    if (!workbook)
        return fail(QStringLiteral("Cannot create the workbook %1.").arg(path));
    const QByteArray titleBytes = title.toUtf8();
    lxw_doc_properties properties = {};
    properties.title = const_cast<char *>(titleBytes.constData());
    workbook_set_properties(workbook, &properties);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);

    TExportList table = source;
    bool ok = sheet != nullptr;
    for (int c = 0; ok && c < table.ColumnCount; ++c)
        ok = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), table.Columns.at(c).toUtf8().constData(),
                                    nullptr) == LXW_NO_ERROR;
    // A line whose cell count differs from the header's stays an empty row (the table's row
    // selection would otherwise repeat the previous line's cells).
    for (int r = 0; ok && r < table.RowCount(); ++r) {
        if (!table.setRowIndex(r))
            continue;
        for (int c = 0; ok && c < table.ColumnCount && c < table.Row.size(); ++c) {
            ok = writeCell(sheet, r + 1, c, table.Row.at(c));
        }
    }
    if (ok && !extraRows.isEmpty()) {
        const QByteArray sheetName = extraSheet.toUtf8();
        lxw_worksheet *extra = workbook_add_worksheet(workbook, sheetName.isEmpty() ? nullptr : sheetName.constData());
        ok = extra != nullptr;
        for (int r = 0; ok && r < extraRows.size(); ++r)
            for (int c = 0; ok && c < extraRows[r].size(); ++c)
                ok = writeCell(extra, r, c, extraRows[r][c]);
    }
    const lxw_error closed = workbook_close(workbook);
    if (!ok || closed != LXW_NO_ERROR) {
        save.cancel();
        return fail(QStringLiteral("Cannot write the workbook %1: %2")
                        .arg(path, QString::fromUtf8(lxw_strerror(closed != LXW_NO_ERROR ? closed : LXW_ERROR_MEMORY_MALLOC_FAILED))));
    }
    if (!save.commit())
        return fail(save.error());
    return Written;
}
