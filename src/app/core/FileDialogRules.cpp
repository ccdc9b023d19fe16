// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/FileDialogRules.h"

namespace FileDialogRules {

QString newFilter()
{
    return QStringLiteral("Configuration templates|*.stf|Fluid table templates|*.ftf");
}

QString openFilter()
{
    return QStringLiteral(
        "Configuration table|*.kct|Fluid data table|*.fdt|Older configuration files|*.cct");
}

QString saveAsFilter()
{
    return QStringLiteral("Kembri Configuration Table (.kct)|*.kct|Fluid Definition Table (.fdt)|*.fdt|"
                          "Performance Test (.ana)|*.ana|Log File (.lgr)|*.lgr|Event Log(.evt)|*.evt|"
                          "Any File (*.*)|*.*");
}

QString fluidTableFilter() { return QStringLiteral("Fluid Table (*.fdt)|*.fdt"); }

QStringList toNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &caption = parts[i];
        const QString &pattern = parts[i + 1];
        if (caption.endsWith(u'(' + pattern + u')'))
            out << caption;
        else
            out << caption + QStringLiteral(" (") + pattern + u')';
    }
    return out;
}

static QString extensionOf(const QString &path)
{
    // the part of the file name from its last "." on; none when the name has no "."
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString file = path.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot < 0 ? QString() : file.mid(dot);
}

QString newExtension(const QString &path) { return extensionOf(path); }
QString openExtension(const QString &path) { return extensionOf(path).toLower(); }

QString saveAsDefaultSuffix(int filterIndex)
{
    static const char *const suffixes[] = {"kct", "fdt", "ana", "lgr", "evt", "*"};
    if (filterIndex < 1 || filterIndex > 6)
        return QStringLiteral("kct");
    return QString::fromLatin1(suffixes[filterIndex - 1]);
}

QString saveAsFileExtension(int filterIndex) { return u'.' + saveAsDefaultSuffix(filterIndex); }

QString fluidTableNameFromTemplate(const QString &templatePath, const QString &userFolder)
{
    const qsizetype slash = std::max(templatePath.lastIndexOf(u'/'), templatePath.lastIndexOf(u'\\'));
    QString file = templatePath.mid(slash + 1).toLower();
    const qsizetype ftf = file.indexOf(QStringLiteral(".ftf"));
    if (ftf >= 0)
        file.truncate(ftf);
    return userFolder + file + QStringLiteral(".fdt");
}

} // namespace FileDialogRules
