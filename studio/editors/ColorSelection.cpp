/*
 * Implements the popup colour chooser used by colour buttons, plus helpers that turn colours into
 * hex text and back. The R, G and B spin boxes hold the chosen colour: the palette grid, the HSV
 * plane and the hex text write into them, and the FUpdatingControls flag stops the signals that
 * follow from starting the same work again. UpdateSelectedColor then paints the swatch, brings the
 * plane and the hex text in line, and passes the colour to the callback given to ColorDropdown,
 * skipping a colour it just passed. Custom colours live in FCustomColors; after each change they
 * are rebuilt as a row of buttons that can be dragged to reorder them or to delete one.
 * DisplayColorButtonColorPopup creates a popup for a TColorButton, restores the last used page and
 * sends each chosen colour back to the button while the button still exists.
 */
#include "editors/ColorSelection.h"

#include "app/ActionHints.h"
#include "app/FormBuilding.h"
#include "app/StudioSpinBox.h"
#include "app/StudioText.h"
#include "app/_VeltoraSettings.h"
#include "qvLngLnk.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QDropEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QWindow>

#include <cmath>
#include <utility>

// Category for this file's warnings, such as a sender that is not a TColorButton in
// DisplayColorButtonColorPopup.
Q_LOGGING_CATEGORY(lcColorSelection, "veltora.studio.color")

namespace {
// Row by row, 12 columns each.
constexpr quint32 kPalette[TFMXColorSelection::PaletteRows * TFMXColorSelection::PaletteColumns] = {
        0xFFFFFFFFu, 0xFFEAEAEAu, 0xFFD5D5D5u, 0xFFC0C0C0u, 0xFFABABABu, 0xFF969696u, 0xFF818181u, 0xFF6C6C6Cu,
        0xFF575757u, 0xFF424242u, 0xFF2D2D2Du, 0xFF000000u, 0xFF00293Bu, 0xFF02114Au, 0xFF13002Eu, 0xFF2F0132u,
        0xFF3E0113u, 0xFF630000u, 0xFF5E0000u, 0xFF532100u, 0xFF4D2C01u, 0xFF545303u, 0xFF364701u, 0xFF013101u,
        0xFF003E57u, 0xFF011A6Cu, 0xFF1B0045u, 0xFF47004Cu, 0xFF5A001Cu, 0xFF940000u, 0xFF880002u, 0xFF7D3002u,
        0xFF754200u, 0xFF7B7600u, 0xFF516800u, 0xFF004A00u, 0xFF005C83u, 0xFF0027A6u, 0xFF2F006Au, 0xFF6B0170u,
        0xFF87002Bu, 0xFFDE0000u, 0xFFCC0001u, 0xFFB34C07u, 0xFFAC6200u, 0xFFB8B204u, 0xFF7B9A01u, 0xFF016E01u,
        0xFF007EAEu, 0xFF0136DAu, 0xFF3B008Cu, 0xFF8B0195u, 0xFFB4013Bu, 0xFFFD0100u, 0xFFFE0200u, 0xFFF86402u,
        0xFFE88600u, 0xFFF5EE00u, 0xFFA2CF00u, 0xFF19761Bu, 0xFF0295D8u, 0xFF003BFBu, 0xFF5501B1u, 0xFFB700BCu,
        0xFFE20147u, 0xFFFF0000u, 0xFFFE2900u, 0xFFFD8D03u, 0xFFFCB700u, 0xFFF9FE01u, 0xFFB6F101u, 0xFF01BB00u,
        0xFF00C2FFu, 0xFF006EFCu, 0xFF6D00F9u, 0xFFEE01FDu, 0xFFFE0062u, 0xFFFC0D2Du, 0xFFFF5710u, 0xFFF69B0Cu,
        0xFFFDBC00u, 0xFFFFFD1Cu, 0xFFCBF317u, 0xFF1DD72Eu, 0xFF02D3FCu, 0xFF3295FDu, 0xFF9C01FFu, 0xFFFD02FDu,
        0xFFFC2F8Cu, 0xFFFD5E63u, 0xFFFE8359u, 0xFFFFB54Cu, 0xFFFDCD44u, 0xFFFDFC64u, 0xFFD5F762u, 0xFF67E266u,
        0xFF00E6FEu, 0xFF81B7FFu, 0xFFC061FDu, 0xFFFE5CFFu, 0xFFFE7DB3u, 0xFFFE9798u, 0xFFFEAD92u, 0xFFFECD8Au,
        0xFFFFDA89u, 0xFFFDFE98u, 0xFFE7FB9Au, 0xFFA1EC9Au, 0xFF98F2FBu, 0xFFBCDAFCu, 0xFFDEB6FFu, 0xFFFDAFFBu,
        0xFFFEBFDAu, 0xFFFDCBCCu, 0xFFFDD6C7u, 0xFFFEE6C4u, 0xFFFCEFC3u, 0xFFFBFDCCu, 0xFFEFFBCBu, 0xFFCAEDC5u,
};

// Loaded into the custom row by the constructor, in this order, as the row's starting content.
constexpr quint32 kDefaultCustomColors[] = {0xFF940000u, 0xFFFF0000u, 0xFFFDBC00u, 0xFFF5EE00u,
                                            0xFF01BB00u, 0xFF0070C0u, 0xFF002060u};
// The custom grid shows at most 8 × 2 = 16 cells; rebuildCustomButtons hides any button whose
// position is at 16 or beyond.
constexpr int kCustomColumns = 8;
constexpr int kCustomRows = 2;
// Pitch used only to fix the custom grid's size (8 × 20 = 160 by 2 × 20 = 40 pixels); each button
// is 19 pixels with 1 pixel of layout spacing.
constexpr int kCustomCell = 20;

// Drag payload of a custom colour: its index as decimal text. ownCustomColorDrag accepts only
// drops that carry this format.
const QString kCustomColorMime = QStringLiteral("application/x-veltora-custom-color");

// TAlphaColor's Value is read as a QRgb, so alpha is the top byte.
QColor toQColor(TAlphaColor C) { return QColor::fromRgba(C.Value); }

// Keeps R, G and B and sets alpha to 255, e.g. 0x80FF0000 becomes 0xFFFF0000.
TAlphaColor opaque(TAlphaColor C) { return C.Value | 0xFF000000u; }

// Packs the channels as 0xAARRGGBB.
TAlphaColor argb(int A, int R, int G, int B)
{
    // Each channel is masked to its low 8 bits, so an out-of-range value wraps instead of spilling
    // into its neighbour (256 becomes 0).
    return (quint32(A & 0xFF) << 24) | (quint32(R & 0xFF) << 16) | (quint32(G & 0xFF) << 8) | quint32(B & 0xFF);
}

// One or two hex digits; Default for anything else (also an empty text).
int hexPair(const QString &Pair, int Default)
{
    // HexToAlphaColor passes two characters at most, so v stays within 0..255.
    if (Pair.isEmpty()) return Default;
    int v = 0;
    for (const QChar c : Pair) {
        // Case does not matter: "7f" gives 7 × 16 + 15 = 127. A single digit counts alone, so "A"
        // gives 10.
        const int d = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
        if (d < 0) return Default;
        v = v * 16 + d;
    }
    return v;
}

// Paints a swatch of the given size: light grey 4-pixel checker squares on white, the colour on
// top so that alpha lets the checker show through, and a 1-pixel grey frame.
QIcon swatchIcon(TAlphaColor C, const QSize &Size)
{
    QPixmap pm(Size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    // A checker behind translucent colours.
    for (int y = 0; y < Size.height(); y += 4)
        for (int x = 0; x < Size.width(); x += 4)
            if ((x / 4 + y / 4) % 2) p.fillRect(x, y, 4, 4, QColor(0xCC, 0xCC, 0xCC));
    p.fillRect(pm.rect(), toQColor(C));
    p.setPen(QColor(0x64, 0x64, 0x64));
    // Shrinking the rect by one pixel keeps the frame's right and bottom lines inside the pixmap.
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}

// Fills a plain widget through its style sheet with the colour's four channels and a rounded grey
// border; used for the large swatch of the selected colour.
void setSwatchFill(QWidget *W, TAlphaColor C)
{
    W->setStyleSheet(
            QStringLiteral("background-color: rgba(%1, %2, %3, %4); border: 1px solid #646464; border-radius: 4px;")
                    .arg(qRed(C.Value))
                    .arg(qGreen(C.Value))
                    .arg(qBlue(C.Value))
                    .arg(qAlpha(C.Value)));
}
} // namespace

// Upper-case "#RRGGBB". Alpha is added after blue only when allowed and not 255: 0x80FF0000 gives
// "#FF000080" with alpha allowed and "#FF0000" without it.
QString AlphaColorToHex(TAlphaColor Color, bool AllowAlpha)
{
    // Zero-padded to two digits, so 5 gives "05".
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); };
    QString s = QStringLiteral("#") + two(qRed(Color.Value)) + two(qGreen(Color.Value)) + two(qBlue(Color.Value));
    if (AllowAlpha && qAlpha(Color.Value) != 255) s += two(qAlpha(Color.Value));
    return s;
}

