#pragma once
// Units and list numbering shared by the RTF and DOCX readers and writers. Documents
// measure in pixels at 96 per inch; both file formats in twips (1/1440 inch).

#include <QTextListFormat>
#include <QtGlobal>
#include <cmath>

namespace RichTextUnits {
constexpr double TwipsPerPixel = 15.0;
// EMU (1/914400 inch) per pixel: DOCX drawings.
constexpr double EmuPerPixel = 9525.0;
// Lengths beyond this many pixels only make layout slow (the rich-text stream refuses
// larger numbers).
constexpr double MaxPixels = 50000.0;
constexpr double MaxFontPoints = 1000.0;

// Min <= V <= Max, for the integers files give.
inline qint64 Clamp(qint64 Min, qint64 V, qint64 Max) { return V < Min ? Min : V > Max ? Max : V; }

inline double TwipsToPixels(qint64 Twips) { return qBound(-MaxPixels, double(Twips) / TwipsPerPixel, MaxPixels); }
inline qint64 PixelsToTwips(double Pixels)
{
    return std::isfinite(Pixels) ? qint64(std::llround(qBound(-MaxPixels, Pixels, MaxPixels) * TwipsPerPixel)) : 0;
}
inline double HalfPointsToPoints(qint64 HalfPoints) { return qBound(1.0, double(HalfPoints) / 2.0, MaxFontPoints); }
inline qint64 PointsToHalfPoints(double Points)
{
    return std::isfinite(Points) ? qint64(std::llround(qBound(0.5, Points, MaxFontPoints) * 2)) : 24;
}

// The numbering kinds of lists, as the editor makes them.
inline bool IsNumbered(QTextListFormat::Style Style)
{
    return Style == QTextListFormat::ListDecimal || Style == QTextListFormat::ListLowerAlpha ||
           Style == QTextListFormat::ListUpperAlpha || Style == QTextListFormat::ListLowerRoman ||
           Style == QTextListFormat::ListUpperRoman;
}
} // namespace RichTextUnits
