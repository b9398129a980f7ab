#include "common/xscreenshot.h"

#include "common/qvPlatformExtensions.h"
#include "platform/PlatformServices.h"
#include "rtl/Graphics.h"
#include "rtl/SysUtils.h"

#include <QImageWriter>

void TakeScreenshot(TBitmap *Bitmap)
{
    QImage image = PlatformServices::DisplayServer().CaptureDesktop();
    if (image.isNull()) throw EOSError(QStringLiteral("Screen capture failed"));
    image.setDevicePixelRatio(TPlatformExtensions::GetCurrentScreenScale());
    if (Bitmap) Bitmap->SetImage(image);
}

void WriteImageToStream(const QImage &Image, QIODevice *Stream, const QString &TypeIdentifier, int Quality)
{
    static const struct
    {
        const char *identifier, *format;
    } formats[] = {
            {"public.png", "png"}, {"public.jpeg", "jpeg"}, {"public.tiff", "tiff"}, {"com.microsoft.bmp", "bmp"}};
    const char *format = nullptr;
    for (const auto &f : formats)
        if (TypeIdentifier == QLatin1String(f.identifier)) format = f.format;
    if (!format) throw EOSError(QStringLiteral("Unsupported image type \"%1\"").arg(TypeIdentifier));
    QImageWriter writer(Stream, format);
    writer.setQuality(Quality);
    if (!writer.write(Image))
        throw EOSError(QStringLiteral("Image could not be written: %1").arg(writer.errorString()));
}
