#include "common/xscreenshot.h"

#include "common/qvPlatformExtensions.h"
#include "platform/PlatformServices.h"
#include "rtl/Graphics.h"
#include "rtl/LogCategories.h"
#include "rtl/SysUtils.h"

#include <QApplication>
#include <QBackingStore>
#include <QEventLoop>
#include <QImageWriter>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtDebug>

namespace {
// How long a window manager may take to remove the frames of windows we hid.
constexpr int FramesGoneTimeoutMs = 1000;

// Waits, handling every event but the user's, until no window of ours that is hidden
// still stands on the screen: a window manager removes a hidden window's frame in its
// own time, and until then the frame shows what the window last drew.
void waitForHiddenWindowsToLeave(IDisplayServer &Server)
{
    QList<WId> hidden;
    for (const QWindow *w : QGuiApplication::allWindows())
        if (!w->parent() && !w->isVisible() && w->handle()) hidden << w->winId();
    const auto anyShown = [&] {
        for (const WId id : hidden)
            if (Server.ShowsWindow(TWindowNumber(id))) return true;
        return false;
    };
    if (!anyShown()) return;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!anyShown()) loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(FramesGoneTimeoutMs, &loop, [&] {
        qCInfo(lcPlatform) << "Hidden windows still on the screen after" << FramesGoneTimeoutMs << "ms";
        loop.quit();
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Our windows that stay put what the hidden ones uncovered on the screen now: without a
// compositor the server keeps the old pixels there until the window draws, and the
// capture below would wait for no event. repaint() brings a window's backing store up
// to date but sends only what it painted itself, and it leaves the area of opaque
// children (list and table views, headers) to them: until Qt handles the server's
// exposure, later, those would still show the hidden window. So the whole store goes
// out, as an exposure would send it. The capture asks the server on the same
// connection after these requests, so it sees their pixels.
void drawShownWindows()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        w->repaint();
        if (QBackingStore *store = w->backingStore(); store && w->windowHandle())
            store->flush(QRegion(w->rect()), w->windowHandle());
    }
}
} // namespace

void TakeScreenshot(TBitmap *Bitmap)
{
    IDisplayServer &server = PlatformServices::DisplayServer();
    waitForHiddenWindowsToLeave(server);
    drawShownWindows();
    QImage image = server.CaptureDesktop();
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
