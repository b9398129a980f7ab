#pragma once
// The error every reader and writer of a rich-text file format raises, and the limits
// that keep a file from outside from taking unbounded memory or time.

#include "rtl/SysUtils.h"

#include <QtGlobal>

VELTORA_DECLARE_EXCEPTION(ERichTextFormatError, Exception)

namespace RichTextFormatLimits {
// Largest file any reader takes.
constexpr qsizetype MaxFileSize = 64 * 1024 * 1024;
// Groups nested inside each other (RTF) and elements nested inside each other (XML).
constexpr int MaxNestingDepth = 256;
// Groups in one RTF file.
constexpr qint64 MaxGroups = 4 * 1024 * 1024;
// Paragraphs of one document (as many as the rich-text stream takes).
constexpr qint64 MaxParagraphs = 1000000;
// Encoded bytes of one picture.
constexpr qsizetype MaxPictureBytes = 32 * 1024 * 1024;
// Entries of a DOCX archive, bytes one entry inflates to and all entries together.
constexpr qint64 MaxZipEntries = 10000;
constexpr qint64 MaxZipEntrySize = 128 * 1024 * 1024;
constexpr qint64 MaxZipTotalSize = 256 * 1024 * 1024;
} // namespace RichTextFormatLimits