// Reads text made by AlphaColorToHex. Three pairs are read for R, G and B and a fourth for alpha.
// A missing or bad colour pair counts as 0; a missing or bad alpha pair counts as 255. E.g.
// "#12ab" gives R 0x12, G 0xAB, B 0 (empty pair), alpha 255, which is 0xFF12AB00.
TAlphaColor HexToAlphaColor(const QString &Text)
{
    QString s = Text.trimmed();
    // The '#' is optional, and spaces after it are dropped too.
    if (s.startsWith(QLatin1Char('#'))) s = s.mid(1).trimmed();
    int v[3];
    for (int &c : v) {
        c = hexPair(s.left(2), 0);
        s.remove(0, 2);
    }
    return argb(hexPair(s.left(2), 255), v[0], v[1], v[2]);
}

// The slider's 0..255 shown as a rounded percentage: 128 × 100 / 255 = 50.2 gives "50%", 255 gives
// "100%".
QString AlphaPercentText(int Alpha) { return QStringLiteral("%1%").arg(qRound(Alpha * 100.0 / 255.0)); }

// ---- colour plane -----------------------------------------------------------------

TColorPlane::TColorPlane(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(60, 40);
    setCursor(Qt::CrossCursor);
}

// Converts the stored hue, saturation and value to RGB and adds the stored alpha, which the HSV
// model does not hold.
TAlphaColor TColorPlane::Color() const
{
    const QColor c = QColor::fromHsvF(FHue, FSat, FVal);
    return argb(FAlpha, c.red(), c.green(), c.blue());
}

void TColorPlane::SetColor(TAlphaColor Color)
{
    // A colour the plane already shows leaves hue, saturation and value as they are, so a round
    // trip through RGB cannot move the markers and no repaint happens.
    if (Color == this->Color()) return;
    const QColor c = toQColor(Color);
    float h, s, v;
    c.getHsvF(&h, &s, &v);
    // Grey has no hue and black no saturation: keep the ones shown so the marker stays.
    if (h >= 0 && s > 0) FHue = h;
    if (v > 0) FSat = s;
    // Value and alpha are taken every time; only hue and saturation are kept for grey or black.
    FVal = v;
    FAlpha = c.alpha();
    update();
}

// The plane is the widget minus the value bar and the gap on its right.
QRect TColorPlane::planeRect() const { return rect().adjusted(0, 0, -(BarWidth + BarGap), 0); }

QRect TColorPlane::barRect() const { return QRect(width() - BarWidth, 0, BarWidth, height()); }

void TColorPlane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect pr = planeRect();
    QImage img(pr.size(), QImage::Format_RGB32);
    // The divisors are the last pixel's index, so the last column and row reach 1.0. qMax keeps a
    // 1-pixel plane from dividing by zero.
    const int w = qMax(1, pr.width() - 1), h = qMax(1, pr.height() - 1);
    for (int y = 0; y < pr.height(); ++y)
        for (int x = 0; x < pr.width(); ++x)
            img.setPixel(x, y, QColor::fromHsvF(qMin(0.9999, double(x) / w), 1.0 - double(y) / h, FVal).rgb());
    p.drawImage(pr.topLeft(), img);
    const QRect br = barRect();
    QLinearGradient g(br.topLeft(), br.bottomLeft());
    // The bar runs from the current hue and saturation at full value (top) down to black, matching
    // the value mapping in pick.
    g.setColorAt(0, QColor::fromHsvF(FHue, FSat, 1));
    g.setColorAt(1, Qt::black);
    p.fillRect(br, g);
    // The marker pen contrasts with the plane: black on light colours (value above 0.5), white on
    // dark ones.
    p.setPen(QPen(FVal > 0.5 ? Qt::black : Qt::white, 1.5));
    // The inverse of pick's mapping, so the marker sits where the colour was clicked.
    const QPointF m(pr.left() + FHue * w, pr.top() + (1 - FSat) * h);
    p.drawEllipse(m, 4, 4);
    // Value 1 is at the top: with a bar 101 pixels high and FVal 0.25, by = 0.75 × 100 = 75.
    const double by = br.top() + (1 - FVal) * (br.height() - 1);
    p.drawRect(QRectF(br.left(), by - 2, br.width() - 1, 4));
}

