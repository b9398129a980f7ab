/*
 * Holds the WordprocessingML namespace and relationship-type URIs as constants and converts list
 * styles to and from WordprocessingML number-format names. The two conversions are not exact
 * inverses: several list styles share one name on the way out, and unknown names become a disc on
 * the way back.
 */
#pragma once
// Namespaces, relationship types and number formats of WordprocessingML.

#include <QTextListFormat>

namespace DocxNames {
constexpr const char *WordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char *RelationshipNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char *RelationshipsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char *DrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr const char *MainDrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr const char *PictureNs = "http://schemas.openxmlformats.org/drawingml/2006/picture";
constexpr const char *OfficeDocumentType =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr const char *StylesType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr const char *NumberingType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering";
constexpr const char *HyperlinkType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
constexpr const char *ImageType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// The five numbered styles keep their own names. Every other style, disc, circle and square alike,
// is written as bullet.
inline const char *NumberFormatName(QTextListFormat::Style Style)
{
    switch (Style) {
    case QTextListFormat::ListDecimal: return "decimal";
    case QTextListFormat::ListLowerAlpha: return "lowerLetter";
    case QTextListFormat::ListUpperAlpha: return "upperLetter";
    case QTextListFormat::ListLowerRoman: return "lowerRoman";
    case QTextListFormat::ListUpperRoman: return "upperRoman";
    default: return "bullet";
    }
}

// Names are compared exactly, case included. decimalZero reads as plain decimal, and any name not
// listed here, bullet and none among them, comes back as ListDisc; a list written as ListSquare
// therefore reads back as ListDisc.
inline QTextListFormat::Style StyleOfNumberFormat(QStringView Name)
{
    if (Name == u"decimal" || Name == u"decimalZero") return QTextListFormat::ListDecimal;
    if (Name == u"lowerLetter") return QTextListFormat::ListLowerAlpha;
    if (Name == u"upperLetter") return QTextListFormat::ListUpperAlpha;
    if (Name == u"lowerRoman") return QTextListFormat::ListLowerRoman;
    if (Name == u"upperRoman") return QTextListFormat::ListUpperRoman;
    return QTextListFormat::ListDisc;
}
} // namespace DocxNames
