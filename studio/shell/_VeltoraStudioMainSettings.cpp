// The main window's start-up and shut-down: the settings and templates files, the
// window's place on screen, the look and the language.
#include "shell/MainWindowPrivate.h"

#include "app/GlyphsLayerManager.h"
#include "app/ListFrameBackground.h"
#include "app/QtTranslation.h"
#include "app/SettingsLocation.h"
#include "app/StudioHostWindow.h"
#include "app/StudioLook.h"
#include "app/StudioText.h"
#include "app/WindowPlacement.h"
#include "app/WriteRefusal.h"
#include "app/_VeltoraDialogTemplate.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraSettings.h"
#include "app/_VeltoraSplash.h"
#include "app/_VeltoraTemplates.h"
#include "common/qvPlatformExtensions.h"
#include "document/StudioDocument.h"
#include "pages/design/DesignPage.h"
#include "pages/settings/SettingsPage.h"
#include "pages/templates/TemplatesPage.h"
#include "pages/welcome/WelcomePage.h"
#include "platform/PlatformServices.h"
#include "project/_VeltoraDesignProject.h"
#include "qvComp.h"
#include "qvVerbalixDispatcher.h"
#include "rtl/FileWrite.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QScreen>
#include <QTimer>

Q_LOGGING_CATEGORY(lcStudioSettings, "veltora.studio.settings")

