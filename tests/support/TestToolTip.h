#pragma once
// A small tooltip kind for tests and benchmarks: a window with a container, two
// text controls, a nested panel and a control the files never store, plus one
// published property of every object shape the serializer knows.

#include "rtl/Graphics.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

// A control that shows a text.
class TTestTextControl : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
public:
    using TControl::TControl;
    QString Text() const { return FText; }
    void SetText(const QString &v) { FText = v; }

private:
    QString FText;
};

class TTestCollectionItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(int Value MEMBER FValue)
public:
    using TCollectionItem::TCollectionItem;
    QString FCaption;
    int FValue = 0;
};

class TTestToolTip : public TBaseToolTipObject
{
    Q_OBJECT
    Q_PROPERTY(QString Header READ Header WRITE SetHeader)
    Q_PROPERTY(TStrings *Notes READ Notes WRITE SetNotes)
    Q_PROPERTY(TBitmap *Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(TFixedMultiResBitmap *Icons READ Icons WRITE SetIcons)
    Q_PROPERTY(TCollection *Items READ Items WRITE SetItems)
    Q_PROPERTY(TDateTime Created MEMBER FCreated)
public:
    explicit TTestToolTip(TComponent *AOwner = nullptr);
    static QString RegisteredTooltipClassName() { return QStringLiteral("Test Kind"); }
    static int GetActualImageIndex() { return 42; }

    QString Header() const;
    void SetHeader(const QString &v);
    TStrings *Notes() const { return FNotes; }
    void SetNotes(TStrings *v) { FNotes->Assign(v); }
    TBitmap *Picture() const { return FPicture; }
    void SetPicture(TBitmap *v) { FPicture->Assign(v); }
    TFixedMultiResBitmap *Icons() const { return FIcons; }
    void SetIcons(TFixedMultiResBitmap *v) { FIcons->Assign(v); }
    TCollection *Items() const { return FItems; }
    void SetItems(TCollection *v) { FItems->Assign(v); }

    void AdjustControlsByPointerPosition() override { ++AdjustCount; }
    QPoint GetRelativePointerPosition(TTipPointerPosition Pos) override;
    TTipClosedReason DisplayIntroTip() override { return TTipClosedReason::ClickedNext; }
    TControl *TopLevelContainer() override { return Layout; }
    TCommonCustomForm *ContainerForm() override { return Form; }
    void HideIntroTip() override {}
    // Reads the window's component text into Form, as the window kinds do.
    void ReadContainerFormFromString(const QString &Text) override;
    TShapesArray GetShapesArray() override { return {}; }
    QString GetVisualControlText(TControl *Control) override;
    void SetVisualControlText(TControl *Control, const QString &Text) override;

    TCommonCustomForm *Form;
    TControl *Layout;
    TTestTextControl *LabelHeader, *LabelDescription, *Inner;
    TControl *Panel, *Selection;
    int AdjustCount = 0;
    TDateTime FCreated;

private:
    TStrings *FNotes;
    TBitmap *FPicture;
    TFixedMultiResBitmap *FIcons;
    TCollection *FItems;
};

// A second kind, to tell kinds apart in files.
class TOtherTestToolTip : public TTestToolTip
{
    Q_OBJECT
public:
    using TTestToolTip::TTestToolTip;
    static QString RegisteredTooltipClassName() { return QStringLiteral("Other Test Kind"); }
};

// Registers both kinds (once).
void RegisterTestToolTipKinds();
