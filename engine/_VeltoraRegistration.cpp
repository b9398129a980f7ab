#include "_VeltoraRegistration.h"

#include "_VeltoraDimmedDesktop.h"
#include "controls/ControlClasses.h"
#include "rtl/ComponentStream.h"

void RegisterVeltoraEngineClasses()
{
    static bool done = false;
    if (done) return;
    done = true;
    RegisterControlClasses();
    // The registry keeps the order of registration; the dimmed background comes first.
    TBaseToolTipObject::GlobalRegisterClassNoIcon(TDimmedDesktopBackground::RegisteredTooltipClassName(), QString(),
                                                  QString(), TipClassOf<TDimmedDesktopBackground>());
    RegisterComponentClass<TformVeltoraDimmedBG>();
}
