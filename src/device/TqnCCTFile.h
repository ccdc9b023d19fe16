// SPDX-License-Identifier: GPL-2.0-or-later
// Import of older configuration files (".cct"): a 62-byte header that is not used, then a
// 2048-byte little-endian image of registers 0 to 1023 (register n at image offset 2 x n).
//
// The import takes the standard template of the image's model and firmware version as the rows
// of the result and fills every row's value from the image:
//   I  16-bit signed; a writable value outside its range becomes the range's low value
//   W  16-bit unsigned; the same range rule
//   P  16-bit unsigned; the same range rule, then a writable register numbered 200 or more
//      holding an odd value is increased by 1 (when that stays within its range)
//   F  IEEE single, written in general format (7 significant digits)
//   S  16 bytes when the type code contains "16", else 32; characters outside 32..126 become
//      blanks, leading and trailing blanks are trimmed
// Rows whose value would lie beyond the image keep the template's value.
//
// Model text at image offset 1408 (register 704), version text at 1200 (register 600). The
// model "Nemorak" is read as "Nemorak NTJ"; a version that reads as a number above 5 as "01.02".
#pragma once

#include <QByteArray>
#include <QString>

class TqnDeviceCfg;

class TqnCCTFile
{
public:
    static constexpr int kHeaderSize = 62;
    static constexpr int kImageSize = 2048;
    static constexpr int kModelOffset = 1408;
    static constexpr int kVersionOffset = 1200;

    QByteArray Header;
    /// Always kImageSize bytes; the part a short file does not reach stays zero.
    QByteArray Image;
    QString Model;
    QString Version;
    QString Tag;

    TqnCCTFile();

    /// Reads a file. False (reason in lastError()) when it cannot be opened; a short file is
    /// accepted and leaves the rest of the image zero.
    bool ReadFile(const QString &path);
    /// Takes the bytes of a whole file (header and image).
    void SetBytes(const QByteArray &fileBytes);

    /// Derives Model and Version from the image (with the "Nemorak" and "above 5" rules) and
    /// writes them back into the image.
    void ReadIdentity();

    /// Loads the standard template of Model and Version into `cfg` (its TableFile is set to the
    /// template) and fills every row from the image; sets Tag from register 616 of the result and
    /// `cfg`'s tag. Returns the number of rows; 0 (reason in lastError()) when the template is
    /// missing or does not load, in which case nothing else is done.
    int ImportInto(TqnDeviceCfg &cfg);

    /// The whole import: ReadFile, ReadIdentity, ImportInto, then the tag's folder below
    /// `userFolder` (created when absent) and `cfg.TableFile` := userFolder + tag + separator +
    /// model + " " + version + ".kct"; the context's FileExtension becomes ".kct". The tag is
    /// made safe as one folder name first. Nothing is written but the folder. An empty
    /// `userFolder` means the context's UserFolder. False with lastError() on any failure.
    bool Open(const QString &path, TqnDeviceCfg &cfg, const QString &userFolder = {});

    /// The text value of `bytes` image bytes at an image offset, cleaned and trimmed.
    QString TextAt(int offset, int bytes) const;

    const QString &lastError() const { return m_lastError; }

private:
    void writeText(int offset, const QString &text);

    QString m_lastError;
};