// Turns a click into colour values. On the bar only value changes; on the plane only hue and
// saturation change. Positions are clamped, so a drag past an edge holds the edge value. Changed
// is emitted on every pick.
void TColorPlane::pick(const QPoint &Pos, bool OnBar)
{
    if (OnBar) {
        // Uses the whole height, as the bar does: with height 101 and y 25, value = 1 − 25 / 100 =
        // 0.75.
        FVal = 1.0 - qBound(0.0, double(Pos.y()) / qMax(1, height() - 1), 1.0);
    } else {
        const QRect pr = planeRect();
        FHue = qBound(0.0, double(Pos.x() - pr.left()) / qMax(1, pr.width() - 1), 0.9999);
        FSat = 1.0 - qBound(0.0, double(Pos.y() - pr.top()) / qMax(1, pr.height() - 1), 1.0);
    }
    update();
    Q_EMIT Changed();
}

void TColorPlane::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton) return;
    // The split lies in the middle of the gap. The choice is kept in FDraggingBar for the whole
    // drag, so crossing the gap does not switch what is being changed.
    FDraggingBar = Event->position().toPoint().x() >= barRect().left() - BarGap / 2;
    pick(Event->position().toPoint(), FDraggingBar);
}

void TColorPlane::mouseMoveEvent(QMouseEvent *Event)
{
    // Only while the left button is held; the part chosen at the press stays the one being
    // changed.
    if (Event->buttons() & Qt::LeftButton) pick(Event->position().toPoint(), FDraggingBar);
}

// Draws a crosshair: a circle of radius 0.3 × Size and four ticks from the edges to half the
// radius inside it. At Size 24 the centre is 12, the radius 7.2, the ticks end at 12 ± 3.6, and
// the pen is max(1.5, 24/14 ≈ 1.71) wide.
QIcon ColorPickerIcon(int Size)
{
    QPixmap pm(Size, Size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal c = Size / 2.0, r = Size * 0.3;
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), qMax(1.5, Size / 14.0)));
    p.drawEllipse(QPointF(c, c), r, r);
    p.drawLine(QPointF(c, 1), QPointF(c, c - r / 2));
    p.drawLine(QPointF(c, c + r / 2), QPointF(c, Size - 1));
    p.drawLine(QPointF(1, c), QPointF(c - r / 2, c));
    p.drawLine(QPointF(c + r / 2, c), QPointF(Size - 1, c));
    return QIcon(pm);
}

// ---- colour button ----------------------------------------------------------------

TColorButton::TColorButton(QWidget *parent) : QToolButton(parent)
{
    // The swatch is shown as the icon, so the icon size sets the swatch size; updateSwatch paints
    // the starting colour.
    setIconSize(QSize(32, 14));
    updateSwatch();
    ShowShortHint(this);
}

void TColorButton::SetColor(TAlphaColor Color)
{
    // A colour equal to the current one emits nothing. ChooseColor, used by the popup, emits
    // ColorChanged even for the same colour.
    if (Color == FColor) return;
    ChooseColor(Color);
}

void TColorButton::ChooseColor(TAlphaColor Color)
{
    FColor = Color;
    updateSwatch();
    Q_EMIT ColorChanged(Color);
}

void TColorButton::updateSwatch() { setIcon(swatchIcon(FColor, iconSize())); }

// ---- palette grid -----------------------------------------------------------------

class TPaletteGrid final : public QWidget
{
public:
    // The widget is Cell × columns + 4 by Cell × rows + 4 pixels: 2 pixels of margin on each side,
    // which cellRect and the click mapping both apply.
    static constexpr int Cell = 18;
    explicit TPaletteGrid(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(Cell * TFMXColorSelection::PaletteColumns + 4, Cell * TFMXColorSelection::PaletteRows + 4);
        setFocusPolicy(Qt::StrongFocus);
    }
    // (-1, -1) means no cell is marked; paintEvent checks only x.
    QPoint Selected{-1, -1};
    // Called with the column and row of the clicked cell; the popup sends it to SelectPaletteCell.
    std::function<void(int, int)> OnSelect;

protected:
    QRect cellRect(int C, int R) const { return QRect(2 + C * Cell, 2 + R * Cell, Cell, Cell); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        for (int r = 0; r < TFMXColorSelection::PaletteRows; ++r)
            for (int c = 0; c < TFMXColorSelection::PaletteColumns; ++c)
                p.fillRect(cellRect(c, r), toQColor(kPalette[r * TFMXColorSelection::PaletteColumns + c]));
        if (Selected.x() >= 0) {
            p.setPen(QPen(Qt::black, 2));
            // A 2-pixel outline drawn 1 pixel inside the cell, so it stays within the cell's own
            // area.
            p.drawRect(cellRect(Selected.x(), Selected.y()).adjusted(1, 1, -1, -1));
        }
    }
    void mousePressEvent(QMouseEvent *Event) override
    {
        const QPoint pos = Event->position().toPoint() - QPoint(2, 2);
        const int c = pos.x() / Cell, r = pos.y() / Cell;
        // Needed because integer division truncates toward zero: x = −1 (a click on the margin)
        // gives −1 / 18 = 0, which would otherwise count as column 0.
        if (pos.x() < 0 || pos.y() < 0 || c >= TFMXColorSelection::PaletteColumns ||
            r >= TFMXColorSelection::PaletteRows)
            return;
        if (OnSelect) OnSelect(c, r);
    }
};

// ---- the popup --------------------------------------------------------------------

