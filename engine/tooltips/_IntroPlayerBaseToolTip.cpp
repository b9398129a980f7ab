/*
 * Sets up the abstract tooltip and picks a pointer position and window corner that fit the screen
 * work area. It also lists a window's named controls and keeps the global registry of tooltip
 * kinds. GetPossiblePointerPosition tries positions through CanShowTipOnScreenWithPointer, which
 * maps each to a corner with GetFormTopLeftByPointerPosition and tests it with WillBeVisibleTip.
 * Each of these reads the container form's size and OurScreenWorkArea, which must be set first.
 * Registration appends to one process-wide repository keyed by case-insensitive name, and a second
 * map from meta-object to name function covers kinds that are not registered.
 */
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include "rtl/TypInfo.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <atomic>
#include <cmath>

namespace {
// Milliseconds since the process started counting, never the same value twice:
// two tooltips created in one millisecond still get different ids.
QString NewTooltipID()
{
    // base is read once and then advanced by a monotonic elapsed clock, so ids keep rising even if
    // the wall clock is set back.
    static std::atomic<qint64> last{0};
    static const qint64 base = QDateTime::currentMSecsSinceEpoch();
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    const qint64 now = base + clock.elapsed();
    qint64 prev = last.load();
    qint64 next;
    // On failure compare_exchange_weak reloads prev and the loop retries; e.g. two calls at
    // now=1000 with last=1000 return 1001 and then 1002.
    do {
        next = qMax(now, prev + 1);
    } while (!last.compare_exchange_weak(prev, next));
    return QString::number(next);
}
} // namespace

TTipPointerPositions AllTipPointerPositions()
{
    TTipPointerPositions all;
    // Steps through the underlying integers, so every enum value numbered from Top to BottomRight
    // is included.
    for (int p = int(TTipPointerPosition::Top); p <= int(TTipPointerPosition::BottomRight); ++p)
        all.Include(TTipPointerPosition(p));
    return all;
}

TBaseToolTipObject::TBaseToolTipObject(TComponent *AOwner)
    : TFmxObject(AOwner), FAudioContent(new TToolTipAudio(this)), FAnimation(new TToolTipAnimation(this)),
      FTargetWindowInfo(new TVeltoraIntroTargetWindowInfo(this)), FNoSaveControls(new TStringList(this)),
      FNoSaveControlProperties(new TStringList(this)), FMediaPlayer(std::make_unique<TMediaPlayer>())
{
    // AudioContent gets a non-owning pointer; the unique_ptr keeps ownership.
    FAudioContent->SetMediaPlayer(FMediaPlayer.get());
    // Runs after all members exist, since init adds to FNoSaveControls.
    init();
}

TBaseToolTipObject::TBaseToolTipObject(TComponent *AOwner, const QString &ATooltipID) : TBaseToolTipObject(AOwner)
{
    // The delegated constructor's init has already generated a new id; this overwrites it with the
    // given one.
    FTooltipID = ATooltipID;
}

void TBaseToolTipObject::init()
{
    // Both sets start full. SetAllowedPointerPositions intersects with Supported only when it is
    // called, so narrowing Supported later does not shrink Allowed by itself.
    FAllowedPointerPositions = AllTipPointerPositions();
    SupportedTipPointerPositions = AllTipPointerPositions();
    FTooltipID = NewTooltipID();
    // selectionActiveControl is left out of every kind's control list and saving.
    FNoSaveControls->Add(QStringLiteral("selectionActiveControl"));
}

TBaseToolTipObject::~TBaseToolTipObject()
{
    // Audio is stopped and the player detached from AudioContent before the player is destroyed,
    // so AudioContent keeps no dangling pointer.
    FAudioContent->StopPlayingAudio();
    FAudioContent->SetMediaPlayer(nullptr);
    FMediaPlayer.reset(); // stops it
}

void TBaseToolTipObject::SetAllowedPointerPositions(TTipPointerPositions v)
{
    // Set intersection; e.g. allowing {Top, Left} when only Top is supported stores {Top}.
    FAllowedPointerPositions = v * SupportedTipPointerPositions;
}

