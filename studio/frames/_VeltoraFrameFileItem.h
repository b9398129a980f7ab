#pragma once
// One project file in a list of the welcome page: its name above its full path on a
// background that casts a shadow under the pointer, and one action button at the
// right. Clicking the background opens the file; the derived frames give the button
// its job (add to or remove from the favourites). The frame takes the list's width:
// a name or path that does not fit ends in an ellipsis, the whole name in the hint.

#include <QFrame>
#include <functional>

class QGraphicsDropShadowEffect;
class QLabel;
class QToolButton;
class TElidedLabel;
class TLibraryItemBackground;
class TqvMultiLayerGlyph;
enum class TStudioIcon;

class TFrameFileItem : public QFrame
{
    Q_OBJECT
public:
    // The design width (the drop-down's) and the least width a list gives a frame.
    static constexpr int FrameWidth = 368, FrameHeight = 72, MinimumFrameWidth = 200;

    explicit TFrameFileItem(QWidget *Parent = nullptr);
    // Takes the background bitmap of the studio's theme (dark or light).
    void Adapt2AppSettings();
    void ThemeChanged();
    // The full file name the frame shows (its tag text).
    QString FileName() const { return FFileName; }
    void SetFileName(const QString &FileName);

    // Called with the file name: a click on the background, and on the action button.
    std::function<void(const QString &)> OnClick, OnAction;
    std::function<void()> FOnThemeChanged;

    TLibraryItemBackground *RectangleBackground;
    QLabel *GlyphFileIcon;
    TElidedLabel *LabelFileName, *LabelFilePath;
    QToolButton *SpeedButtonFrameAction;
    QLabel *ImageDarkBG, *ImageLightBG;
    QGraphicsDropShadowEffect *ShadowEffect;

    // The icon beside the name and the glyph of the action button.
    void SetIcons(TStudioIcon FileIcon, TStudioIcon ActionIcon);

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    QString FFileName;
};

// Frame Class showing FileName, without a component name (many coexist).
template <class FrameClass>
FrameClass *CreateNewRecentFrame(const QString &FileName)
{
    auto *frame = new FrameClass(nullptr);
    frame->setObjectName(QString());
    frame->SetFileName(FileName);
    return frame;
}
