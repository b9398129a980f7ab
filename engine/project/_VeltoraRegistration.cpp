/*
 * Registers, once per process, the control classes, the dimmed-desktop background and eight
 * tooltip kinds, each paired with the form class that shows it. The background is entered with no
 * icon and no description. Each tooltip kind goes through registerKind, which enters its
 * registered name, description, tip class and image index into the tooltip registry and then
 * registers its form class with the component stream. The four plain kinds share the "with
 * auto-close" description, and the four RTF kinds share one rich-text description.
 */
#include "project/_VeltoraRegistration.h"

#include "controls/ControlClasses.h"
#include "rtl/ComponentStream.h"
#include "tooltips/_IntroPlayerToolTipChatBalloon.h"
#include "tooltips/_IntroPlayerToolTipRTFChatBalloon.h"
#include "tooltips/_IntroPlayerToolTipRectangleNew.h"
#include "tooltips/_IntroPlayerToolTipRectangleRTF.h"
#include "tooltips/_IntroPlayerToolTipRoundedRectangle.h"
#include "tooltips/_IntroPlayerToolTipRoundedRectangleRTF.h"
#include "tooltips/_IntroPlayerToolTipSpeechBalloon.h"
#include "tooltips/_IntroPlayerToolTipSpeechBalloonRTF.h"
#include "tooltips/_VeltoraDimmedDesktop.h"

namespace {
// A tooltip kind in the registry (empty category, its own image) and its window
// class for form texts.
template <typename Kind, typename Window>
void registerKind(const QString &Description)
{
    TBaseToolTipObject::GlobalRegisterClass(Kind::RegisteredTooltipClassName(), Description, QString(),
                                            TipClassOf<Kind>(), Kind::GetActualImageIndex());
    RegisterComponentClass<Window>();
}
} // namespace

void RegisterVeltoraEngineClasses()
{
    static bool done = false;
    if (done) return;
    // The flag is set before any work, so a repeat call, even one reached while registration is
    // still running, returns at once.
    done = true;
    RegisterControlClasses();
    // The registry keeps the order of registration; the dimmed background comes first.
    TBaseToolTipObject::GlobalRegisterClassNoIcon(TDimmedDesktopBackground::RegisteredTooltipClassName(), QString(),
                                                  QString(), TipClassOf<TDimmedDesktopBackground>());
    RegisterComponentClass<TformVeltoraDimmedBG>();
    registerKind<TVeltoraToolTipChatBalloon, TformChatBalloonToolTip>(QStringLiteral("with auto-close"));
    registerKind<TVeltoraToolTipSpeechBalloon, TformSpeechBalloonToolTip>(QStringLiteral("with auto-close"));
    registerKind<TVeltoraToolTipRectangle, TformRectangularToolTip>(QStringLiteral("with auto-close"));
    registerKind<TVeltoraToolTipRoundedRectangle, TformRoundedRectangularToolTip>(QStringLiteral("with auto-close"));
    // One string serves all four RTF kinds, so their descriptions stay identical.
    const QString richText = QStringLiteral("RTF in header and description");
    registerKind<TVeltoraToolTipRTFChatBalloon, TformRTFChatBalloonToolTip>(richText);
    registerKind<TVeltoraToolTipSpeechBalloonRTF, TformSpeechBalloonToolTipRTF>(richText);
    registerKind<TVeltoraToolTipRTFRectangle, TformRectangularRTFToolTip>(richText);
    registerKind<TVeltoraToolTipRoundedRectangleRTF, TformRoundedRectangularToolTipRTF>(richText);
}