void TBaseToolTipObject::SetDesignTimePointerPosition(TTipPointerPosition v)
{
    // None is ignored without error, so once a position is set it cannot be reset to None here.
    if (v == FDesignTimePointerPosition || v == TTipPointerPosition::None) return;
    // An unsupported position throws before any state changes.
    if (!SupportedTipPointerPositions.Contains(v))
        throw ETipConfigurationError(QStringLiteral("Value of design time pointer position is not supported!"));
    FDesignTimePointerPosition = v;
    // The calculated position follows the design-time one; controls are rearranged at once only in
    // the designer.
    CalculatedTipPointerPosition = v;
    if (InDesigner) AdjustControlsByPointerPosition();
}

bool TBaseToolTipObject::WillBeVisibleTip(QPoint TopLeft)
{
    TCommonCustomForm *form = ContainerForm();
    // Without a container form the size counts as 0, so only the corner point itself is tested.
    const int w = form ? form->Width() : 0;
    // The comparisons are strict; e.g. a 200-wide window at x=900 in a work area 1100 wide gives
    // 1100 < 1100, so it does not fit.
    const int h = form ? form->Height() : 0;
    // Compared against the work area's width and height, not its right and bottom.
    return TopLeft.x() >= 0 && TopLeft.y() >= 0 && TopLeft.x() + w < OurScreenWorkArea.width() &&
           TopLeft.y() + h < OurScreenWorkArea.height();
}

QPointF TBaseToolTipObject::GetFormTopLeftByPointerPosition(QPointF Point, TTipPointerPosition Pos)
{
    // With None, the point itself is the top-left corner.
    if (Pos == TTipPointerPosition::None) return Point;
    // r is the pointer's offset for this position, supplied by the concrete kind.
    const QPoint r = GetRelativePointerPosition(Pos);
    TCommonCustomForm *form = ContainerForm();
    const qreal w = form ? form->Width() : 0;
    const qreal h = form ? form->Height() : 0;
    // Top and left pointers add the offset on the other axis; right and bottom pointers also move
    // the window a full width left or a full height up. E.g. Bottom at (500,400) with h=120 and
    // r.x=-30 gives (470,280).
    switch (Pos) {
    case TTipPointerPosition::Top:
    case TTipPointerPosition::TopLeft:
    case TTipPointerPosition::TopRight: return QPointF(Point.x() + r.x(), Point.y());
    case TTipPointerPosition::Left:
    case TTipPointerPosition::LeftTop:
    case TTipPointerPosition::LeftBottom: return QPointF(Point.x(), Point.y() + r.y());
    case TTipPointerPosition::Right:
    case TTipPointerPosition::RightTop:
    case TTipPointerPosition::RightBottom: return QPointF(Point.x() - w, Point.y() + r.y());
    // Any value not listed above also lands here.
    default: // Bottom, BottomLeft, BottomRight
        return QPointF(Point.x() + r.x(), Point.y() - h);
    }
}

bool TBaseToolTipObject::CanShowTipOnScreenWithPointer(QPoint Point, TTipPointerPosition Pos)
{
    // The position must be in both the supported and the allowed set.
    if (!SupportedTipPointerPositions.Contains(Pos) || !FAllowedPointerPositions.Contains(Pos)) return false;
    const QPointF corner = GetFormTopLeftByPointerPosition(QPointF(Point), Pos);
    // Coordinates are truncated toward zero, so -0.5 becomes 0 and passes the non-negative test.
    return WillBeVisibleTip(QPoint(int(std::trunc(corner.x())), int(std::trunc(corner.y()))));
}

TTipPointerPosition TBaseToolTipObject::GetPossiblePointerPosition(QPoint Point)
{
    // With the preference, the four side positions are tried first; if none fits, all twelve are
    // tried in enum order, so the sides are tested twice.
    if (FPrefferNonCornerTip)
        for (TTipPointerPosition p : {TTipPointerPosition::Top, TTipPointerPosition::Left, TTipPointerPosition::Right,
                                      TTipPointerPosition::Bottom})
            if (CanShowTipOnScreenWithPointer(Point, p)) return p;
    for (int p = int(TTipPointerPosition::Top); p <= int(TTipPointerPosition::BottomRight); ++p)
        if (CanShowTipOnScreenWithPointer(Point, TTipPointerPosition(p))) return TTipPointerPosition(p);
    // None tells the caller that no position fits.
    return TTipPointerPosition::None;
}

