#pragma once
// A tooltip kind for playback tests: each display returns the next scripted close
// reason and records what playback had set up around it. It carries a dimmed
// background of its own kind under the published name "DimmedBG".

#include "TestToolTip.h"

#include <functional>

// Stands in for a window kind's dimmed background: an anchor with pointer
// coordinates and their flags, no window.
class TScriptedBackground : public TBaseToolTipObject
{
    Q_OBJECT
public:
    using TBaseToolTipObject::TBaseToolTipObject;
    static QString RegisteredTooltipClassName() { return QStringLiteral("Scripted Background"); }

    void AdjustControlsByPointerPosition() override {}
    QPoint GetRelativePointerPosition(TTipPointerPosition) override { return {}; }
    TTipClosedReason DisplayIntroTip() override { return TTipClosedReason::None; }
    TControl *TopLevelContainer() override { return nullptr; }
    TCommonCustomForm *ContainerForm() override { return nullptr; }
    void HideIntroTip() override {}
    void ReadContainerFormFromString(const QString &) override {}
    TShapesArray GetShapesArray() override { return {}; }
    QString GetVisualControlText(TControl *) override { return {}; }
    void SetVisualControlText(TControl *, const QString &) override {}
};

class TScriptedToolTip : public TTestToolTip
{
    Q_OBJECT
    Q_PROPERTY(TScriptedBackground *DimmedBG READ DimmedBG)
public:
    explicit TScriptedToolTip(TComponent *AOwner = nullptr);
    ~TScriptedToolTip() override { --Instances(); }
    // Scripted tooltips alive now: shows that a reader frees what it gave up on.
    static int &Instances();
    static QString RegisteredTooltipClassName() { return QStringLiteral("Scripted Kind"); }
    TScriptedBackground *DimmedBG() const { return FDimmedBG; }

    // Returns the next reason of Script() (ClickedNext when it is empty) after
    // recording "display <TooltipID> at <left> x <top> current=<0|1> ontop=<0|1>
    // designer=<0|1> area=<w>x<h>" in Events(); OnDisplay, when set, runs first.
    TTipClosedReason DisplayIntroTip() override;
    // Records "hide <TooltipID>".
    void HideIntroTip() override;

    // Shared by all scripted tooltips, in display order; tests reset them.
    static QList<TTipClosedReason> &Script();
    static QStringList &Events();
    static std::function<void(TScriptedToolTip *)> &OnDisplay();
    static void ResetScript();

private:
    TScriptedBackground *FDimmedBG;
};

// Registers "Scripted Kind" (once), beside the test kinds.
void RegisterScriptedToolTipKind();
