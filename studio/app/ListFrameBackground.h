#pragma once
// The background the pages' list-item frames share (library kinds, recent files,
// template tiles): a rounded, clickable outline filled with a texture of the studio's
// theme, with the hidden dark and light textures beside it and a shadow for hovering.

#include <QPixmap>
#include <QWidget>

#include <functional>

class QFrame;
class QGraphicsDropShadowEffect;
class QLabel;

// The frame's clickable background: a rounded outline filled with a bitmap.
class TLibraryItemBackground final : public QWidget
{
    Q_OBJECT
public:
    explicit TLibraryItemBackground(QWidget *Parent = nullptr);
    void SetFillBitmap(const QPixmap &Bitmap);
    QPixmap FillBitmap() const { return FFill; }

Q_SIGNALS:
    void Clicked();
    void Hovered(bool Inside);

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;

private:
    QPixmap FFill;
};

// The studio's theme index the list frames follow (0 light, 1 dark).
void SetLibraryThemeSource(std::function<int()> Source);
int LibraryThemeIndex();
// The list frames' background textures: a soft vertical gradient with a faint diagonal grain.
QPixmap FrameBackgroundTexture(bool Dark, const QSize &Size);

// The list frames' common parts on Frame: the hidden dark and light textures of the
// background's size, and the background at 4, 4 with a shadow that is off.
TLibraryItemBackground *NewFrameBackground(QFrame *Frame, QLabel *&ImageDarkBG, QLabel *&ImageLightBG,
                                           QGraphicsDropShadowEffect *&Shadow);