QPoint TBaseToolTipObject::GetAvailableScreenTopLeft(QPoint Point)
{
    TCommonCustomForm *form = ContainerForm();
    const int w = form ? form->Width() : 0;
    const int h = form ? form->Height() : 0;
    // The candidates are the point as top-left corner, then the window above, above-left and to
    // the left of it; the first that fits wins.
    const QPoint candidates[] = {Point, QPoint(Point.x(), Point.y() - h), QPoint(Point.x() - w, Point.y() - h),
                                 QPoint(Point.x() - w, Point.y())};
    for (const QPoint &c : candidates)
        if (WillBeVisibleTip(c)) return c;
    // When none fits, the corner left of the point is returned anyway, even though it fails the
    // test.
    return candidates[3];
}

static void collectControls(TControl *parent, TStringList *skip, TStrings *out)
{
    for (TControl *c : parent->Controls()) {
        // Unnamed controls are not listed, but their children are searched, so named controls
        // inside anonymous containers still appear.
        if (c->Name().isEmpty()) {
            collectControls(c, skip, out);
            continue;
        }
        if (skip->IndexOf(c->Name()) >= 0) continue; // with everything inside it
        out->AddObject(c->Name(), c);
        collectControls(c, skip, out);
    }
}

void TBaseToolTipObject::GetControlsList(TStrings *Strings)
{
    Strings->Clear();
    TControl *container = TopLevelContainer();
    if (!container) return;
    // The container is always the first line, even if its name is in the skip list.
    Strings->AddObject(container->Name(), container);
    collectControls(container, FNoSaveControls, Strings);
}

TControl *TBaseToolTipObject::GetControlByName(const QString &Name)
{
    TControl *container = TopLevelContainer();
    if (!container) return nullptr;
    if (SameText(container->Name(), Name)) return container;
    TStringList list;
    GetControlsList(&list);
    // Starts at 1 to skip the container. Because the list omits NoSaveControls subtrees, a control
    // inside one cannot be found by name.
    for (int i = 1; i < list.Count(); ++i)
        if (SameText(list[i], Name)) return qobject_cast<TControl *>(list.Objects(i));
    return nullptr;
}

// ---- registry ------------------------------------------------------------------

int TIntroTooltipClassesRepository::IndexOf(const QString &Name) const
{
    // A linear, case-insensitive search; the first match is returned.
    for (int i = 0; i < FInfos.size(); ++i)
        if (SameText(FInfos.at(i).TipClassFriendlyName, Name)) return i;
    return -1;
}

TBaseToolTipObjectClass TIntroTooltipClassesRepository::ClassByName(const QString &Name) const
{
    const int i = IndexOf(Name);
    // An unknown name yields an empty class reference, which tests false.
    return i >= 0 ? FInfos.at(i).TipClass : TBaseToolTipObjectClass();
}

QString TIntroTooltipClassesRepository::NameByClass(const QMetaObject *Meta) const
{
    for (const auto &info : FInfos)
        if (info.TipClass.Meta == Meta) return info.TipClassFriendlyName; // exactly this class, not a parent's
    return QString();
}

QString TIntroTooltipClassesRepository::NameByClass(const TBaseToolTipObjectClass &TipClass) const
{
    return NameByClass(TipClass.Meta);
}

void TIntroTooltipClassesRepository::Add(const TIntroTooltipClassRepositoryInfo &Info)
{
    if (IndexOf(Info.TipClassFriendlyName) >= 0) return; // the first registration stays
    FInfos.append(Info);
}

namespace {
QHash<const QMetaObject *, QString (*)()> &rememberedClassNames()
{
    // Created on first use and shared by the whole process.
    static QHash<const QMetaObject *, QString (*)()> names;
    return names;
}
} // namespace

void RememberToolTipClass(const TBaseToolTipObjectClass &TipClass)
{
    // References lacking a meta-object or a name function are not remembered; a later reference
    // for the same meta-object replaces the earlier one.
    if (TipClass.Meta && TipClass.RegisteredTooltipClassName)
        rememberedClassNames().insert(TipClass.Meta, TipClass.RegisteredTooltipClassName);
}

