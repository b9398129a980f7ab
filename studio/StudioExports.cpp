// Functions VeltoraStudio exports by name. The first argument is the main window; a
// pointer that is not the live main window does nothing (and answers -1 where there
// is an answer). File names are UTF-8. Failures are shown in the studio's message box.
#include "shell/_VeltoraStudioMain.h"

#include "project/_VeltoraDesignProject.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

namespace {
TfrmVeltoraStudioMain *liveWindow(void *Window)
{
    TfrmVeltoraStudioMain *main = frmVeltoraStudioMain;
    return main && Window == static_cast<void *>(main) ? main : nullptr;
}

QString text(const char *Utf8) { return QString::fromUtf8(Utf8 ? Utf8 : ""); }

// The tooltip, when it belongs to the window's project.
TBaseToolTipObject *projectTip(TfrmVeltoraStudioMain *Main, void *Tip)
{
    if (!Tip || !Main->CurrentProject) return nullptr;
    for (int i = 0; i < Main->CurrentProject->GetTipsCount(); ++i)
        if (static_cast<void *>(Main->CurrentProject->GetTips(i)) == Tip) return Main->CurrentProject->GetTips(i);
    return nullptr;
}
} // namespace

#define VELTORA_EXPORT extern "C" __attribute__((visibility("default")))

VELTORA_EXPORT void LoadProjectEx(void *Window, const char *FileName)
{
    if (auto *m = liveWindow(Window)) m->RunCommand([&] { m->LoadProjectEx(text(FileName)); });
}

VELTORA_EXPORT void SaveProjectEx(void *Window, const char *FileName, bool AsCopy)
{
    if (auto *m = liveWindow(Window)) m->RunCommand([&] { m->SaveProjectEx(text(FileName), AsCopy); });
}

VELTORA_EXPORT void MergeProjectFileEx(void *Window, const char *FileName)
{
    if (auto *m = liveWindow(Window)) m->RunCommand([&] { m->MergeProjectFileEx(text(FileName)); });
}

VELTORA_EXPORT int AddTipToProjectEx(void *Window, void *Tip)
{
    auto *m = liveWindow(Window);
    TBaseToolTipObject *tip = m ? projectTip(m, Tip) : nullptr;
    return tip ? m->AddTipToProjectEx(tip) : -1;
}

VELTORA_EXPORT void DeleteTipFromProjectEx(void *Window, void *Tip)
{
    auto *m = liveWindow(Window);
    if (TBaseToolTipObject *tip = m ? projectTip(m, Tip) : nullptr) m->DeleteTipFromProjectEx(tip);
}

VELTORA_EXPORT void SynchProjectListEx(void *Window)
{
    if (auto *m = liveWindow(Window)) m->SynchProjectListEx();
}

VELTORA_EXPORT void SetSelectedElementEx(void *Window, void *Tip)
{
    auto *m = liveWindow(Window);
    if (!m) return;
    m->SetSelectedElement(projectTip(m, Tip));
}

VELTORA_EXPORT void LoadAppSettingsEx(void *Window)
{
    if (auto *m = liveWindow(Window)) m->RunCommand([m] { m->LoadAppSettingsEx(); });
}

VELTORA_EXPORT void SaveAppSettingsEx(void *Window)
{
    if (auto *m = liveWindow(Window)) m->RunCommand([m] { m->SaveAppSettingsEx(); });
}
