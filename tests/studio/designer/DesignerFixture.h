#pragma once
// A main window with one chat balloon selected on the design page.
#include "app/ElidedLabel.h"
#include "designer/DesignerSurface.h"
#include "inspector/PropertyInspector.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "rtl/SysUtils.h"
#include "shell/_VeltoraStudioMain.h"
#include "tooltips/_IntroPlayerToolTipChatBalloon.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <memory>

struct DesignerFixture
{
    std::unique_ptr<TfrmVeltoraStudioMain> Main;
    TVeltoraToolTipChatBalloon *Tip = nullptr;
    TPropertyInspector *Inspector = nullptr;
    TDesignerSurface *Surface = nullptr;
    QComboBox *Combo = nullptr;

    DesignerFixture()
    {
        QDir().mkpath(GetAppStorageFolder());
        RegisterVeltoraEngineClasses();
        Main = std::make_unique<TfrmVeltoraStudioMain>();
        Main->FormCreate();
        Main->SwitchToTab(TfrmVeltoraStudioMain::Page::Design, false);
        Tip = static_cast<TVeltoraToolTipChatBalloon *>(Main->CurrentProject->AddTip(
                GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("Chat Balloon"))));
        Tip->SetTooltipName(QStringLiteral("First"));
        Main->SynchProjectList();
        Inspector = Main->findChild<TPropertyInspector *>(QStringLiteral("tvOI"));
        Surface = Main->findChild<TDesignerSurface *>(QStringLiteral("panelDesignerParentForForms"));
        Combo = Main->findChild<QComboBox *>(QStringLiteral("comboSelectedControl"));
        Main->SetSelectedElement(Tip);
    }
    ~DesignerFixture() { Main->SetProjectChanged(false); }

    QLabel *label(const char *Name) const { return Main->findChild<QLabel *>(QLatin1String(Name)); }
    // The whole text of a summary label above the designer (a narrow one shows it shortened).
    QString summary(const char *Name) const { return Main->findChild<TElidedLabel *>(QLatin1String(Name))->FullText(); }
    // Picks the combo item with Text.
    void pick(const QString &Text) const { Combo->setCurrentIndex(Combo->findText(Text)); }
    QTreeWidgetItem *row(const QString &Path) const { return Inspector->GetOITreeItemByPropPath(Path); }
};