QString RegisteredTooltipClassNameOf(const QMetaObject *Meta)
{
    // The registry's name takes precedence over a remembered one.
    const QString registered = GlobalRegisteredIntroClasses().NameByClass(Meta);
    if (!registered.isEmpty()) return registered;
    const auto name = rememberedClassNames().value(Meta);
    // The remembered function is called on each lookup.
    return name ? name() : QString();
}

TIntroTooltipClassesRepository &GlobalRegisteredIntroClasses()
{
    static TIntroTooltipClassesRepository registry;
    return registry;
}

static void registerTipClass(const QString &Name, const QString &Description, const QString &Category,
                             const TBaseToolTipObjectClass &TipClass, int ImageIndex, bool NoIcon)
{
    TIntroTooltipClassRepositoryInfo info;
    info.TipClassFriendlyName = Name;
    // Taken from the meta-object; empty when Meta is null.
    info.TipClassName = TipClass.ClassName();
    info.TipCategory = Category;
    info.TipDescription = Description;
    info.TipImageIndex = ImageIndex;
    info.TipClass = TipClass;
    info.NoIcon = NoIcon;
    GlobalRegisteredIntroClasses().Add(info);
}

void TBaseToolTipObject::GlobalRegisterClass(const QString &Name, const QString &Description, const QString &Category,
                                             const TBaseToolTipObjectClass &TipClass, int ImageIndex)
{
    registerTipClass(Name, Description, Category, TipClass, ImageIndex, false);
}

void TBaseToolTipObject::GlobalRegisterClassNoIcon(const QString &Name, const QString &Description,
                                                   const QString &Category, const TBaseToolTipObjectClass &TipClass)
{
    // Registered with image index -1 and NoIcon set.
    registerTipClass(Name, Description, Category, TipClass, -1, true);
}

TStringList *GlobalPropertiesToSkip()
{
    // Built once on first call and never freed; it is sorted, and a duplicate name is ignored.
    static TStringList *list = [] {
        auto *l = new TStringList;
        l->SetSorted(true);
        l->SetDuplicates(TStringList::TDuplicates::dupIgnore);
        for (const char *name : {"ClipChildren",
                                 "ClipParent",
                                 "ControlType",
                                 "Cursor",
                                 "DragMode",
                                 "EnableDragHighlight",
                                 "HelpType",
                                 "Locked",
                                 "StyleLookup",
                                 "StyleName",
                                 "Tag",
                                 "AutoTranslate",
                                 "Name",
                                 "HelpContext",
                                 "HelpKeyword",
                                 "Touch",
                                 "TouchTargetExpansion",
                                 "Anchors",
                                 "ImageIndex",
                                 "ModalResult",
                                 "PrefixStyle",
                                 "Enabled",
                                 "ParentShowHint"})
            l->Add(QString::fromLatin1(name));
        return l;
    }();
    return list;
}

void CopyObjectProperties(const QObject *Source, QObject *Dest, const TBaseToolTipObject *Tip, bool UseSkipLists)
{
    // Null objects and copying an object onto itself do nothing.
    if (!Source || !Dest || Source == Dest) return;
    const auto *component = qobject_cast<const TComponent *>(Dest);
    // Uses the component name when Dest is a TComponent, else its objectName.
    const QString destName = component ? component->Name() : Dest->objectName();
    // A Dest listed in NoSaveControls receives nothing.
    if (UseSkipLists && Tip && Tip->NoSaveControls()->IndexOf(destName) >= 0) return;
    CopyPublishedProperties(Source, Dest, [&](const QString &name) {
        // Name is always excluded, even without skip lists.
        if (SameText(name, QStringLiteral("Name"))) return true;
        if (!UseSkipLists) return false;
        if (GlobalPropertiesToSkip()->IndexOf(name) >= 0) return true;
        // E.g. Dest "labelHeader" with property "AutoSize" is looked up as "labelHeader.AutoSize",
        // the form that ExcludeRichTextControlsFromSaving adds.
        return Tip && Tip->NoSaveControlProperties()->IndexOf(destName + QLatin1Char('.') + name) >= 0;
    });
}
