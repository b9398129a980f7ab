/*
 * Layered icons. A manager holds a collection of layer definitions, and each linked icon mirrors
 * that collection with one child display widget per layer. A change to a definition goes through
 * the collection's Update to ConfigurationChanged; every linked icon then rebuilds its layers with
 * SynchronizeLayers, takes the manager's active layer and shows only that one. Manager and icons
 * hold each other through QPointers, and each tells the other when it goes away. The display
 * widgets paint their content scaled and centred, and a disabled look is drawn through an
 * offscreen pixmap.
 */
#include "app/GlyphsLayerManager.h"

#include "app/StudioLook.h"
#include "controls/PathData.h"

#include <QPainter>

// ---- layer definitions ----------------------------------------------------------------

TGlyphLayerInfo::TGlyphLayerInfo(TCollection *Collection)
    : TCollectionItem(Collection), FSVGFill(new TBrush(TBrushKind::Solid, TAlphaColors::White, this)),
      FSVGStroke(new TStrokeBrush(TBrushKind::None, TAlphaColors::White, this))
{
    // Edits to either brush count as a change to the definition and reach the manager.
    connect(FSVGFill, &TBrush::Changed, this, &TGlyphLayerInfo::changed);
    connect(FSVGStroke, &TBrush::Changed, this, &TGlyphLayerInfo::changed);
}

// Cleared so that changes made while the item is torn down send no updates to the collection.
TGlyphLayerInfo::~TGlyphLayerInfo() { DoNotify = false; }

void TGlyphLayerInfo::changed()
{
    // Collection() is null for an item with no collection; DoNotify lets a caller make several
    // changes with a single update.
    if (DoNotify && Collection()) Collection()->Update(this);
}

void TGlyphLayerInfo::SetLayerImages(TqvImageList *v)
{
    if (FLayerImages == v) return;
    FLayerImages = v;
    changed();
}

void TGlyphLayerInfo::SetSVGPathIsSquare(bool v)
{
    if (FSVGPathIsSquare == v) return;
    FSVGPathIsSquare = v;
    changed();
}

void TGlyphLayerInfo::SetLayerType(TGlyphLayerType v)
{
    if (FLayerType == v) return;
    FLayerType = v;
    changed();
}

TGlyphsLayerInfos::TGlyphsLayerInfos(TqvGlyphsLayerManager *Manager)
    : TCollection(CollectionItemFactory<TGlyphLayerInfo>(), Manager), FManager(Manager)
{}

TGlyphLayerInfo *TGlyphsLayerInfos::AddLayer(TGlyphLayerType Type)
{
    auto *info = static_cast<TGlyphLayerInfo *>(Add());
    // Notifications are held off while the type is set, then one Update is sent. An
    // AddLayer(gltNone) would still notify, even though SetLayerType returns early when the type
    // is already gltNone.
    info->DoNotify = false;
    info->SetLayerType(Type);
    info->DoNotify = true;
    Update(info);
    return info;
}

void TGlyphsLayerInfos::DeleteLayer(int Index)
{
    Delete(Index);
    // There is no item to pass, because it has already been deleted.
    Update(nullptr);
}

void TGlyphsLayerInfos::Update(TCollectionItem *)
{
    // Skipped while the manager is being destroyed, when its icons are being unlinked rather than
    // rebuilt.
    if (!FManager->Destroying()) FManager->ConfigurationChanged();
}

// ---- manager ------------------------------------------------------------------------

TqvGlyphsLayerManager::TqvGlyphsLayerManager(QObject *Owner)
    : TComponent(qobject_cast<TComponent *>(Owner)), FInfos(new TGlyphsLayerInfos(this))
{
    // If the TComponent base left the object without a parent, a plain QObject owner is set here
    // so that the owner still deletes it.
    if (Owner && !parent()) setParent(Owner);
}

TqvGlyphsLayerManager::~TqvGlyphsLayerManager()
{
    // Set first, so that RemoveReference calls arriving during teardown leave FLinked unchanged
    // while it is being iterated.
    FDestroying = true;
    for (const QPointer<TqvMultiLayerGlyph> &g : std::as_const(FLinked))
        if (g) g->ManagerDestroyed();
}