TFMXColorSelection::TFMXColorSelection(QWidget *Owner) : QFrame(Owner, Qt::Popup)
{
    // Each dropdown builds a new popup (see DisplayColorButtonColorPopup); it is deleted when it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    // As wide as designed (315): the palette page beside a narrow column of the OK button,
    // the picker and the values; wider only when the fonts need it.
    setMinimumWidth(315);

    rectColorPopupHeader = new QWidget(this);
    rectColorPopupHeader->setObjectName(QStringLiteral("rectColorPopupHeader"));
    rectColorPopupHeader->setStyleSheet(QStringLiteral("background-color: #4C4A48;"));
    lbColorPopupHeader = new QLabel(rectColorPopupHeader);
    lbColorPopupHeader->setStyleSheet(QStringLiteral("color: white;"));
    (new QHBoxLayout(rectColorPopupHeader))->addWidget(lbColorPopupHeader);
    // Shown by ColorDropdown only when it is given a title.
    rectColorPopupHeader->hide();

    auto *panel = new QWidget(this);
    // eventFilter finds this panel by its object name to handle drops that delete a colour, so
    // renaming it breaks that.
    panel->setObjectName(QStringLiteral("rectColorPopup"));
    // Custom colours dropped here (outside the row) are deleted.
    panel->setAcceptDrops(true);
    panel->installEventFilter(this);
    tcColorSelection = new QTabWidget(panel);
    tcColorSelection->setObjectName(QStringLiteral("tcColorSelection"));
    auto *tabGrid = new QWidget;
    gridPaletteColors = new TPaletteGrid(tabGrid);
    gridPaletteColors->setObjectName(QStringLiteral("gridPaletteColors"));
    auto *tabGridBox = new QVBoxLayout(tabGrid);
    tabGridBox->setContentsMargins(2, 2, 2, 2);
    tabGridBox->addWidget(gridPaletteColors);
    auto *tabPanel = new QWidget;
    ColorPanel = new TColorPlane(tabPanel);
    ColorPanel->setObjectName(QStringLiteral("ColorPanel"));
    auto *tabPanelBox = new QVBoxLayout(tabPanel);
    tabPanelBox->setContentsMargins(2, 2, 2, 2);
    tabPanelBox->addWidget(ColorPanel);
    // The order of the pages is the index stored as the last used page: 0 is the palette, 1 the
    // picker.
    tcColorSelection->addTab(tabGrid, QStringLiteral("Palette"));
    tcColorSelection->addTab(tabPanel, QStringLiteral("Color Picker"));

    btnDragColorPicker = new QToolButton(panel);
    btnDragColorPicker->setObjectName(QStringLiteral("btnDragColorPicker"));
    btnDragColorPicker->setIcon(ColorPickerIcon(24));
    btnDragColorPicker->setIconSize(QSize(24, 24));
    btnDragColorPicker->setFixedSize(37, 37);
    btnDragColorPicker->setCursor(Qt::PointingHandCursor);
    btnDragColorPicker->setToolTip(QStringLiteral("Click and drag to select color"));
    // eventFilter turns a press on this button and the release that follows into a pick from the
    // form under the cursor.
    btnDragColorPicker->installEventFilter(this);

    const auto spin = [panel](const char *Name) {
        auto *s = new TStudioSpinBox(panel);
        s->setObjectName(QLatin1String(Name));
        s->setRange(0, 255);
        return s;
    };
    edColorGridR = spin("edColorGridR");
    edColorGridG = spin("edColorGridG");
    edColorGridB = spin("edColorGridB");
    edColorGridHex = new QLineEdit(panel);
    edColorGridHex->setObjectName(QStringLiteral("edColorGridHex"));
    auto *values = new QGridLayout;
    values->setHorizontalSpacing(4);
    values->setVerticalSpacing(2);
    const std::pair<const char *, QWidget *> rows[] = {
            {"R:", edColorGridR}, {"G:", edColorGridG}, {"B:", edColorGridB}, {"Hex:", edColorGridHex}};
    int row = 0;
    for (const auto &[caption, editor] : rows) {
        // The label's name is "lb" followed by the editor's name, e.g. "lbedColorGridR".
        auto *label =
                NewNamed<QLabel>(panel, ("lb" + editor->objectName().toLatin1()).constData(), QLatin1String(caption));
        // The hex text under its caption, across the column; the numbers beside theirs.
        if (editor == edColorGridHex) {
            values->addWidget(label, row++, 0, 1, 2);
            values->addWidget(editor, row++, 0, 1, 2);
        } else {
            values->addWidget(label, row, 0);
            values->addWidget(editor, row++, 1);
        }
    }
    for (QSpinBox *s : {edColorGridR, edColorGridG, edColorGridB}) s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    btnColorOK = new QToolButton(panel);
    btnColorOK->setObjectName(QStringLiteral("btnColorOK"));
    btnColorOK->setText(QStringLiteral("OK"));
    btnColorOK->setToolTip(QStringLiteral("OK|Take the color shown and close"));
    btnColorOK->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *side = new QVBoxLayout;
    side->addWidget(btnColorOK);
    side->addWidget(btnDragColorPicker, 0, Qt::AlignHCenter);
    side->addLayout(values);
    side->addStretch(1);
    auto *sideColumn = new QWidget(panel);
    sideColumn->setLayout(side);
    side->setContentsMargins(0, 0, 0, 0);
    sideColumn->setFixedWidth(67);
    auto *top = new QHBoxLayout;
    top->addWidget(tcColorSelection);
    top->addWidget(sideColumn);

    LayoutAlpha = new QWidget(panel);
    LayoutAlpha->setObjectName(QStringLiteral("LayoutAlpha"));
    tbColorGridAlpha = new QSlider(Qt::Horizontal, LayoutAlpha);
    tbColorGridAlpha->setObjectName(QStringLiteral("tbColorGridAlpha"));
    tbColorGridAlpha->setRange(0, 255);
    tbColorGridAlpha->setValue(255);
    // Starts at "100%" to match the slider's 255; after that the slider's handler keeps it in
    // line.
    edColorGridAlpha = new QLineEdit(QStringLiteral("100%"), LayoutAlpha);
    edColorGridAlpha->setObjectName(QStringLiteral("edColorGridAlpha"));
    // Shows the slider's value only, so it can be neither edited nor focused.
    edColorGridAlpha->setReadOnly(true);
    edColorGridAlpha->setFocusPolicy(Qt::NoFocus);
    edColorGridAlpha->setFixedWidth(50);
    auto *alphaBox = new QHBoxLayout(LayoutAlpha);
    alphaBox->setContentsMargins(0, 0, 0, 0);
    lbAlpha = NewNamed<QLabel>(LayoutAlpha, "lbAlpha", QStringLiteral("Opacity"));
    alphaBox->addWidget(lbAlpha);
    alphaBox->addWidget(tbColorGridAlpha, 1);
    alphaBox->addWidget(edColorGridAlpha);

    rectSelectedColor = new QFrame(panel);
    rectSelectedColor->setObjectName(QStringLiteral("rectSelectedColor"));
    rectSelectedColor->setFixedSize(50, 50);
    gridCustomColors = new QWidget(panel);
    gridCustomColors->setObjectName(QStringLiteral("gridCustomColors"));
    gridCustomColors->setFixedSize(kCustomColumns * kCustomCell, kCustomRows * kCustomCell);
    FCustomLayout = new QGridLayout(gridCustomColors);
    FCustomLayout->setContentsMargins(0, 0, 0, 0);
    FCustomLayout->setSpacing(1);
    // The "+" is a child of the grid but has no CustomIndex, so CustomColorButtons skips it and
    // rebuildCustomButtons moves it instead of deleting it.
    btnCustomColorAdd = new QToolButton(gridCustomColors);
    btnCustomColorAdd->setObjectName(QStringLiteral("btnCustomColorAdd"));
    btnCustomColorAdd->setText(QStringLiteral("+"));
    btnCustomColorAdd->setToolTip(QStringLiteral("Add custom color|Add the color shown to the custom colors"));
    btnCustomColorAdd->setFixedSize(19, 19);
    QFont bold = btnCustomColorAdd->font();
    bold.setBold(true);
    bold.setPointSize(14);
    btnCustomColorAdd->setFont(bold);
    auto *custom = new QHBoxLayout;
    custom->addWidget(rectSelectedColor);
    custom->addWidget(gridCustomColors);
    custom->addStretch(1);

    auto *panelBox = new QVBoxLayout(panel);
    panelBox->setContentsMargins(6, 6, 6, 8);
    panelBox->addLayout(top);
    panelBox->addWidget(LayoutAlpha);
    panelBox->addLayout(custom);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(rectColorPopupHeader);
    box->addWidget(panel);

    gridPaletteColors->OnSelect = [this](int C, int R) { SelectPaletteCell(C, R); };
    for (QSpinBox *s : {edColorGridR, edColorGridG, edColorGridB})
        connect(s, &QSpinBox::valueChanged, this, [this] {
            if (FUpdatingControls) return;
            seenWhenClear();
            colorGridRGBChange();
        });
    connect(ColorPanel, &TColorPlane::Changed, this, [this] {
        if (FUpdatingControls) return;
        const TAlphaColor c = ColorPanel->Color();
        // The boxes are set under the flag so their own handlers stay silent; colorGridRGBChange
        // then runs once with the flag cleared.
        FUpdatingControls = true;
        setRGBBoxes(c);
        seenWhenClear();
        FUpdatingControls = false;
        colorGridRGBChange();
    });
    connect(tbColorGridAlpha, &QSlider::valueChanged, this, [this](int V) {
        // The percentage follows every slider change; only a change made by the user updates the
        // selected colour, with the slider as sender.
        edColorGridAlpha->setText(AlphaPercentText(V));
        if (!FUpdatingControls) UpdateSelectedColor(tbColorGridAlpha);
    });
    connect(edColorGridHex, &QLineEdit::textChanged, this, [this] { hexChanged(); });
    // Return in the hex field confirms the colour and closes the popup, just as OK does.
    connect(edColorGridHex, &QLineEdit::returnPressed, this, &TFMXColorSelection::ConfirmColor);
    connect(btnCustomColorAdd, &QToolButton::clicked, this,
            [this] { AddCustomColor(SelectedColor(), int(FCustomColors.size())); });
    connect(btnColorOK, &QToolButton::clicked, this, &TFMXColorSelection::ConfirmColor);

    for (const quint32 c : kDefaultCustomColors) AddCustomColor(c, int(FCustomColors.size()));
    // Runs before any callback is set, so this starting colour is passed to no one.
    SetSelectedColor(TAlphaColors::White);

    Lang = new TVerbalixLinked(this);
    Lang->SetName(QStringLiteral("Verbalix_FMXColorSelection"));
    LinkToStudioMainLang(Lang);
    // Values written by code are no stored texts.
    for (const char *entry : {"edColorGridHex.Text", "edColorGridAlpha.Text"})
        Lang->SmartExcludeProps()->Add(QLatin1String(entry));
    LoadStudioFormTranslations(this, Lang);
}

