#pragma once
// A one-line label that gives way: narrower than its text, it shows the text shortened
// with an ellipsis (the whole text stays in FullText for the caller's hint, or becomes
// the label's own hint while it is shortened).

#include <QLabel>

class TElidedLabel final : public QLabel
{
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget *Parent = nullptr) : TElidedLabel(Qt::ElideRight, Parent) {}
    TElidedLabel(Qt::TextElideMode Mode, QWidget *Parent);
    void SetFullText(const QString &Text);
    QString FullText() const { return FFullText; }
    // While the text is shortened, the label's hint is the whole text.
    void SetHintWhenShortened(bool On)
    {
        FHintWhenShortened = On;
        Elide();
    }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    void Elide();

    QString FFullText;
    Qt::TextElideMode FMode;
    bool FHintWhenShortened = false;
};
