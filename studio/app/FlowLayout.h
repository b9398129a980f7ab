#pragma once
// A layout that places its widgets left to right and starts a new line when the next
// one does not fit, so tool groups stay readable in a narrow window and tiles fill a page.

#include <QLayout>
#include <QList>

class TFlowLayout : public QLayout
{
public:
    explicit TFlowLayout(QWidget *Parent = nullptr, int HSpacing = 6, int VSpacing = 4);
    ~TFlowLayout() override;

    void addItem(QLayoutItem *Item) override;
    int count() const override { return int(FItems.size()); }
    QLayoutItem *itemAt(int Index) const override { return FItems.value(Index); }
    QLayoutItem *takeAt(int Index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    // By default the height follows the width through the minimum size (set after each
    // arrangement) rather than heightForWidth, which would tie the height of the rows
    // beside it in a box or splitter to the tools' height. Contents of a scroll area (the
    // template tiles) answer heightForWidth instead, so the area scrolls over every row.
    void SetHeightForWidth(bool On)
    {
        FHeightForWidth = On;
        invalidate();
    }
    bool hasHeightForWidth() const override { return FHeightForWidth; }
    int heightForWidth(int Width) const override { return arrange(QRect(0, 0, Width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &Rect) override;

private:
    // Places the items within Rect (when Apply) and returns the height they take.
    int arrange(const QRect &Rect, bool Apply) const;
    QList<QLayoutItem *> FItems;
    int FHSpacing, FVSpacing;
    int FHeight = -1; // of the last arrangement
    bool FHeightForWidth = false;
};