QList<TqvMultiLayerGlyph *> TqvGlyphsLayerManager::LinkedGlyphs() const
{
    QList<TqvMultiLayerGlyph *> result;
    // Entries whose icon has already been deleted are null and are skipped.
    for (const QPointer<TqvMultiLayerGlyph> &g : FLinked)
        if (g) result.append(g);
    return result;
}

void TqvGlyphsLayerManager::AddReference(TqvMultiLayerGlyph *G)
{
    if (!G) return;
    // Linking the same icon twice keeps one entry, but it is synchronised again each time.
    if (!LinkedGlyphs().contains(G)) FLinked.append(G);
    // A newly linked icon gets the current layers and active layer straight away.
    G->SynchronizeLayers();
    G->TakeActiveLayer(FActiveLayer);
    G->ShowActiveLayer();
}

void TqvGlyphsLayerManager::RemoveReference(TqvMultiLayerGlyph *G)
{
    if (FDestroying) return;
    // This also prunes entries of icons that have already been deleted.
    FLinked.removeIf([G](const QPointer<TqvMultiLayerGlyph> &p) { return !p || p == G; });
}

void TqvGlyphsLayerManager::SetActiveLayer(int N)
{
    // N is not range-checked: an index that names no layer hides every layer of each icon.
    if (N == FActiveLayer) return;
    FActiveLayer = N;
    // Icons taken off their form are dropped.
    FLinked.removeIf([](const QPointer<TqvMultiLayerGlyph> &p) { return !p || !p->parentWidget(); });
    for (TqvMultiLayerGlyph *g : LinkedGlyphs()) {
        g->SynchronizeLayers();
        g->TakeActiveLayer(N);
        g->ShowActiveLayer();
    }
}

void TqvGlyphsLayerManager::ConfigurationChanged()
{
    // Runs on every Update of the collection, so each definition edit rebuilds every linked icon.
    for (TqvMultiLayerGlyph *g : LinkedGlyphs()) {
        g->SynchronizeLayers();
        g->TakeActiveLayer(FActiveLayer);
        g->ShowActiveLayer();
    }
}

// ---- display controls -----------------------------------------------------------------

TqvPathDisplay::TqvPathDisplay(QWidget *parent)
    : QWidget(parent), FFill(new TBrush(TBrushKind::Solid, TAlphaColors::White, this)),
      FStroke(new TStrokeBrush(TBrushKind::None, TAlphaColors::White, this))
{
    // Any change to the brushes repaints the path.
    connect(FFill, &TBrush::Changed, this, qOverload<>(&QWidget::update));
    connect(FStroke, &TBrush::Changed, this, qOverload<>(&QWidget::update));
}

void TqvPathDisplay::SetData(const QString &Data)
{
    FData = Data;
    TPathData p;
    p.SetData(Data);
    FPath = p.ToPainterPath();
    // With odd-even filling, inner subpaths become holes whichever way they are drawn.
    FPath.setFillRule(Qt::OddEvenFill);
    update();
}

namespace {
// Paint draws the glyph; while Glyph is disabled (a disabled button or window holds it)
// the drawing is shown the way the look shows a disabled icon.
template <class TPaint>
void paintGlyph(QWidget *Glyph, TPaint Paint)
{
    if (Glyph->isEnabled()) {
        QPainter painter(Glyph);
        Paint(painter);
        return;
    }
    // The offscreen drawing is made at the device pixel ratio, so the disabled look stays sharp on
    // high-DPI screens.
    const qreal scale = Glyph->devicePixelRatioF();
    QPixmap drawn(Glyph->size() * scale);
    drawn.setDevicePixelRatio(scale);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        Paint(painter);
    }
    QPainter(Glyph).drawPixmap(0, 0, StudioDisabledPixmap(drawn));
}
} // namespace

