/*
 * Carries out the split described in the header. Tiles sit in m_tiles in the order they were
 * added, and the lists widget sits in its own item that always counts as the last index.
 * arrangement() decides, for a width, whether the lists stand beside or below the tiles;
 * heightForWidth, minimumSize, sizeHint and setGeometry all go through it, so sizes and placement
 * agree. Tiles fill rows left to right at the fixed tile height.
 */
#include "pages/welcome/WelcomeLayout.h"

#include <QWidget>

#include <utility>

namespace Veltora::Studio {

WelcomeLayout::WelcomeLayout(QWidget *Parent, const TSizes &Sizes) : QLayout(Parent), m_sizes(Sizes)
{
    setContentsMargins(0, 0, 0, 0);
}

WelcomeLayout::~WelcomeLayout()
{
    while (QLayoutItem *item = takeAt(0)) delete item;
}

void WelcomeLayout::setLists(QWidget *Lists)
{
    addChildWidget(Lists);
    // A previous lists item is replaced; only the item is deleted.
    delete m_lists;
    m_lists = new QWidgetItem(Lists);
    invalidate();
}

void WelcomeLayout::addItem(QLayoutItem *Item) { m_tiles.append(Item); }

// Tiles take indexes 0 to n-1 and the lists take n. With 8 tiles and lists, count is 9 and
// itemAt(8) is the lists.
int WelcomeLayout::count() const { return int(m_tiles.size()) + (m_lists ? 1 : 0); }

QLayoutItem *WelcomeLayout::itemAt(int Index) const
{
    if (Index >= 0 && Index < m_tiles.size()) return m_tiles[Index];
    return Index == m_tiles.size() ? m_lists : nullptr;
}

QLayoutItem *WelcomeLayout::takeAt(int Index)
{
    if (Index >= 0 && Index < m_tiles.size()) return m_tiles.takeAt(Index);
    if (Index != m_tiles.size() || !m_lists) return nullptr;
    return std::exchange(m_lists, nullptr);
}

Qt::Orientations WelcomeLayout::expandingDirections() const { return Qt::Horizontal | Qt::Vertical; }

int WelcomeLayout::tilesWidth(int Columns, int TileWidth) const
{
    return Columns * TileWidth + (Columns - 1) * m_sizes.TileSpacing;
}

int WelcomeLayout::tilesHeight(int Columns) const
{
    // Rows round up: 8 tiles in 3 columns make 3 rows, 3*120+2*14 = 388 with the welcome page's
    // sizes.
    const int rows = (int(m_tiles.size()) + Columns - 1) / Columns;
    return rows > 0 ? rows * m_sizes.Tile.height() + (rows - 1) * m_sizes.TileSpacing : 0;
}

int WelcomeLayout::listsLeastWidth() const { return m_lists ? m_lists->minimumSize().width() : 0; }

WelcomeLayout::TArrangement WelcomeLayout::arrangement(int Width) const
{
    const int tile = m_sizes.Tile.width();
    const int besideLeast = qMax(m_sizes.LeastListsWidth, listsLeastWidth());
    for (int columns = 4; columns >= 2; --columns) {
        const int lists = Width - tilesWidth(columns, tile) - m_sizes.Gap;
        // With tile 150, spacing 14, gap 24 and a least width of 330: at width 1000, four columns
        // take 642 and the lists get 334. At 900, three columns fit (478) and the lists get 398.
        if (lists >= besideLeast) return {true, columns, tile, lists};
    }
    // Above the lists: the most columns the width holds at the least tile width, the
    // tiles as wide as the width then allows.
    int columns = 4;
    while (columns > 1 && tilesWidth(columns, m_sizes.LeastTileWidth) > Width) --columns;
    const int width = (Width - (columns - 1) * m_sizes.TileSpacing) / columns;
    // For width 300: four or three columns at 128 are too wide, two take 270, so the tile width is
    // (300-14)/2 = 143. A single column never goes below LeastTileWidth.
    return {false, columns, qBound(m_sizes.LeastTileWidth, width, tile), Width};
}

int WelcomeLayout::heightForWidth(int Width) const
{
    const TArrangement a = arrangement(Width);
    const int tiles = tilesHeight(a.Columns);
    if (!m_lists) return tiles;
    // Beside the tiles the lists share their height; below them, on a page that scrolls,
    // they get the height they ask for, so that an unfolded list shows more than a row.
    const int least = m_lists->minimumSize().height();
    // Beside the tiles, the height is the larger of the tiles and the lists' minimum. Below them,
    // it is tiles + gap + the lists' larger of minimum and hint.
    return a.Beside ? qMax(tiles, least) : tiles + m_sizes.Gap + qMax(least, m_lists->sizeHint().height());
}

QSize WelcomeLayout::minimumSize() const
{
    // The height is that of the widest arrangement: the page's height for a width comes
    // from heightForWidth.
    const int width = qMax(m_sizes.LeastTileWidth, listsLeastWidth());
    // A near-limitless width selects the beside arrangement with four columns.
    return {width, heightForWidth(QWIDGETSIZE_MAX / 2)};
}

QSize WelcomeLayout::sizeHint() const
{
    const int lists = qMax(m_sizes.LeastListsWidth, m_lists ? m_lists->sizeHint().width() : 0);
    const int width = tilesWidth(4, m_sizes.Tile.width()) + m_sizes.Gap + lists;
    return {width, heightForWidth(width)};
}

void WelcomeLayout::setGeometry(const QRect &Rect)
{
    QLayout::setGeometry(Rect);
    const TArrangement a = arrangement(Rect.width());
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int row = i / a.Columns, column = i % a.Columns;
        m_tiles[i]->setGeometry(QRect(Rect.left() + column * (a.TileWidth + m_sizes.TileSpacing),
                                      Rect.top() + row * (m_sizes.Tile.height() + m_sizes.TileSpacing), a.TileWidth,
                                      m_sizes.Tile.height()));
    }
    if (!m_lists) return;
    if (a.Beside) {
        // QRect's right edge is inclusive, hence the +1 when aligning the lists to the right edge.
        m_lists->setGeometry(QRect(Rect.right() + 1 - a.ListsWidth, Rect.top(), a.ListsWidth, Rect.height()));
    } else {
        const int top = tilesHeight(a.Columns) + m_sizes.Gap;
        // The lists never get less than their minimum height, even when Rect is shorter.
        m_lists->setGeometry(QRect(Rect.left(), Rect.top() + top, Rect.width(),
                                   qMax(Rect.height() - top, m_lists->minimumSize().height())));
    }
}

} // namespace Veltora::Studio
