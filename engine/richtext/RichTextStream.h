#pragma once
// The rich-text stream: a whole QTextDocument as bytes, so that a rich text can
// live in a string property (as Base64) and the editor loads exactly what it saved.
//
// Layout, version 1. Integers are big-endian; a string is a uint32 count of UTF-16
// code units followed by the units (big-endian); a double is IEEE 754 binary64.
//
//   magic      4 bytes "VLRT"
//   version    uint16 (1)
//   document   string  default font (QFont::toString)
//              double  indent width (of list levels)
//              format  root frame format: margins, padding, background
//   formats    uint32 count, then each format:
//                uint8 type (1 block, 2 character, 3 list, 5 frame)
//                uint32 property count, then each property:
//                  uint32 id (QTextFormat::Property, or one of RichTextProperty)
//                  uint8 kind, then the value:
//                    1 bool     uint8 0 or 1
//                    2 int      int32
//                    3 double   double (finite)
//                    4 string   string
//                    5 strings  uint32 count, then strings (font families)
//                    6 colour   uint8 valid, then uint16 red, green, blue, alpha
//                    7 brush    uint8 Qt::BrushStyle (no brush, solid or a hatch), colour
//                    8 length   uint8 QTextLength::Type, double
//                    9 tabs     uint32 count, then each: double position,
//                               uint8 QTextOption::TabType, uint16 delimiter
//   pictures   uint32 count, then each: uint32 size and that many bytes of PNG.
//              Image formats name picture n as "picture:n"; no other picture
//              name, and no background picture, is valid.
//   lists      uint32 count, then each: uint32 index of a list format
//   blocks     uint32 count (at least 1), then each block (paragraph):
//                uint32 block format, uint32 character format of the block,
//                int32 list (-1 for none),
//                uint32 fragment count, then each: uint32 character format, string text
//              A text holds no paragraph break; U+FFFC stands for a picture.
//
// What the stream does not keep: tables and frames (their paragraphs are written in
// order, without them), property values of other types (gradients, textures), and
// pictures whose image the document cannot give. Writing never fails on a document;
// reading refuses anything else with ERichTextStreamError and bounds sizes, counts and
// pictures, so a stream from a file cannot take unbounded memory.

#include "rtl/SysUtils.h"

#include <QByteArray>

class QTextDocument;

VELTORA_DECLARE_EXCEPTION(ERichTextStreamError, Exception)

namespace RichTextStream {
// Limits of a stream read from outside.
constexpr qsizetype MaxStreamSize = 64 * 1024 * 1024;
constexpr int MaxPictures = 256;
constexpr int MaxPictureSide = 8192;
constexpr qint64 MaxPicturePixels = 32 * 1024 * 1024; // all pictures together

// Document's content as a stream.
QByteArray Save(const QTextDocument *Document);
// Replaces Document's content, pictures included, with the stream's. No bytes give
// an empty document. On ERichTextStreamError the document is left empty.
void Load(const QByteArray &Data, QTextDocument *Document);
// Whether Data begins like a stream of ours (magic and a version we read).
bool IsRichTextStream(const QByteArray &Data);
} // namespace RichTextStream
