#pragma once
// Layered icons: each icon holds one display control per layer (a bitmap glyph from an
// image list, a picture, or a vector path), and one layer manager per form defines the
// layers and which of them every linked icon shows. Switching the manager's active
// layer switches the icon style of the whole form at once.

#include "controls/Brush.h"
#include "rtl/Classes.h"

#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace VeltoraGlyphs {
Q_NAMESPACE
enum class TGlyphLayerType
{
    gltNone,
    gltGlyph,
    gltImage,
    gltSVGPath
};
Q_ENUM_NS(TGlyphLayerType)
} // namespace VeltoraGlyphs
using TGlyphLayerType = VeltoraGlyphs::TGlyphLayerType;

class TqvGlyphsLayerManager;
class TqvMultiLayerGlyph;

// Bitmap images by index, for the glyph layers.
class TqvImageList : public TComponent
{
    Q_OBJECT
public:
    explicit TqvImageList(QObject *Owner = nullptr) : TComponent(nullptr) { setParent(Owner); }
    int Count() const { return int(FImages.size()); }
    QPixmap Image(int Index) const { return Index >= 0 && Index < Count() ? FImages.at(Index) : QPixmap(); }
    int Add(const QPixmap &Image)
    {
        FImages.append(Image);
        return Count() - 1;
    }
    void Clear() { FImages.clear(); }

private:
    QList<QPixmap> FImages;
};

// One layer definition of a manager.
class TGlyphLayerInfo : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(bool SVGPathIsSquare READ SVGPathIsSquare WRITE SetSVGPathIsSquare)
    Q_PROPERTY(TGlyphLayerType LayerType READ LayerType WRITE SetLayerType)
    Q_PROPERTY(TBrush *SVGFill READ SVGFill WRITE SetSVGFill)
    Q_PROPERTY(TStrokeBrush *SVGStroke READ SVGStroke WRITE SetSVGStroke)
public:
    explicit TGlyphLayerInfo(TCollection *Collection = nullptr);
    ~TGlyphLayerInfo() override;

    TqvImageList *LayerImages() const { return FLayerImages; }
    void SetLayerImages(TqvImageList *v);
    bool SVGPathIsSquare() const { return FSVGPathIsSquare; }
    void SetSVGPathIsSquare(bool v);
    TGlyphLayerType LayerType() const { return FLayerType; }
    void SetLayerType(TGlyphLayerType v);
    TBrush *SVGFill() const { return FSVGFill; }
    // The brush setters copy the given brush into the held one: the caller keeps its own.
    void SetSVGFill(TBrush *v) { FSVGFill->Assign(v); }
    TStrokeBrush *SVGStroke() const { return FSVGStroke; }
    void SetSVGStroke(TStrokeBrush *v) { FSVGStroke->Assign(v); }

    bool DoNotify = true;

private:
    void changed();
    QPointer<TqvImageList> FLayerImages;
    bool FSVGPathIsSquare = true;
    TGlyphLayerType FLayerType = TGlyphLayerType::gltNone;
    TBrush *FSVGFill;
    TStrokeBrush *FSVGStroke;
};

class TGlyphsLayerInfos : public TCollection
{
    Q_OBJECT
public:
    explicit TGlyphsLayerInfos(TqvGlyphsLayerManager *Manager);
    TGlyphLayerInfo *Items(int i) const { return static_cast<TGlyphLayerInfo *>(TCollection::Items(i)); }
    // Adds a definition of Type; the manager re-applies its configuration.
    TGlyphLayerInfo *AddLayer(TGlyphLayerType Type);
    void DeleteLayer(int Index);
    void Update(TCollectionItem *Item) override;

private:
    TqvGlyphsLayerManager *FManager;
};

class TqvGlyphsLayerManager : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TGlyphsLayerInfos *GlyphLayerInfos READ GlyphLayerInfos)
    Q_PROPERTY(int ActiveLayer READ ActiveLayer WRITE SetActiveLayer)
