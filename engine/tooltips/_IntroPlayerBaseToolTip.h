#pragma once
// The abstract tooltip: the non-visual object a project lists and stores. It owns
// the tooltip's audio, animation and target-window description, knows where its
// pointer should point and which pointer positions its window shape supports; the
// window itself belongs to the concrete kinds.

#include "common/_VeltoraEnums.h"
#include "controls/Control.h"
#include "controls/Form.h"
#include "tooltips/_ToolTipAnimation.h"
#include "tooltips/_ToolTipAudio.h"
#include "tooltips/_VeltoraTargetWinHelper.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <array>
#include <memory>

class TBaseToolTipObject;
VELTORA_DECLARE_EXCEPTION(ETipConfigurationError, Exception)

// A class reference for tooltip kinds: creates objects of the class and answers its
// class operations.
struct TBaseToolTipObjectClass
{
    const QMetaObject *Meta = nullptr;
    TBaseToolTipObject *(*Create)(TComponent *AOwner) = nullptr;
    QString (*RegisteredTooltipClassName)() = nullptr;
    int (*GetActualImageIndex)() = nullptr;

    explicit operator bool() const { return Meta != nullptr; }
    bool operator==(const TBaseToolTipObjectClass &o) const { return Meta == o.Meta; }
    QString ClassName() const { return Meta ? QString::fromLatin1(Meta->className()) : QString(); }
};

// Remembers a class reference, so that the registered name of an object's class is
// known also for a kind this program does not register.
void RememberToolTipClass(const TBaseToolTipObjectClass &TipClass);
// The RegisteredTooltipClassName of exactly this class: the registry's name for it,
// else that of a class reference made for it; empty when neither knows the class.
QString RegisteredTooltipClassNameOf(const QMetaObject *Meta);

template <typename T>
TBaseToolTipObjectClass TipClassOf()
{
    const TBaseToolTipObjectClass cls{&T::staticMetaObject,
                                      [](TComponent *AOwner) -> TBaseToolTipObject * { return new T(AOwner); },
                                      &T::RegisteredTooltipClassName, &T::GetActualImageIndex};
    RememberToolTipClass(cls);
    return cls;
}

using TShapesArray = std::array<QString, 13>;

class TBaseToolTipObject : public TFmxObject
{
    Q_OBJECT
    Q_PROPERTY(int AutoCloseSecs READ AutoCloseSecs WRITE SetAutoCloseSecs)
    Q_PROPERTY(TToolTipAudio *AudioContent READ AudioContent WRITE SetAudioContent)
    Q_PROPERTY(int TipPointerLeft READ TipPointerLeft WRITE SetTipPointerLeft)
    Q_PROPERTY(bool UseLeftRelativeToWidth READ UseLeftRelativeToWidth WRITE SetUseLeftRelativeToWidth)
    Q_PROPERTY(int TipPointerTop READ TipPointerTop WRITE SetTipPointerTop)
    Q_PROPERTY(bool UseTopRelativeToHeight READ UseTopRelativeToHeight WRITE SetUseTopRelativeToHeight)
    Q_PROPERTY(TToolTipAnimation *Animation READ Animation WRITE SetAnimation)
    Q_PROPERTY(bool PrefferNonCornerTip READ PrefferNonCornerTip WRITE SetPrefferNonCornerTip)
    Q_PROPERTY(
            TTipPointerPositions AllowedPointerPositions READ AllowedPointerPositions WRITE SetAllowedPointerPositions)
    Q_PROPERTY(TTipPointerPosition DesignTimePointerPosition READ DesignTimePointerPosition WRITE
                       SetDesignTimePointerPosition)
    Q_PROPERTY(bool TryToAdjustControlsOnShapeChange READ TryToAdjustControlsOnShapeChange WRITE
                       SetTryToAdjustControlsOnShapeChange)
    Q_PROPERTY(QString TooltipID READ TooltipID WRITE SetTooltipID)
    Q_PROPERTY(QString TooltipName READ TooltipName WRITE SetTooltipName)
    Q_PROPERTY(bool ScreenCenter READ ScreenCenter WRITE SetScreenCenter)
    Q_PROPERTY(bool PointToScreenCenter READ PointToScreenCenter WRITE SetPointToScreenCenter)
    Q_PROPERTY(TTipPositionAnchor PositionAnchor READ PositionAnchor WRITE SetPositionAnchor)
    Q_PROPERTY(TVeltoraIntroTargetWindowInfo *TargetWindowInfo READ TargetWindowInfo WRITE SetTargetWindowInfo)
    Q_CLASSINFO("Default.PrefferNonCornerTip", "False")
public:
    explicit TBaseToolTipObject(TComponent *AOwner = nullptr);
    TBaseToolTipObject(TComponent *AOwner, const QString &ATooltipID);
    ~TBaseToolTipObject() override;