void TFMXColorSelection::ColorDropdown(QWidget *Control, TAlphaColor Color, bool AllowAlpha,
                                       TColorChangeRef OnColorChange, const QString &Title)
{
    // The owner's window is the form the picker reads from; without one, the picker button is
    // hidden.
    FLastActiveForm = parentWidget() ? parentWidget()->window() : nullptr;
    btnDragColorPicker->setVisible(FLastActiveForm != nullptr);
    // Also decides whether SelectedColor uses the slider (otherwise alpha is 255) and whether hex
    // text carries alpha.
    LayoutAlpha->setVisible(AllowAlpha);
    // For a new popup the callback is still empty at this point, so showing the starting colour
    // reports nothing. Clearing FDelivered afterwards lets the first colour chosen be passed even
    // if it equals an earlier one.
    SetSelectedColor(Color);
    FOnColorChange = std::move(OnColorChange);
    FDelivered.reset();
    lbColorPopupHeader->setText(Title);
    rectColorPopupHeader->setVisible(!Title.isEmpty());
    adjustSize();
    // Opens below the control's bottom-left corner, or at the cursor without a control.
    QPoint at = Control ? Control->mapToGlobal(QPoint(0, Control->height())) : QCursor::pos();
    // Keep the popup on the screen that holds its anchor.
    if (QScreen *screen = QGuiApplication::screenAt(at)) {
        const QRect avail = screen->availableGeometry();
        // Keeps the right edge on screen; qMax stops the bounds from crossing when the popup is
        // wider than the screen. With a screen spanning 0..1919, a width of 315 and x 1800, the
        // upper bound is 1604, so x becomes 1604.
        at.setX(qBound(avail.left(), at.x(), qMax(avail.left(), avail.right() - width())));
        // Without room below, it opens above the control instead.
        if (at.y() + height() > avail.bottom() && Control) at.setY(Control->mapToGlobal(QPoint(0, 0)).y() - height());
        // Never placed above the screen's top.
        at.setY(qMax(avail.top(), at.y()));
    }
    move(at);
    show();
}

