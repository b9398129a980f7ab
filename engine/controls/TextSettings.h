/*
 * Declares the font and text-settings objects that controls own, copy with Assign and observe
 * through their Changed signals.
 */
#pragma once
// The look of a text: its font, colour, alignment, wrapping and trimming.

#include "controls/FmxTypes.h"
#include "rtl/Classes.h"

#include <QFont>

class TFont : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(QString Family READ Family WRITE SetFamily)
    Q_PROPERTY(float Size READ Size WRITE SetSize)
    Q_PROPERTY(TFontStyles Style READ Style WRITE SetStyle)
public:
    // The parent given here becomes the QObject parent; TTextSettings passes itself, so it owns
    // its font.
    explicit TFont(QObject *parent = nullptr) : TPersistent(parent) {}
    // Copies family, size and style from another TFont and emits Changed once.
    void Assign(const TPersistent *Source) override;

    QString Family() const { return FFamily; }
    void SetFamily(const QString &v);
    // In device-independent pixels.
    float Size() const { return FSize; }
    void SetSize(float v);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles v);

    // Builds a QFont for painting and measuring from the family, the rounded pixel size and the
    // style flags.
    QFont ToQFont() const;

Q_SIGNALS:
    void Changed();

private:
    // The default family.
    QString FFamily = QStringLiteral("Helvetica");
    // With ToQFont this default gives a 12-pixel font.
    float FSize = 12;
    TFontStyles FStyle;
};

class TTextSettings : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(TFont *Font READ Font WRITE SetFont)
    Q_PROPERTY(TAlphaColor FontColor READ FontColor WRITE SetFontColor)
    Q_PROPERTY(TTextAlign HorzAlign READ HorzAlign WRITE SetHorzAlign)
    Q_PROPERTY(TTextTrimming Trimming READ Trimming WRITE SetTrimming)
    Q_PROPERTY(TTextAlign VertAlign READ VertAlign WRITE SetVertAlign)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
public:
    explicit TTextSettings(QObject *parent = nullptr);
    void Assign(const TPersistent *Source) override;

    TFont *Font() const { return FFont; }
    // Copies into the owned font instead of replacing the pointer, so the connection made in the
    // constructor stays valid.
    void SetFont(TFont *v) { FFont->Assign(v); }
    TAlphaColor FontColor() const { return FFontColor; }
    void SetFontColor(TAlphaColor v);
    TTextAlign HorzAlign() const { return FHorzAlign; }
    void SetHorzAlign(TTextAlign v);
    TTextAlign VertAlign() const { return FVertAlign; }
    void SetVertAlign(TTextAlign v);
    TTextTrimming Trimming() const { return FTrimming; }
    void SetTrimming(TTextTrimming v);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v);

    // Qt alignment and wrap flags for QPainter::drawText.
    int TextFlags() const;

Q_SIGNALS:
    void Changed();

private:
    // Created in the constructor with the settings as parent; never null.
    TFont *FFont;
    TAlphaColor FFontColor = TAlphaColors::Black;
    // Horizontal alignment defaults to Leading here. TText changes both alignments to Center and
    // turns on word wrap for its own settings.
    TTextAlign FHorzAlign = TTextAlign::Leading, FVertAlign = TTextAlign::Center;
    TTextTrimming FTrimming = TTextTrimming::None;
    // Off by default, so TextFlags adds no wrap flag unless it is set.
    bool FWordWrap = false;
};
