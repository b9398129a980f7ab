#pragma once
// The top-level widget of a TForm: paints the form's control tree and routes the
// mouse (press, move, release, click, hover) to the control under it and keys to
// the form.

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

class TForm;
class TControl;

class TFormWidget : public QWidget
{
    Q_OBJECT
public:
    // Translucent needs a compositor; otherwise a transparent form is shaped.
    TFormWidget(TForm *Form, bool Translucent);
    TForm *Form() const { return FForm; }
    // The window's pixels as the form draws them (alpha kept), at the window's device
    // pixel ratio, which the image carries.
    QImage Render() const;
    // The control the mouse is over, and the one holding the mouse while pressed.
    TControl *HoveredControl() const { return FHovered; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void systemHidden();
    // Without a compositor: cuts the window to the shape of Rendered, pixel for pixel;
    // true when the shape changed.
    bool applyShape(const QImage &Rendered);
    bool FShapeSet = false;
    bool FSystemHidden = false;
    void paintForm(QPainter &P) const;
    void setHovered(TControl *Control);
    TForm *FForm;
    bool FTranslucent;
    QPointer<TControl> FHovered, FCaptured;
    QRegion FShape;
    WId FShapedWindow = 0;
};