void TqvPathDisplay::paintEvent(QPaintEvent *)
{
    if (FPath.isEmpty()) return;
    // The path is inset by the stroke thickness, and by at least 1 pixel, so that the stroke is
    // not cut off at the widget edges.
    const qreal inset = qMax<qreal>(1, FStroke->Kind() == TBrushKind::None ? 0 : FStroke->Thickness());
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const QRectF b = FPath.boundingRect();
    // A straight line has zero width or height; it is skipped, because the scale below divides by
    // both.
    if (b.width() <= 0 || b.height() <= 0 || area.isEmpty()) return;
    // Fitted keeping the proportions, centred.
    const qreal s = qMin(area.width() / b.width(), area.height() / b.height());
    QTransform t;
    t.translate(area.center().x(), area.center().y());
    t.scale(s, s);
    t.translate(-b.center().x(), -b.center().y());
    const QPainterPath shown = t.map(FPath);
    // The brushes get the bounds on screen, so that gradients span the shape as drawn.
    const QRectF r = shown.boundingRect();
    paintGlyph(this, [&](QPainter &Painter) {
        Painter.setRenderHint(QPainter::Antialiasing);
        Painter.setBrush(FFill->ToQBrush(r));
        Painter.setPen(FStroke->ToQPen(r));
        Painter.drawPath(shown);
    });
}

void TqvImageDisplay::paintEvent(QPaintEvent *)
{
    const QPixmap p = Current();
    if (p.isNull()) return;
    // This is the pixmap's logical size. It is scaled up or down to fit with its aspect kept; a
    // 16×16 image in a 32×24 widget becomes 24×24 at x = 4.
    QSizeF size = QSizeF(p.size()) / p.devicePixelRatio();
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    paintGlyph(this, [&](QPainter &Painter) {
        Painter.setRenderHint(QPainter::SmoothPixmapTransform);
        Painter.drawPixmap(target, p, QRectF(p.rect()));
    });
}

// ---- icon ---------------------------------------------------------------------------