// The way in for colours set by code. It is ignored while an update runs. Boxes, slider and plane
// are set under the flag; colorGridRGBChange then marks the palette and passes the colour on.
void TFMXColorSelection::SetSelectedColor(TAlphaColor Color)
{
    if (FUpdatingControls) return;
    FUpdatingControls = true;
    setRGBBoxes(Color);
    tbColorGridAlpha->setValue(qAlpha(Color.Value));
    // The plane holds no alpha, so it is given the opaque colour.
    ColorPanel->SetColor(opaque(Color));
    FUpdatingControls = false;
    colorGridRGBChange();
}

void TFMXColorSelection::seenWhenClear()
{
    // A colour chosen for a button without one (fully transparent) is a colour to see:
    // palette cells, the plane and the boxes give opaque colours; only the opacity row
    // makes one translucent.
    if (tbColorGridAlpha->value() != 0) return;
    // The flag is saved and restored because this runs both inside and outside guarded sections.
    // Under the flag, the slider's handler changes only the percentage text.
    const bool was = FUpdatingControls;
    FUpdatingControls = true;
    tbColorGridAlpha->setValue(255);
    FUpdatingControls = was;
}

void TFMXColorSelection::setRGBBoxes(TAlphaColor Color)
{
    // Alpha is not touched here; callers set the slider themselves.
    edColorGridR->setValue(qRed(Color.Value));
    edColorGridG->setValue(qGreen(Color.Value));
    edColorGridB->setValue(qBlue(Color.Value));
}

// Rebuilds the colour from the boxes, marks a matching palette cell, then updates with the default
// sender once the flag is cleared.
void TFMXColorSelection::colorGridRGBChange()
{
    if (FUpdatingControls) return;
    FUpdatingControls = true;
    SetSelectedGridColor(argb(255, edColorGridR->value(), edColorGridG->value(), edColorGridB->value()));
    FUpdatingControls = false;
    UpdateSelectedColor();
}

void TFMXColorSelection::SetSelectedGridColor(TAlphaColor Color)
{
    const TAlphaColor c = opaque(Color);
    // A colour not in the palette leaves no cell marked.
    gridPaletteColors->Selected = QPoint(-1, -1);
    // The last row holding the colour wins, within a row the first column.
    for (int r = 0; r < PaletteRows; ++r)
        for (int col = 0; col < PaletteColumns; ++col)
            if (kPalette[r * PaletteColumns + col] == c.Value) {
                gridPaletteColors->Selected = QPoint(col, r);
                // This leaves only the inner loop, which is why later rows can still win.
                break;
            }
    gridPaletteColors->update();
}

TAlphaColor TFMXColorSelection::SelectedColor() const
{
    // isVisibleTo checks against this popup, so it gives the row's state even before the popup is
    // shown. With R 255, G 0, B 0, slider at 128 and the row hidden, the result is 0xFFFF0000.
    const int alpha = LayoutAlpha->isVisibleTo(this) ? tbColorGridAlpha->value() : 255;
    return argb(alpha, edColorGridR->value(), edColorGridG->value(), edColorGridB->value());
}

// Sender names the control the change came from, which decides what is synced back.
void TFMXColorSelection::UpdateSelectedColor(QObject *Sender)
{
    const TAlphaColor c = SelectedColor();
    setSwatchFill(rectSelectedColor, c);
    // The plane is synced except during a guarded update started by the plane itself.
    if (!FUpdatingControls || Sender != ColorPanel) {
        const bool was = FUpdatingControls;
        FUpdatingControls = true;
        ColorPanel->SetColor(opaque(c));
        FUpdatingControls = was;
    }
    // A hex text is taken as typed only when the popup closes: the values between two
    // keystrokes are no choice.
    if (Sender != edColorGridHex) {
        deliver(c);
        FTypedHexPending = false;
    }
    // The hex text is rewritten only outside a guarded update, and never for a change that came
    // from the hex field, so text being typed is not replaced mid-word.
    if (!FUpdatingControls && Sender != edColorGridHex) {
        FUpdatingControls = true;
        edColorGridHex->setText(AlphaColorToHex(c));
        FUpdatingControls = false;
    }
}

void TFMXColorSelection::deliver(TAlphaColor Color)
{
    // Nothing is passed without a callback, and the same colour is not passed twice in a row.
    if (!FOnColorChange || FDelivered == Color) return;
    FDelivered = Color;
    FOnColorChange(Color);
}

void TFMXColorSelection::ConfirmColor()
{
    // The colour shown is the one chosen, also when it is the one the popup opened with
    // or a hex text not yet taken.
    deliver(SelectedColor());
    // close runs closeEvent, which calls the close-up procedure and drops the callback.
    close();
}

// Parses the text on every keystroke. Typing "#F" shows R 15, G 0, B 0 with alpha 255, but that
// colour is not passed on.
void TFMXColorSelection::hexChanged()
{
    if (FUpdatingControls) return;
    const TAlphaColor c = HexToAlphaColor(edColorGridHex->text());
    FUpdatingControls = true;
    setRGBBoxes(c);
    // Under the flag the slider handler changes only the percentage, so hex text sets alpha
    // without a second update.
    tbColorGridAlpha->setValue(qAlpha(c.Value));
    SetSelectedGridColor(c);
    FUpdatingControls = false;
    UpdateSelectedColor(edColorGridHex);
    // closeEvent passes this colour if the popup is left without OK, Return or Escape.
    FTypedHexPending = true;
}

QPoint TFMXColorSelection::SelectedPaletteCell() const { return gridPaletteColors->Selected; }

void TFMXColorSelection::SelectPaletteCell(int Column, int Row)
{
    // Public, so the cell is checked against the grid; a call during an update is ignored.
    if (FUpdatingControls || Column < 0 || Row < 0 || Column >= PaletteColumns || Row >= PaletteRows) return;
    const TAlphaColor c = kPalette[Row * PaletteColumns + Column];
    FUpdatingControls = true;
    setRGBBoxes(c);
    // A cell picked while opacity is at 0 makes the colour opaque, as the palette gives visible
    // colours.
    seenWhenClear();
    gridPaletteColors->Selected = QPoint(Column, Row);
    gridPaletteColors->update();
    FUpdatingControls = false;
    UpdateSelectedColor(gridPaletteColors);
}

