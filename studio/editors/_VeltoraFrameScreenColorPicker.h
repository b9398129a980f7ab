#pragma once
// A button that freezes the desktop into one window over every screen and lets the
// user click any pixel; the colour is written into a colour property of the host by
// name. Escape (or a right click) cancels.

#include "rtl/Types.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class QToolButton;
class TPickerKeys;
class TScreenColorPickerForm;

// The pixel of a desktop screenshot (composed in device pixels from the desktop's
// top-left corner) under the logical global position Global that lies on a screen of
// logical geometry Screen and device pixel ratio Dpr. A screen's top-left corner has
// the same coordinates logical and device, so screens left of or above the primary
// one (negative coordinates) map as well.
QPoint DesktopDevicePixel(const QPointF &Global, const QRect &Screen, qreal Dpr, const QPoint &DesktopTopLeft);

class TFrameScreenColorPicker final : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameScreenColorPicker(QWidget *parent = nullptr);
    ~TFrameScreenColorPicker() override;

    QToolButton *sbColorPicker;
    // The host and the name of its published colour property that receives a pick.
    QPointer<QObject> ColorPropertyOwner;
    QString ColorPropertyName;
    std::function<void()> OnCancelColorPicker;

    // Takes the screenshot and shows the picker window; false (with a warning logged)
    // when the desktop cannot be captured.
    bool sbColorPickerClick();
    bool IsPicking() const;
    // The screenshot's colour under the logical global position (the pixel under the
    // pointer when the pointer is there), opaque black when the point lies outside it.
    TAlphaColor GetClickedColor(const QPointF &GlobalPos) const;
    // The full-screen window while picking (null before the first use).
    QWidget *ClickForm() const;

Q_SIGNALS:
    void ColorPicked(TAlphaColor Color);
    void PickCancelled();

private:
    friend class TScreenColorPickerForm;
    void grabInput();
    int FGrabTries = 0;
    void pickAt(const QPointF &GlobalPos);
    void cancel();
    void ClosePickerForm();
    TScreenColorPickerForm *FClickForm = nullptr;
    // While picking, every key is the picker's: Escape cancels, the rest is dropped.
    TPickerKeys *FKeys;
    QImage FScreenshot;
    QPoint FDesktopTopLeft;
};