    // ---- published state
    int AutoCloseSecs() const { return FAutoCloseSecs; }
    void SetAutoCloseSecs(int v) { FAutoCloseSecs = v; }
    TToolTipAudio *AudioContent() const { return FAudioContent; }
    void SetAudioContent(TToolTipAudio *v) { FAudioContent->Assign(v); }
    int TipPointerLeft() const { return FTipPointerLeft; }
    void SetTipPointerLeft(int v) { FTipPointerLeft = v; }
    bool UseLeftRelativeToWidth() const { return FUseLeftRelativeToWidth; }
    void SetUseLeftRelativeToWidth(bool v) { FUseLeftRelativeToWidth = v; }
    int TipPointerTop() const { return FTipPointerTop; }
    void SetTipPointerTop(int v) { FTipPointerTop = v; }
    bool UseTopRelativeToHeight() const { return FUseTopRelativeToHeight; }
    void SetUseTopRelativeToHeight(bool v) { FUseTopRelativeToHeight = v; }
    TToolTipAnimation *Animation() const { return FAnimation; }
    void SetAnimation(TToolTipAnimation *v) { FAnimation->Assign(v); }
    bool PrefferNonCornerTip() const { return FPrefferNonCornerTip; }
    void SetPrefferNonCornerTip(bool v) { FPrefferNonCornerTip = v; }
    TTipPointerPositions AllowedPointerPositions() const { return FAllowedPointerPositions; }
    void SetAllowedPointerPositions(TTipPointerPositions v);
    TTipPointerPosition DesignTimePointerPosition() const { return FDesignTimePointerPosition; }
    void SetDesignTimePointerPosition(TTipPointerPosition v);
    bool TryToAdjustControlsOnShapeChange() const { return FTryToAdjustControlsOnShapeChange; }
    void SetTryToAdjustControlsOnShapeChange(bool v) { FTryToAdjustControlsOnShapeChange = v; }
    QString TooltipID() const { return FTooltipID; }
    void SetTooltipID(const QString &v) { FTooltipID = v; }
    QString TooltipName() const { return FTooltipName; }
    void SetTooltipName(const QString &v) { FTooltipName = v; }
    bool ScreenCenter() const { return FScreenCenter; }
    void SetScreenCenter(bool v) { FScreenCenter = v; }
    bool PointToScreenCenter() const { return FPointToScreenCenter; }
    void SetPointToScreenCenter(bool v) { FPointToScreenCenter = v; }
    TTipPositionAnchor PositionAnchor() const { return FPositionAnchor; }
    void SetPositionAnchor(TTipPositionAnchor v) { FPositionAnchor = v; }
    TVeltoraIntroTargetWindowInfo *TargetWindowInfo() const { return FTargetWindowInfo; }
    void SetTargetWindowInfo(TVeltoraIntroTargetWindowInfo *v) { FTargetWindowInfo->Assign(v); }

    // ---- run-time state
    bool PlayOnTop = false;  // copied from the project before each display
    bool InDesigner = false; // edited on the design page: layout changes apply at once
    TTipClosedReason ClosedReason = TTipClosedReason::None;
    TStringList *NoSaveControls() const { return FNoSaveControls; }
    TStringList *NoSaveControlProperties() const { return FNoSaveControlProperties; }
    TTipPointerPosition CalculatedTipPointerPosition = TTipPointerPosition::BottomLeft;
    TTipPointerPositions SupportedTipPointerPositions;
    QRectF OurScreenWorkArea; // the area the window must fit in; set by playback
    // Plays AudioContent's audio file; owned, handed to AudioContent.
    IMediaPlayer *MediaPlayer() const { return FMediaPlayer.get(); }

    // ---- placement
    virtual bool WillBeVisibleTip(QPoint TopLeft);
    virtual void AdjustControlsByPointerPosition() = 0;
    virtual QPoint GetRelativePointerPosition(TTipPointerPosition Pos) = 0;
    virtual TTipPointerPosition GetPossiblePointerPosition(QPoint Point);
    virtual QPoint GetAvailableScreenTopLeft(QPoint Point);
    virtual QPointF GetFormTopLeftByPointerPosition(QPointF Point, TTipPointerPosition Pos);
    virtual bool CanShowTipOnScreenWithPointer(QPoint Point, TTipPointerPosition Pos);

