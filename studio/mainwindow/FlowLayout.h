#pragma once
// A layout that places its widgets in rows, left to right, starting a new row where
// the next one no longer fits (the templates page's tiles).

#include <QLayout>
#include <QList>

class TFlowLayout final : public QLayout
{
public:
    explicit TFlowLayout(QWidget *Parent = nullptr, int Spacing = 8);
    ~TFlowLayout() override;
    void addItem(QLayoutItem *Item) override { FItems.append(Item); }
    int count() const override { return int(FItems.size()); }
    QLayoutItem *itemAt(int Index) const override { return FItems.value(Index); }
    QLayoutItem *takeAt(int Index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int Width) const override { return place(QRect(0, 0, Width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect &Rect) override;

private:
    int place(const QRect &Rect, bool Apply) const;
    QList<QLayoutItem *> FItems;
    int FSpacing;
};