void TfrmVeltoraStudioMain::FormCreate()
{
    frmVeltoraStudioMain = this;
    SetMainGlyphsLayerManager(qvGlyphsLayerManager1);
    InstallApplicationDelegate2([this](const QString &File) { ShellOpenFile(File); }, this);
    // A help or web page that no program opens: the user learns where it is.
    TPlatformExtensions::SetOpenFailedHandler([self = QPointer<TfrmVeltoraStudioMain>(this)](const QString &File) {
        if (!self) return;
        const bool help =
                QFileInfo(File).absoluteFilePath().startsWith(QFileInfo(GetHelpBaseFolder()).absoluteFilePath());
        QString message = help ? self->Text("IDS_NoHelpViewer",
                                            "No program is installed that opens help pages. The help page is \"%s\".")
                               : self->Text("IDS_NoViewer", "No program is installed that opens \"%s\".");
        message.replace(QStringLiteral("%s"), help ? QDir::toNativeSeparators(File) : File);
        OurMessageDialog(message, TMsgDlgType::mtInformation, TMsgDlgButtons{TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
    });
    InstallProjectLoadSplash();
    Veltora::Studio::KeepLeastSizeOnScreen(this, QSize(648, 540));

    VerbalixDispatcher1 = new TVerbalixDispatcher(this);
    VerbalixDispatcher1->setObjectName(QStringLiteral("VerbalixDispatcher1"));
    d->setupLanguages();
    SetStudioDispatcher(VerbalixDispatcher1);
    Lang->OnChangeLanguage = [this](QObject *) { d->languageChanged(); };
    Lang->SetLangDispatcher(VerbalixDispatcher1);

    AppSettings = new TVeltoraAppSettings();
    SetStudioAppSettings(AppSettings);
    // Frames made after this window is gone (a second window, tests) must not reach it.
    SetLibraryThemeSource([window = QPointer<TfrmVeltoraStudioMain>(this)] {
        return window && window->AppSettings ? window->AppSettings->AppThemeIndex() : 0;
    });
    d->m_document = new Veltora::Studio::StudioDocument(this);
    d->followDocument();
    TemplatesManager = new TTooltipTemplatesManager();
    TemplatesManager->setObjectName(QStringLiteral("TemplatesManager"));
    d->connectCommands();
    d->connectProjectSettings();
    // Disabled whole while an editor works on the desktop, so that no shortcut reaches a
    // command meanwhile.
    SetStudioMainWindow(this, [this](bool Disable) {
        DisableMainForm(Disable);
        setEnabled(!Disable);
    });
    connect(action(Command::HelpAbout), &QAction::triggered, this,
            [this] { RunCommand([this] { d->ShowAboutDialog(); }); });
    connect(action(Command::HelpCheckUpdates), &QAction::triggered, this,
            [this] { RunCommand([this] { d->ShowCheckUpdatesDialog(); }); });
    d->loadSettingsAndTemplates();
    d->EmbeddTheCodeEditor();

    {
        // The start leaves the commands as they were built.
        const QSignalBlocker quiet(d->m_document);
        d->m_document->setChanged(false);
    }
    SetCurrentProjectName(NonameProject);
    UpdateShortcutLabels(this);
    UpdateStrings();

    d->FCreated = true;

    if (AppSettings->ReopenLastProject() && QFileInfo(AppSettings->LastProject()).isFile())
        LoadProject(AppSettings->LastProject());
}

void TfrmVeltoraStudioMain::Private::setupLanguages()
{
    // The languages every form's data carries, in its column order.
    TStringList names;
    names.SetCommaText(QStringLiteral("English,German,Russian,Spanish"));
    q.VerbalixDispatcher1->SetNumOfLanguages(names.Count());
    q.VerbalixDispatcher1->SetLangNames(&names);
}

void TfrmVeltoraStudioMain::Private::languageChanged()
{
    // Qt's own texts follow; at start this comes before the templates file is read, so
    // that its reader's messages are in the language too.
    UseQtTranslation(q.Lang->Language());
    q.UpdateStrings();
    // "All" and the no-category name follow the language. The tiles are made again once
    // the switch is over, so that they join the dispatcher in the new language.
    if (q.TemplatesManager && FCreated) QTimer::singleShot(0, &q, [this] { m_templatesPage->fillCategories(); });
}

void TfrmVeltoraStudioMain::Private::loadSettingsAndTemplates()
{
    QStringList failed;
    // Earlier versions kept the files under ~/.config whatever XDG_CONFIG_HOME said.
    for (const QString &notMoved : Veltora::Studio::moveLegacyStorageOnce())
        qCWarning(lcStudioSettings).noquote() << notMoved;
    const QString settingsFile = GetAppSettingsFileName();
    try {
        q.LoadAppSettingsEx();
    } catch (const Exception &e) {
        // The defaults stand; the bad file is kept aside for the user.
        qCWarning(lcStudioSettings).noquote() << e.Message();
        delete q.AppSettings;
        q.AppSettings = new TVeltoraAppSettings();
        SetStudioAppSettings(q.AppSettings);
        failed.append(setAsideReport(settingsFile, e.Message()));
        q.LoadAppSettingsEx();
    }
    takeOverLegacyWebSettings();
    Veltora::Studio::applyWebSettings(q.AppSettings);
    const QString templatesFile = GetTemplatesFileName();
    try {
        q.TemplatesManager->LoadFromXMLFile(templatesFile);
    } catch (const Exception &e) {
        qCWarning(lcStudioSettings).noquote() << e.Message();
        failed.append(setAsideReport(templatesFile, e.Message()));
    }
    const QString lastCategory = q.AppSettings->LastSelectedTemplatesCategory();
    m_templatesPage->fillCategories();
    m_templatesPage->setSelectedCategory(lastCategory);
    if (!failed.isEmpty())
        OurMessageDialog(q.Text("IDS_SettingsNotLoaded",
                                "Some settings could not be read and were set aside; the defaults are used.") +
                                 QStringLiteral("\n\n") + failed.join(QStringLiteral("\n\n")),
                         TMsgDlgType::mtWarning, TMsgDlgButtons{TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
}

QString TfrmVeltoraStudioMain::Private::setAsideReport(const QString &FileName, const QString &Failure)
{
    const QString aside = Veltora::Studio::setFileAside(FileName);
    if (aside.isEmpty()) return Failure;
    return Failure + QLatin1Char('\n') +
           q.Text("IDS_SetAsideAs", "The file was kept as \"%s\".").replace(QStringLiteral("%s"), aside);
}

void TfrmVeltoraStudioMain::Private::takeOverLegacyWebSettings()
{
    // The web addresses of the earlier separate store move into the settings file;
    // the earlier store forgets them once that file has them.
    if (!Veltora::Studio::readLegacyWebSettings(q.AppSettings)) return;
    try {
        QDir().mkpath(GetAppStorageFolder());
        q.AppSettings->SaveToFile(GetAppSettingsFileName());
        Veltora::Studio::removeLegacyWebSettings();
    } catch (const Exception &e) {
        qCWarning(lcStudioSettings).noquote() << e.Message();
    }
}

void TfrmVeltoraStudioMain::Private::saveSettingsAndTemplates()
{
    // Both files are attempted, each whatever became of the other; the failures are
    // reported together, in the studio's language, each reason once. The writer's own
    // (English) message goes to the log.
    QStringList notSaved, reasons;
    const auto addReason = [&reasons](const QString &Reason) {
        if (!Reason.isEmpty() && !reasons.contains(Reason)) reasons.append(Reason);
    };
    const QString folder = GetAppStorageFolder();
    const bool folderMade = QDir().mkpath(folder);
    if (!folderMade)
        addReason(q.Text("IDS_CannotCreateFolder", "Cannot create the folder \"%s\".")
                          .replace(QStringLiteral("%s"), QDir::toNativeSeparators(folder)));
    const auto attempt = [&](const QString &File, const QString &NotSaved, const std::function<void()> &Save) {
        QString failure, systemReason;
        try {
            Save();
            return;
        } catch (const EFileWriteError &e) {
            failure = e.Message();
            systemReason = e.Reason();
        } catch (const Exception &e) {
            failure = e.Message();
        } catch (const std::exception &e) {
            failure = QString::fromLocal8Bit(e.what());
        }
        qCWarning(lcStudioSettings).noquote() << failure;
        notSaved.append(QString(NotSaved).replace(QStringLiteral("%s"), QDir::toNativeSeparators(File)));
        if (folderMade) addReason(WriteRefusalText(q.Lang, File, systemReason));
    };
    const QString templates = GetTemplatesFileName(), settings = GetAppSettingsFileName();
    attempt(templates, q.Text("IDS_TemplatesNotSaved", "The templates cannot be saved to \"%s\"."),
            [&] { q.TemplatesManager->SaveToXMLFile(templates); });
    attempt(settings, q.Text("IDS_SettingsNotSaved", "The settings cannot be saved to \"%s\"."),
            [this] { q.SaveAppSettingsEx(); });
    QString report = notSaved.join(QLatin1Char('\n'));
    if (!reasons.isEmpty())
        report += (report.isEmpty() ? QString() : QStringLiteral("\n\n")) + reasons.join(QLatin1Char('\n'));
    if (!report.isEmpty()) OurErrorDlgNoAsk(report);
}

void TfrmVeltoraStudioMain::Private::applyStoredBounds()
{
    const TBounds *b = q.AppSettings->MainWindowBounds();
    const QRect stored(int(b->Left()), int(b->Top()), int(b->Right()), int(b->Bottom()));
    if (stored.width() <= 0 || stored.height() <= 0) return applyFirstStartBounds();
    // Screens may have gone or changed since: the whole window is kept on one of the
    // screens now present (moved, and shrunk where it is larger).
    // The stored position is the frame's, the size the client area's: the frame is
    // kept whole on the screen.
    const QMargins frame = Veltora::Studio::GuessedFrameMargins(&q);
    const QRect outer = QRect(stored.topLeft(), stored.size().expandedTo(q.minimumSize()).grownBy(frame));
    const QRect placed = ClampRectToScreens(outer, AvailableScreenRects());
    Veltora::Studio::PlaceWindowFrame(&q, placed.topLeft(), placed.size().shrunkBy(frame));
    m_normalBounds->setGiven(QRect(placed.topLeft(), placed.size().shrunkBy(frame)));
}

void TfrmVeltoraStudioMain::Private::applyFirstStartBounds()
{
    // No stored bounds: a size at which every page shows whole, centred on the screen.
    const QRect available = q.screen() ? q.screen()->availableGeometry() : QRect();
    if (!available.isValid()) return;
    const QMargins frame = Veltora::Studio::GuessedFrameMargins(&q);
    const QRect bounds = Veltora::Studio::FirstStartBounds(available, q.minimumSize(), frame);
    Veltora::Studio::PlaceWindowFrame(&q, bounds.topLeft(), bounds.size());
    m_normalBounds->setGiven(bounds);
    // Centred again with the frame the window manager gives it.
    Veltora::Studio::PlaceOnceFramed(&q, [this, available](const QMargins &Frame) {
        return Veltora::Studio::FirstStartBounds(available, q.minimumSize(), Frame);
    });
}

void TfrmVeltoraStudioMain::LoadAppSettingsEx()
{
    SwitchToTab(Page::Welcome, true);
    const QString file = GetAppSettingsFileName();
    const TGlyphLayerInfo *vector = qvGlyphsLayerManager1->GlyphLayerInfos()->Count() > 1
                                            ? qvGlyphsLayerManager1->GlyphLayerInfos()->Items(1)
                                            : nullptr;
    if (QFileInfo(file).isFile()) {
        AppSettings->ReadFromFile(file);
        if (vector) {
            qvGlyphsLayerManager1->GlyphLayerInfos()->Items(1)->SetSVGFill(AppSettings->IconsFill());
            qvGlyphsLayerManager1->GlyphLayerInfos()->Items(1)->SetSVGStroke(AppSettings->IconsStroke());
        }
        if (AppSettings->RunMaximized()) {
            AppSettings->SetMainWindowState(TWindowState::wsMaximized);
            AppSettings->SetMainWindowFullScreen(true);
        }
        if (AppSettings->MainWindowFullScreen())
            setWindowState(Qt::WindowFullScreen);
        else {
            d->applyStoredBounds();
            if (AppSettings->MainWindowState() == TWindowState::wsMaximized) setWindowState(Qt::WindowMaximized);
        }
    } else {
        d->applyFirstStartBounds();
        if (TPlatformExtensions::GetSystemTheme() == 2) {
            AppSettings->SetAppThemeIndex(1);
            AppSettings->CodeEditorSettings()->SetTextColor(TAlphaColors::White);
        }
        if (vector) {
            AppSettings->SetIconsFill(vector->SVGFill());
            AppSettings->SetIconsStroke(vector->SVGStroke());
        }
    }
    d->m_designPage->applyStoredWidths();
    // "Realistic" or "Simplified"; the third layer keeps the default brushes and is kept
    // too. Only a value naming no layer at all falls back to the first.
    if (AppSettings->IconsType() < 0 || AppSettings->IconsType() >= qvGlyphsLayerManager1->GlyphLayerInfos()->Count())
        AppSettings->SetIconsType(0);
    qvGlyphsLayerManager1->SetActiveLayer(AppSettings->IconsType());
    d->m_settingsPage->showSettings();
    d->ApplyActiveAppTheme();
    RunCommand([this] { d->m_settingsPage->setupLanguageFile(true); });
    if (AppSettings->AppLanguageIndex() != VerbalixDispatcher1->ActiveLanguage())
        RunCommand([this] { VerbalixDispatcher1->SetActiveLanguage(AppSettings->AppLanguageIndex()); });
    RunCommand([this] { d->m_settingsPage->reportLanguageFileFailure(); });
    if (AppSettings->TemplatesCategoriesWidth() > 0)
        d->m_templatesPage->setCategoriesWidth(int(AppSettings->TemplatesCategoriesWidth()));
    SwitchToTab(Page::Welcome, true);
    d->m_welcomePage->applySettings();
}

void TfrmVeltoraStudioMain::SaveAppSettingsEx()
{
    const bool fullScreen = isFullScreen();
    AppSettings->SetMainWindowState(isMaximized()   ? TWindowState::wsMaximized
                                    : isMinimized() ? TWindowState::wsMinimized
                                                    : TWindowState::wsNormal);
    AppSettings->SetMainWindowFullScreen(fullScreen);
    if (!fullScreen) {
        // The frame's position with the client area's size, as applyStoredBounds takes
        // them; those of the normal window when it is maximised.
        const QRect g = d->m_normalBounds->bounds();
        TBounds *b = AppSettings->MainWindowBounds();
        b->SetLeft(float(g.left()));
        b->SetTop(float(g.top()));
        b->SetRight(float(g.width()));
        b->SetBottom(float(g.height()));
    }
    // The widths of the design page's panels are in the settings already (the page
    // writes them when the user drags them); the templates page's category list has a
    // width the user cannot change, so its setting stays as it was read.
    AppSettings->SetLastProject(CurrentProjectName() == NonameProject ? QString() : CurrentProjectName());
    QDir().mkpath(QFileInfo(GetAppSettingsFileName()).absolutePath());
    AppSettings->SaveToFile(GetAppSettingsFileName());
}