    // ---- the window
    virtual TTipClosedReason DisplayIntroTip() = 0;
    virtual TControl *TopLevelContainer() = 0;
    virtual TCommonCustomForm *ContainerForm() = 0;
    virtual void HideIntroTip() = 0;
    virtual void ReadContainerFormFromString(const QString &Text) = 0;
    // Set by a reader that has just made this tooltip and throws it away when reading
    // fails: the window may then be read in place instead of beside the one it has.
    bool ReadingNewTooltip = false;
    virtual TShapesArray GetShapesArray() = 0;
    virtual bool UsedTextFormat(TControl *Control) { return false; }
    virtual QString GetVisualControlText(TControl *Control) = 0;
    virtual void SetVisualControlText(TControl *Control, const QString &Text) = 0;

    // The window's named controls, depth first, TopLevelContainer first; each line
    // carries its control. Controls in NoSaveControls are left out with their subtree.
    void GetControlsList(TStrings *Strings);
    TControl *GetControlByName(const QString &Name);

    // ---- class operations
    static int GetActualImageIndex() { return -1; }
    // Every kind declares: static QString RegisteredTooltipClassName();
    static void GlobalRegisterClass(const QString &Name, const QString &Description, const QString &Category,
                                    const TBaseToolTipObjectClass &TipClass, int ImageIndex);
    static void GlobalRegisterClassNoIcon(const QString &Name, const QString &Description, const QString &Category,
                                          const TBaseToolTipObjectClass &TipClass);

private:
    void init();
    int FAutoCloseSecs = 0;
    TToolTipAudio *FAudioContent;
    int FTipPointerLeft = 0;
    bool FUseLeftRelativeToWidth = false;
    int FTipPointerTop = 0;
    bool FUseTopRelativeToHeight = false;
    TToolTipAnimation *FAnimation;
    bool FPrefferNonCornerTip = false;
    TTipPointerPositions FAllowedPointerPositions;
    TTipPointerPosition FDesignTimePointerPosition = TTipPointerPosition::None;
    bool FTryToAdjustControlsOnShapeChange = true;
    QString FTooltipID;
    QString FTooltipName;
    bool FScreenCenter = false;
    bool FPointToScreenCenter = false;
    TTipPositionAnchor FPositionAnchor = TTipPositionAnchor::PointOnScreen;
    TVeltoraIntroTargetWindowInfo *FTargetWindowInfo;
    TStringList *FNoSaveControls;
    TStringList *FNoSaveControlProperties;
    std::unique_ptr<IMediaPlayer> FMediaPlayer;
};

// The twelve pointer positions Top to BottomRight.
TTipPointerPositions AllTipPointerPositions();

// ---- the registry of tooltip kinds -------------------------------------------

struct TIntroTooltipClassRepositoryInfo
{
    QString TipClassFriendlyName; // the registered name, the registry key
    QString TipClassName;
    QString TipCategory;
    QString TipDescription;
    int TipImageIndex = -1;
    TBaseToolTipObjectClass TipClass;
    bool NoIcon = false;
};

// Registered names map to tooltip classes; entries stay in registration order and
// names compare without regard to case.
class TIntroTooltipClassesRepository
{
public:
    int Count() const { return int(FInfos.size()); }
    int IndexOf(const QString &Name) const;
    const TIntroTooltipClassRepositoryInfo &GetClassInfos(int Index) const { return FInfos.at(Index); }
    TBaseToolTipObjectClass ClassByName(const QString &Name) const;
    QString NameByClass(const TBaseToolTipObjectClass &TipClass) const;
    QString NameByClass(const QMetaObject *Meta) const;
    void Add(const TIntroTooltipClassRepositoryInfo &Info);

private:
    QList<TIntroTooltipClassRepositoryInfo> FInfos;
};

TIntroTooltipClassesRepository &GlobalRegisteredIntroClasses();

// The property names that no serialization writes or reads unless told to.
TStringList *GlobalPropertiesToSkip();

// Copies every published property of Source that Dest also publishes, but Name
// (object properties through their Assign). With UseSkipLists it leaves out the
// names of GlobalPropertiesToSkip and, when Tip is given, what Tip does not save for
// Dest: "<Dest's name>.<property>" entries of NoSaveControlProperties, and every
// property when Dest's name is in NoSaveControls. Paste Style copies so.
void CopyObjectProperties(const QObject *Source, QObject *Dest, const TBaseToolTipObject *Tip, bool UseSkipLists);
