#pragma once
// One input of the RTF and DOCX readers' fuzz targets, shared with the tests that
// replay their seed corpora.

#include "common/_VeltoraCommonUtils.h"

#include <QByteArray>

namespace RichTextFormatFuzzInput {
// Reads Data as Format (rffRTF or rffDOCX). A document read is laid out, written in
// the same format and read back; true then, false when the reader refused Data with
// ERichTextFormatError. Anything else escapes: a crash, another exception, or a
// written file the reader refuses (abort).
bool Feed(TRichFileFormat Format, const QByteArray &Data);
} // namespace RichTextFormatFuzzInput
