#pragma once
// How the welcome page shares its width between the command tiles and the file lists.
// The tiles stand beside the lists in as many columns (four to two) as leave the lists
// their least width, and the lists take the width that is left; when even two columns
// leave too little, the tiles go above the lists in as many columns as the width holds,
// narrowed down to their least width first, and the lists below take the whole width.
// Nothing asks for more width than the page's least, so the page scrolls only up and
// down, where it is taller than the window.

#include <QLayout>
#include <QList>

namespace Veltora::Studio {

class WelcomeLayout final : public QLayout
{
public:
    struct TSizes
    {
        QSize Tile;          // a tile's size where there is room
        int LeastTileWidth;  // the narrowest a tile gets
        int TileSpacing;     // between tiles, both ways
        int Gap;             // between the tiles and the lists
        int LeastListsWidth; // the least width of the lists beside the tiles
    };
    // Where the width goes: the tiles' columns and width, the lists' width, and whether
    // the lists stand beside the tiles or below them.
    struct TArrangement
    {
        bool Beside;
        int Columns, TileWidth, ListsWidth;
    };

    WelcomeLayout(QWidget *Parent, const TSizes &Sizes);
    ~WelcomeLayout() override;

    void addTile(QWidget *Tile) { addWidget(Tile); }
    void setLists(QWidget *Lists);
    TArrangement arrangement(int Width) const;

    void addItem(QLayoutItem *Item) override;
    int count() const override;
    QLayoutItem *itemAt(int Index) const override;
    QLayoutItem *takeAt(int Index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int Width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &Rect) override;

private:
    int tilesWidth(int Columns, int TileWidth) const;
    int tilesHeight(int Columns) const;
    int listsLeastWidth() const;

    TSizes m_sizes;
    QList<QLayoutItem *> m_tiles;
    QLayoutItem *m_lists = nullptr;
};

} // namespace Veltora::Studio