QList<TAlphaColor> TFMXColorSelection::GetPaletteColors()
{
    QList<TAlphaColor> result;
    // Row by row, the same order kPalette uses.
    for (const quint32 c : kPalette) result.append(c);
    return result;
}

QString TFMXColorSelection::AlphaColorToHex(TAlphaColor Color) const
{
    // Alpha appears in the text only while the opacity row is visible.
    return ::AlphaColorToHex(Color, LayoutAlpha->isVisibleTo(this));
}

// Example: with [A, B, C, D], AddCustomColor(C, 4) removes C at 2; since 2 < 4, Index becomes 3,
// and the result is [A, B, D, C].
void TFMXColorSelection::AddCustomColor(TAlphaColor Color, int Index)
{
    // A colour is kept once; positions shift only for removals before Index.
    for (int i = int(FCustomColors.size()) - 1; i >= 0; --i)
        if (FCustomColors[i] == Color) {
            FCustomColors.removeAt(i);
            if (i < Index) --Index;
        }
    // At the limit the last entry goes, so the insert keeps the count at the limit.
    if (FCustomColors.size() >= MaxCustomColors()) FCustomColors.removeAt(MaxCustomColors() - 1);
    Index = qBound(0, Index, int(FCustomColors.size()));
    FCustomColors.insert(Index, Color);
    rebuildCustomButtons();
    Q_EMIT CustomColorsChanged();
}

void TFMXColorSelection::DeleteCustomColor(int Index)
{
    // An index outside the list is ignored.
    if (Index < 0 || Index >= FCustomColors.size()) return;
    FCustomColors.removeAt(Index);
    rebuildCustomButtons();
    Q_EMIT CustomColorsChanged();
}

void TFMXColorSelection::MoveCustomColor(int From, int To)
{
    if (From < 0 || From >= FCustomColors.size()) return;
    // A target past the end goes to the last place: with 5 colours, To = 9 becomes 4.
    To = qBound(0, To, int(FCustomColors.size()) - 1);
    if (From == To) return;
    FCustomColors.move(From, To);
    rebuildCustomButtons();
    Q_EMIT CustomColorsChanged();
}

QList<QToolButton *> TFMXColorSelection::CustomColorButtons() const
{
    QList<QToolButton *> buttons;
    // Only direct children with CustomIndex count, which leaves out the "+".
    for (QToolButton *b : gridCustomColors->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        if (b->property("CustomIndex").isValid()) buttons << b;
    return buttons;
}

TAlphaColor TFMXColorSelection::GetCustomColor(int Index) const
{
    // An index outside the list gives 0.
    return Index >= 0 && Index < FCustomColors.size() ? FCustomColors[Index] : TAlphaColor(0);
}

void TFMXColorSelection::SetCustomColors(const QList<TAlphaColor> &Colors)
{
    // Blocks this popup's signals so loading does not emit CustomColorsChanged once per colour.
    const QSignalBlocker block(this);
    FCustomColors.clear();
    // Duplicates keep their later place: [A, B, A] loads as [B, A], since the second A removes the
    // first and Index drops from 2 to 1.
    for (const TAlphaColor c : Colors) AddCustomColor(c, int(FCustomColors.size()));
}

void TFMXColorSelection::rebuildCustomButtons()
{
    // Old buttons are deleted and made anew, so each click handler captures the index it has after
    // this rebuild.
    for (QToolButton *b : CustomColorButtons()) delete b;
    FCustomLayout->removeWidget(btnCustomColorAdd);
    QWidget *previous = nullptr;
    // One more pass than there are colours: the last one places the "+".
    for (int i = 0; i <= FCustomColors.size(); ++i) {
        QToolButton *b = btnCustomColorAdd;
        if (i < FCustomColors.size()) {
            const TAlphaColor c = FCustomColors[i];
            b = new QToolButton(gridCustomColors);
            // Unnamed: their hints are colour values, no texts to translate.
            b->setFixedSize(btnCustomColorAdd->size());
            b->setIconSize(btnCustomColorAdd->size() - QSize(5, 5));
            b->setIcon(swatchIcon(c, b->iconSize()));
            b->setToolTip(AlphaColorToHex(c));
            b->setProperty("CustomIndex", i);
            b->setAcceptDrops(true);
            b->installEventFilter(this);
            // A click shows the stored colour through SetSelectedColor, which also passes it on.
            connect(b, &QToolButton::clicked, this, [this, i] { SetSelectedColor(GetCustomColor(i)); });
        }
        // The "+" takes the cell after the last colour; it is hidden when the grid is full.
        b->setVisible(i < kCustomColumns * kCustomRows);
        // Row-major placement: index 9 goes to row 1, column 1.
        FCustomLayout->addWidget(b, i / kCustomColumns, i % kCustomColumns);
        // Tab order follows the custom colours' order, ending at the "+".
        if (previous) setTabOrder(previous, b);
        previous = b;
    }
}

void TFMXColorSelection::closeEvent(QCloseEvent *Event)
{
    // FClosed lets the close-up work run only once, even if close events repeat.
    if (!FClosed) {
        FClosed = true;
        // Left by a click elsewhere as by OK: what was typed stays.
        if (FTypedHexPending) deliver(SelectedColor());
        if (FCloseupProcedure) FCloseupProcedure(this);
        // Once the callback is cleared, nothing more reaches the button from this popup.
        FOnColorChange = nullptr;
        FLastActiveForm = nullptr;
    }
    QFrame::closeEvent(Event);
}

void TFMXColorSelection::keyPressEvent(QKeyEvent *Event)
{
    // Escape closes the popup (the popup's own handling) and drops what was typed.
    if (Event->matches(QKeySequence::Cancel)) FTypedHexPending = false;
    QFrame::keyPressEvent(Event);
}

bool TFMXColorSelection::ownCustomColorDrag(const QDropEvent *Event) const
{
    // Positions mean something only in the popup the colour was dragged from.
    const auto *source = qobject_cast<const QWidget *>(Event->source());
    // The source must be a widget inside this popup; drags from elsewhere are ignored.
    return Event->mimeData()->hasFormat(kCustomColorMime) && source && isAncestorOf(source);
}

// A press records where it happened; a move far enough with the button held starts a drag carrying
// this button's index. A drop on a custom button plans a move to that button's index.
bool TFMXColorSelection::customColorEvent(QToolButton *Button, QEvent *Event)
{
    const int index = Button->property("CustomIndex").toInt();
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(Event);
        if (e->button() == Qt::LeftButton) FCustomPressPos = e->position().toPoint();
        return false;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(Event);
        if (!(e->buttons() & Qt::LeftButton) || FCustomPressPos.x() < 0) return false;
        const QPoint d = e->position().toPoint() - FCustomPressPos;
        // The drag starts only past the threshold: a move of (2, 2) starts nothing, one of (3, 0)
        // does.
        if (qAbs(d.x()) <= 2 && qAbs(d.y()) < 3) return false;
        // Reset so that one press starts at most one drag.
        FCustomPressPos = QPoint(-1, -1);
        // Releases the button's pressed look so the drag does not count as a click.
        Button->setDown(false);
        auto *drag = new QDrag(Button);
        auto *data = new QMimeData;
        data->setData(kCustomColorMime, QByteArray::number(index));
        drag->setMimeData(data);
        drag->setPixmap(Button->grab());
        drag->setHotSpot(e->position().toPoint());
        // exec returns only when the drag is over, after the drop handler has stored FAfterDrag.
        drag->exec(Qt::MoveAction);
        // The row is rebuilt (and this button deleted) only once the drag is over and
        // this handler has returned.
        if (FAfterDrag) QMetaObject::invokeMethod(this, std::exchange(FAfterDrag, {}), Qt::QueuedConnection);
        return true;
    }
    case QEvent::MouseButtonRelease: FCustomPressPos = QPoint(-1, -1); return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDropEvent *>(Event);
        // Other drags fall through to the button's own handling.
        if (!ownCustomColorDrag(e)) return false;
        e->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(Event);
        if (!ownCustomColorDrag(e)) return false;
        e->acceptProposedAction();
        // The index the colour was dragged from; a drop on its own button makes MoveCustomColor do
        // nothing.
        const int from = e->mimeData()->data(kCustomColorMime).toInt();
        FAfterDrag = [this, from, index] { MoveCustomColor(from, index); };
        return true;
    }
    default: return false;
    }
}

