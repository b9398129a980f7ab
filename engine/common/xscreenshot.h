#pragma once
// An image of everything visible on the screens, for picking colours from the desktop.

#include <QImage>
#include <QString>

class QIODevice;
class TBitmap;

// Replaces Bitmap's content with an image of the whole desktop, every screen at
// its desktop position, in physical pixels; the image's device pixel ratio is the
// primary screen's, so it paints at the desktop's logical size. The image is taken
// once the windows of ours that were hidden have left the screen (waiting for the
// window manager up to a second) and ours that show have put all they show on the
// screen again, what those uncovered included. EOSError when the display gives no
// image; Bitmap is then unchanged.
void TakeScreenshot(TBitmap *Bitmap);

// Encodes Image into Stream in the format a uniform type identifier names:
// "public.png", "public.jpeg", "public.tiff" or "com.microsoft.bmp". Quality 0-100
// for lossy formats, -1 for the default. EOSError for another identifier or when
// writing fails.
void WriteImageToStream(const QImage &Image, QIODevice *Stream, const QString &TypeIdentifier, int Quality = -1);
