// SPDX-License-Identifier: GPL-2.0-or-later
// The selection lists of the device information screen that a site may edit: text files in the
// program folder, one entry per line, read when the screen opens.
//
//  - "ValveModels.txt": valve body models;
//  - "TrimTypes.txt": trim designs;
//  - "PackStyles.txt": packing styles;
//  - "Actsizes.txt": actuator sizes, "<designation>=<effective area in square inches>" per line
//    (the file the signature analysis takes actuator areas from); the list shows the
//    designations.
//
// Blank lines and lines starting with ";" are skipped; an entry is the text before the first
// "=" (the whole line without one), without outer blanks; an entry listed twice is shown once.
// Every list ends with "Other" (added when the file lacks it, moved to the end when elsewhere).
#pragma once

#include <QString>
#include <QStringList>

class InstallationList
{
public:
    static const QString kValveModels;
    static const QString kTrimTypes;
    static const QString kPackStyles;
    static const QString kActuatorSizes;

    /// The entries of the list file `fileName` in `folder` (the program folder when empty),
    /// ending with "Other". A file that cannot be read gives "Other" alone and the reason in
    /// `error`.
    static QStringList load(const QString &fileName, QString *error = nullptr, const QString &folder = {});
    /// The entries of list file lines (see above), ending with "Other".
    static QStringList entries(const QStringList &lines);
};
