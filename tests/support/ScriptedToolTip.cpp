/*
 * A tooltip for playback tests that logs its display and hide calls to a shared event list instead
 * of showing anything. Each display closes with the next reason from a shared script. The script,
 * the event list, the display hook and the live instance count are function-local statics, so they
 * outlive any one tooltip and carry across tests until ResetScript clears the first three.
 * ResetScript leaves the instance count alone.
 */
#include "ScriptedToolTip.h"

#include "project/_IntroPlayer.h"

TScriptedToolTip::TScriptedToolTip(TComponent *AOwner) : TTestToolTip(AOwner), FDimmedBG(new TScriptedBackground(this))
{
    FDimmedBG->SetSubComponent(true);
    ++Instances();
}

int &TScriptedToolTip::Instances()
{
    static int alive = 0;
    return alive;
}

TTipClosedReason TScriptedToolTip::DisplayIntroTip()
{
    // The hook runs before the line is logged, so anything it changes shows in the logged values.
    if (OnDisplay()) OnDisplay()(this);
    Events() << QStringLiteral("display %1 at %2 x %3 current=%4 ontop=%5 designer=%6 area=%7x%8")
                        .arg(TooltipID())
                        .arg(TipPointerLeft())
                        .arg(TipPointerTop())
                        .arg(CurrentPlayingTip == this ? 1 : 0)
                        .arg(PlayOnTop ? 1 : 0)
                        .arg(InDesigner ? 1 : 0)
                        .arg(OurScreenWorkArea.width())
                        .arg(OurScreenWorkArea.height());
    // An empty script closes each tip as if Next were clicked.
    ClosedReason = Script().isEmpty() ? TTipClosedReason::ClickedNext : Script().takeFirst();
    return ClosedReason;
}

void TScriptedToolTip::HideIntroTip() { Events() << QStringLiteral("hide %1").arg(TooltipID()); }

QList<TTipClosedReason> &TScriptedToolTip::Script()
{
    static QList<TTipClosedReason> script;
    return script;
}

QStringList &TScriptedToolTip::Events()
{
    static QStringList events;
    return events;
}

std::function<void(TScriptedToolTip *)> &TScriptedToolTip::OnDisplay()
{
    static std::function<void(TScriptedToolTip *)> hook;
    return hook;
}

void TScriptedToolTip::ResetScript()
{
    Script().clear();
    Events().clear();
    OnDisplay() = nullptr;
}

void RegisterScriptedToolTipKind()
{
    RegisterTestToolTipKinds();
    TBaseToolTipObject::GlobalRegisterClass(TScriptedToolTip::RegisteredTooltipClassName(), "for playback tests", "",
                                            TipClassOf<TScriptedToolTip>(), 2);
}
