/*
 * Builds the background of a library tile. Two hidden labels carry a dark and a light texture, and
 * a rounded panel paints a fill bitmap and reports clicks and hovering. A drop shadow is attached
 * to the panel but starts switched off. A callback set once for the process supplies the theme
 * index.
 */
#include "app/ListFrameBackground.h"

#include "app/FormBuilding.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
std::function<int()> &themeSource()
{
    // This stays empty until SetLibraryThemeSource is called.
    static std::function<int()> source;
    return source;
}
} // namespace

QPixmap FrameBackgroundTexture(bool Dark, const QSize &Size)
{
    QPixmap pixmap(Size);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 0, pixmap.height());
    g.setColorAt(0, Dark ? QColor(0x3A, 0x3F, 0x47) : QColor(0xFF, 0xFF, 0xFF));
    g.setColorAt(1, Dark ? QColor(0x2B, 0x2F, 0x35) : QColor(0xE9, 0xEE, 0xF3));
    p.fillRect(pixmap.rect(), g);
    p.setPen(QPen(Dark ? QColor(255, 255, 255, 10) : QColor(0, 0, 0, 8), 1));
    // A diagonal hatch every 6 pixels. Starting at -height lets lines that begin left of the
    // pixmap still cover its lower-left corner.
    for (int x = -pixmap.height(); x < pixmap.width(); x += 6) p.drawLine(x, pixmap.height(), x + pixmap.height(), 0);
    return pixmap;
}

TLibraryItemBackground *NewFrameBackground(QFrame *Frame, QLabel *&ImageDarkBG, QLabel *&ImageLightBG,
                                           QGraphicsDropShadowEffect *&Shadow)
{
    // A 4-pixel border on each side: a 120×90 frame gives a 112×82 panel at (4, 4). The textures
    // are sized from the frame now and are not remade when it is resized.
    const QSize inner = Frame->size() - QSize(8, 8);
    ImageDarkBG = NewNamed<QLabel>(Frame, "ImageDarkBG");
    ImageDarkBG->setPixmap(FrameBackgroundTexture(true, inner));
    ImageDarkBG->hide();
    ImageLightBG = NewNamed<QLabel>(Frame, "ImageLightBG");
    ImageLightBG->setPixmap(FrameBackgroundTexture(false, inner));
    ImageLightBG->hide();
    auto *background = NewNamed<TLibraryItemBackground>(Frame, "RectangleBackground");
    background->setGeometry(QRect(QPoint(4, 4), inner));
    Shadow = new QGraphicsDropShadowEffect(background);
    Shadow->setBlurRadius(10);
    Shadow->setOffset(2, 2);
    Shadow->setColor(QColor(0, 0, 0, 110));
    // The shadow is created switched off; the caller turns it on.
    Shadow->setEnabled(false);
    background->setGraphicsEffect(Shadow);
    return background;
}

void SetLibraryThemeSource(std::function<int()> Source) { themeSource() = std::move(Source); }

// The theme index is 0 while no source is set.
int LibraryThemeIndex() { return themeSource() ? themeSource()() : 0; }

TLibraryItemBackground::TLibraryItemBackground(QWidget *Parent) : QWidget(Parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TLibraryItemBackground::SetFillBitmap(const QPixmap &Bitmap)
{
    FFill = Bitmap;
    update();
}

void TLibraryItemBackground::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Inset by 1 pixel so that the 1-pixel outline is not clipped.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    // Without a fill bitmap, the palette's base colour is used.
    p.fillPath(path, FFill.isNull() ? palette().base() : QBrush(FFill));
    p.setPen(QPen(palette().mid().color(), 1));
    p.drawPath(path);
}

void TLibraryItemBackground::mouseReleaseEvent(QMouseEvent *Event)
{
    // The click counts only if the release is inside the panel, so dragging off cancels it.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint())) Q_EMIT Clicked();
}

void TLibraryItemBackground::enterEvent(QEnterEvent *) { Q_EMIT Hovered(true); }
void TLibraryItemBackground::leaveEvent(QEvent *) { Q_EMIT Hovered(false); }