public:
    explicit TqvGlyphsLayerManager(QObject *Owner = nullptr);
    // Linked icons drop their reference to the manager.
    ~TqvGlyphsLayerManager() override;

    TGlyphsLayerInfos *GlyphLayerInfos() const { return FInfos; }
    int ActiveLayer() const { return FActiveLayer; }
    void SetActiveLayer(int N);
    void AddReference(TqvMultiLayerGlyph *G);
    void RemoveReference(TqvMultiLayerGlyph *G);
    // Every linked icon re-synchronises its layers and shows the active one.
    void ConfigurationChanged();
    QList<TqvMultiLayerGlyph *> LinkedGlyphs() const;
    bool Destroying() const { return FDestroying; }

private:
    TGlyphsLayerInfos *FInfos;
    int FActiveLayer = -1;
    QList<QPointer<TqvMultiLayerGlyph>> FLinked;
    bool FDestroying = false;
};

// The vector display control: path data scaled to fit, with a fill and a stroke.
class TqvPathDisplay : public QWidget
{
    Q_OBJECT
public:
    explicit TqvPathDisplay(QWidget *parent = nullptr);
    QString Data() const { return FData; }
    void SetData(const QString &Data);
    TBrush *Fill() const { return FFill; }
    TStrokeBrush *Stroke() const { return FStroke; }
    QPainterPath Path() const { return FPath; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString FData;
    QPainterPath FPath;
    TBrush *FFill;
    TStrokeBrush *FStroke;
};

// The bitmap display control: one image of an image list, or a picture of its own.
class TqvImageDisplay : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    QPointer<TqvImageList> Images;
    int ImageIndex = -1;
    QPixmap Picture;
    QPixmap Current() const { return Images ? Images->Image(ImageIndex) : Picture; }

protected:
    void paintEvent(QPaintEvent *) override;
};

// One layer of one icon.
struct TGlyphLayer
{
    TGlyphLayerType LayerType = TGlyphLayerType::gltNone;
    QPointer<TGlyphLayerInfo> LayerInfo;
    QPointer<QWidget> DisplayControl;
};

class TqvMultiLayerGlyph : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool CanChangeManually READ CanChangeManually WRITE SetCanChangeManually)
    Q_PROPERTY(int ActiveLayer READ ActiveLayer WRITE SetActiveLayer)
public:
    explicit TqvMultiLayerGlyph(QWidget *parent = nullptr);
    ~TqvMultiLayerGlyph() override;

    TqvGlyphsLayerManager *LayerManager() const { return FManager; }
    void SetLayerManager(TqvGlyphsLayerManager *M);
    bool CanChangeManually() const { return FCanChangeManually; }
    void SetCanChangeManually(bool v) { FCanChangeManually = v; }
    int ActiveLayer() const { return FActiveLayer; }
    // Only when CanChangeManually is set and N names a layer.
    void SetActiveLayer(int N);
    // Renames the icon and every display control with it.
    void SetName(const QString &Name);
    QString ConstructLayerControlName(int Index) const;

    int LayerCount() const { return int(FLayers.size()); }
    const TGlyphLayer &Layer(int Index) const { return FLayers.at(Index); }
    QWidget *DisplayControl(int Index) const { return FLayers.at(Index).DisplayControl; }

    // What the icon shows: the image of the glyph layers and the outline of the
    // vector layers (kept when the layers are rebuilt).
    void SetImageIndex(int Index);
    int ImageIndex() const { return FImageIndex; }
    void SetPathData(const QString &Data);
    QString PathData() const { return FPathData; }
    void SetPicture(const QPixmap &Picture);

    // Called by the manager.
    void SynchronizeLayers();
    void ShowActiveLayer();
    void TakeActiveLayer(int N) { FActiveLayer = N; }
    void ManagerDestroyed() { FManager = nullptr; }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void setLayerType(TGlyphLayer &Layer, int Index, TGlyphLayerType Type);
    void configureLayer(int Index);
    QPointer<TqvGlyphsLayerManager> FManager;
    QList<TGlyphLayer> FLayers;
    bool FCanChangeManually = false;
    int FActiveLayer = 0;
    int FImageIndex = -1;
    QString FPathData;
    QPixmap FPicture;
};