bool TFMXColorSelection::eventFilter(QObject *Watched, QEvent *Event)
{
    // Custom buttons are handled first; events they do not take go on to the checks below.
    if (auto *b = qobject_cast<QToolButton *>(Watched); b && b->property("CustomIndex").isValid())
        if (customColorEvent(b, Event)) return true;
    // A custom colour dropped on the panel outside the row is deleted.
    if (Watched->objectName() == QLatin1String("rectColorPopup")) {
        if (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove || Event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(Event);
            if (ownCustomColorDrag(e)) {
                e->acceptProposedAction();
                if (Event->type() == QEvent::Drop) {
                    const int from = e->mimeData()->data(kCustomColorMime).toInt();
                    FAfterDrag = [this, from] { DeleteCustomColor(from); };
                }
                return true;
            }
        }
    }
    // The picker: press on its image, release over the form whose colour is wanted.
    if (Watched == btnDragColorPicker && FLastActiveForm) {
        if (Event->type() == QEvent::MouseButtonPress) {
            btnDragColorPicker->setCursor(Qt::CrossCursor);
        } else if (Event->type() == QEvent::MouseButtonRelease) {
            btnDragColorPicker->setCursor(Qt::PointingHandCursor);
            pickFromForm(static_cast<QMouseEvent *>(Event)->globalPosition().toPoint());
            // The release is consumed, so the picker button does not also register a click.
            return true;
        }
    }
    return QFrame::eventFilter(Watched, Event);
}

// Reads the colour from the form's own rendering at a screen position; positions outside the form
// are ignored.
void TFMXColorSelection::pickFromForm(const QPoint &GlobalPos)
{
    if (!FLastActiveForm) return;
    const QPoint local = FLastActiveForm->mapFromGlobal(GlobalPos);
    if (!FLastActiveForm->rect().contains(local)) return;
    // grab renders only the form itself, so other windows over it do not count.
    const QPixmap shot = FLastActiveForm->grab();
    // The grab is in device pixels.
    const QPoint device = (QPointF(local) * shot.devicePixelRatio()).toPoint();
    const QImage img = shot.toImage();
    if (!img.rect().contains(device)) return;
    // The picked colour is opaque; alpha comes only from the slider.
    SetSelectedColor(opaque(img.pixel(device)));
}

// ---- entry points -----------------------------------------------------------------

bool ColorButtonDropdown(QObject *Sender, bool AllowAlpha)
{
    // True when a popup was opened, i.e. the sender was a colour button.
    return DisplayColorButtonColorPopup(Sender, AllowAlpha) != nullptr;
}

// The page index stored when the last popup closed.
int ColorSelectorLastUsedTab() { return StudioAppSettings()->ColorSelectorLastUsedTab(); }

// Close-up procedure of button popups: stores the page that was open so the next popup opens on
// it.
void CloseupColorPopup(TFMXColorSelection *ColorSelection)
{
    if (ColorSelection)
        StudioAppSettings()->SetColorSelectorLastUsedTab(ColorSelection->tcColorSelection->currentIndex());
}

// Opens a popup for a TColorButton sender, with the button's colour. Each chosen colour goes to
// ChooseColor; returns the popup, or null for a missing or wrong sender.
TFMXColorSelection *DisplayColorButtonColorPopup(QObject *Sender, bool AllowAlpha)
{
    if (!Sender) return nullptr;
    auto *button = qobject_cast<TColorButton *>(Sender);
    if (!button) {
        qCWarning(lcColorSelection) << "ColorButtonDropdown() must be called with a TColorButton as argument";
        return nullptr;
    }
    // The button's window owns the popup and is the form the picker reads from.
    auto *popup = new TFMXColorSelection(button->window());
    popup->SetCloseupProcedure(CloseupColorPopup);
    // A stored page that no longer exists opens the first one.
    const int tab = ColorSelectorLastUsedTab();
    popup->tcColorSelection->setCurrentIndex(tab >= 0 && tab < popup->tcColorSelection->count() ? tab : 0);
    // Held by QPointer, so a button destroyed while the popup is open receives nothing.
    QPointer<TColorButton> target(button);
    popup->ColorDropdown(button, button->Color(), AllowAlpha, [target](TAlphaColor C) {
        if (target) target->ChooseColor(C);
    });
    return popup;
}
