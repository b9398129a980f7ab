/*
 * Registers the engine's tooltip kinds in the tooltip registry and their window classes with
 * component streaming, once per process. The dimmed desktop background is registered without an
 * icon or description. Each of the eight tooltip kinds goes through registerKind with its
 * description and window class. The base control classes are registered before any of them.
 */
#include "_VeltoraRegistration.h"

#include "_IntroPlayerToolTipChatBalloon.h"
#include "_IntroPlayerToolTipRTFChatBalloon.h"
#include "_IntroPlayerToolTipRectangleNew.h"
#include "_IntroPlayerToolTipRectangleRTF.h"
#include "_IntroPlayerToolTipRoundedRectangle.h"
#include "_IntroPlayerToolTipRoundedRectangleRTF.h"
#include "_IntroPlayerToolTipSpeechBalloon.h"
#include "_IntroPlayerToolTipSpeechBalloonRTF.h"
#include "_VeltoraDimmedDesktop.h"
#include "controls/ControlClasses.h"
#include "rtl/ComponentStream.h"

namespace {
// A tooltip kind in the registry (empty category, its own image) and its window
// class for form texts.
template <typename Kind, typename Window>
void registerKind(const QString &Description)
{
    // The category stays empty, the image index comes from the kind itself, and TipClassOf<Kind>
    // gives the registry the class to create.
    TBaseToolTipObject::GlobalRegisterClass(Kind::RegisteredTooltipClassName(), Description, QString(),
                                            TipClassOf<Kind>(), Kind::GetActualImageIndex());
    RegisterComponentClass<Window>();
}
} // namespace

void RegisterVeltoraEngineClasses()
{
    // Later calls return at once, so the registry receives each class only once.
    static bool done = false;
    if (done) return;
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
    // Four kinds share each description: the plain kinds are described as auto-closing, and the
    // RTF kinds as taking rich text.
    const QString richText = QStringLiteral("RTF in header and description");
    registerKind<TVeltoraToolTipRTFChatBalloon, TformRTFChatBalloonToolTip>(richText);
    registerKind<TVeltoraToolTipSpeechBalloonRTF, TformSpeechBalloonToolTipRTF>(richText);
    registerKind<TVeltoraToolTipRTFRectangle, TformRectangularRTFToolTip>(richText);
    registerKind<TVeltoraToolTipRoundedRectangleRTF, TformRoundedRectangularToolTipRTF>(richText);
}