TqvMultiLayerGlyph::TqvMultiLayerGlyph(QWidget *parent) : QWidget(parent)
{
    // The icon and its layer controls ignore the mouse, so clicks reach the widget beneath them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

TqvMultiLayerGlyph::~TqvMultiLayerGlyph()
{
    // FManager is a QPointer, so it is null if the manager was destroyed first.
    if (FManager) FManager->RemoveReference(this);
}

void TqvMultiLayerGlyph::SetLayerManager(TqvGlyphsLayerManager *M)
{
    if (FManager == M) return;
    if (FManager) FManager->RemoveReference(this);
    FManager = M;
    // AddReference synchronises the icon and shows the manager's active layer.
    if (M)
        M->AddReference(this);
    else
        SynchronizeLayers();
}

void TqvMultiLayerGlyph::SetActiveLayer(int N)
{
    if (N == FActiveLayer) return;
    // This guard applies only to manual changes; the manager sets the layer through
    // TakeActiveLayer, which bypasses it.
    if (!FCanChangeManually || N < 0 || N >= LayerCount()) return;
    FActiveLayer = N;
    ShowActiveLayer();
}

QString TqvMultiLayerGlyph::ConstructLayerControlName(int Index) const
{
    // An icon named SaveIcon gives "SaveIcon_Layer_2_DisplayControl" for index 2.
    return QStringLiteral("%1_Layer_%2_DisplayControl").arg(objectName()).arg(Index);
}

void TqvMultiLayerGlyph::SetName(const QString &Name)
{
    setObjectName(Name);
    for (int i = 0; i < LayerCount(); ++i)
        if (FLayers.at(i).DisplayControl) FLayers[i].DisplayControl->setObjectName(ConstructLayerControlName(i));
}

void TqvMultiLayerGlyph::setLayerType(TGlyphLayer &Layer, int Index, TGlyphLayerType Type)
{
    // The control is kept when the type is unchanged, unless a layer with a type lost its control
    // (the QPointer became null).
    if (Layer.LayerType == Type && (Type == TGlyphLayerType::gltNone || Layer.DisplayControl)) return;
    delete Layer.DisplayControl.data();
    Layer.LayerType = Type;
    QWidget *control = nullptr;
    switch (Type) {
    case TGlyphLayerType::gltNone: break;
    case TGlyphLayerType::gltGlyph:
    // Glyph and image layers share the bitmap control; configureLayer decides what it shows.
    case TGlyphLayerType::gltImage: control = new TqvImageDisplay(this); break;
    case TGlyphLayerType::gltSVGPath: control = new TqvPathDisplay(this); break;
    }
    if (control) {
        control->setObjectName(ConstructLayerControlName(Index));
        control->setAttribute(Qt::WA_TransparentForMouseEvents);
        // At creation only the active layer is visible.
        control->setVisible(Index == FActiveLayer);
    }
    Layer.DisplayControl = control;
}

void TqvMultiLayerGlyph::configureLayer(int Index)
{
    TGlyphLayer &layer = FLayers[Index];
    QWidget *control = layer.DisplayControl;
    if (layer.LayerType == TGlyphLayerType::gltNone || !control) return;
    control->setGeometry(rect());
    const TGlyphLayerInfo *info = layer.LayerInfo;
    if (auto *path = qobject_cast<TqvPathDisplay *>(control)) {
        // A square path takes the largest centred square: a 40×30 icon gives 30×30 at (5, 0).
        if (info && info->SVGPathIsSquare()) {
            const int side = qMin(width(), height());
            control->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
        }
        // The path data is parsed again only when it differs.
        if (path->Data() != FPathData) path->SetData(FPathData);
        if (info) {
            // The definition's brushes are copied in; without a definition the control keeps its
            // own brushes.
            path->Fill()->Assign(info->SVGFill());
            path->Stroke()->Assign(info->SVGStroke());
        }
    } else if (auto *image = qobject_cast<TqvImageDisplay *>(control)) {
        // A glyph layer shows an image from the definition's list by index; an image layer shows
        // the icon's own picture.
        if (layer.LayerType == TGlyphLayerType::gltGlyph) {
            image->ImageIndex = FImageIndex;
            if (info) image->Images = info->LayerImages();
        } else {
            image->Picture = FPicture;
        }
        image->update();
    }
}

void TqvMultiLayerGlyph::SynchronizeLayers()
{
    if (!FManager) return;
    const TGlyphsLayerInfos *infos = FManager->GlyphLayerInfos();
    // Surplus layers are removed from the end, and their controls are deleted.
    while (LayerCount() > infos->Count()) {
        delete FLayers.last().DisplayControl.data();
        FLayers.removeLast();
    }
    for (int j = 0; j < infos->Count(); ++j) {
        if (j >= LayerCount()) FLayers.append(TGlyphLayer());
        // The type is set before the definition is linked, and configureLayer then reads both.
        setLayerType(FLayers[j], j, infos->Items(j)->LayerType());
        FLayers[j].LayerInfo = infos->Items(j);
        configureLayer(j);
    }
}

void TqvMultiLayerGlyph::ShowActiveLayer()
{
    // At most one control is visible, and none if the active index names no layer.
    for (int i = 0; i < LayerCount(); ++i)
        if (FLayers.at(i).DisplayControl) FLayers[i].DisplayControl->setVisible(i == FActiveLayer);
}

void TqvMultiLayerGlyph::SetImageIndex(int Index)
{
    FImageIndex = Index;
    // Content is kept on the icon, so layers rebuilt later get it again through configureLayer.
    for (int i = 0; i < LayerCount(); ++i) configureLayer(i);
}

void TqvMultiLayerGlyph::SetPathData(const QString &Data)
{
    FPathData = Data;
    for (int i = 0; i < LayerCount(); ++i) configureLayer(i);
}

void TqvMultiLayerGlyph::SetPicture(const QPixmap &Picture)
{
    FPicture = Picture;
    for (int i = 0; i < LayerCount(); ++i) configureLayer(i);
}

void TqvMultiLayerGlyph::resizeEvent(QResizeEvent *)
{
    // Layer controls follow the icon's size.
    for (int i = 0; i < LayerCount(); ++i) configureLayer(i);
}
