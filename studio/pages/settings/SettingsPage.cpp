/*
 * Builds the application settings page and keeps its controls and the shell's settings object in
 * step. build lays out the controls, connectControls makes each control write its setting as soon
 * as it changes, and connectIconCommands hangs the icon brush editors and the brush reset on the
 * shell's commands. In the other direction, showSettings and setupLanguageFile copy the settings
 * into the controls under m_showing and signal blockers, so filling a control writes nothing back.
 * The icon brushes live in the settings and are pushed from there into glyph layer 1 and the
 * sample icon.
 */
#include "pages/settings/SettingsPage.h"

#include "app/ActionHints.h"
#include "app/FormBuilding.h"
#include "app/GlyphsLayerManager.h"
#include "app/StudioDialogs.h"
#include "app/StudioIcons.h"
#include "app/StudioShell.h"
#include "app/StudioSpinBox.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraSettings.h"
#include "editors/_VeltoraBrushEditor.h"
#include "qvVerbalixDispatcher.h"
#include "rtl/SysUtils.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>

#include <utility>

namespace Veltora::Studio {

namespace {
// The button's click triggers Action, so it reaches the same handler as the action's other
// triggers; the caption is the action's text at the time of the call and does not follow later
// changes.
QPushButton *actionButton(QWidget *Parent, const char *Name, QAction *Action)
{
    auto *b = NewNamed<QPushButton>(Parent, Name, Action->text());
    QObject::connect(b, &QPushButton::clicked, Action, &QAction::trigger);
    ShowActionHint(b, Action);
    return b;
}

// Layer 1 draws the simplified icons with the user's brushes; layer 2 keeps the defaults.
TGlyphLayerInfo *layer(TqvGlyphsLayerManager *Manager, int Index)
{
    // Returns null when the manager holds Index layers or fewer; with layers 0 and 1 only, layer 2
    // is null. Every caller tests for null and skips that layer.
    return Manager->GlyphLayerInfos()->Count() > Index ? Manager->GlyphLayerInfos()->Items(Index) : nullptr;
}
} // namespace

// build must come before connectControls, which connects the widgets build creates; build already
// asks m_shell for actions, so m_shell is bound in the initializer list.
SettingsPage::SettingsPage(StudioShell &Shell, QWidget *parent) : QWidget(parent), m_shell(Shell)
{
    setObjectName(QStringLiteral("LayoutSettings"));
    build();
    connectControls();
    connectIconCommands();
}

void SettingsPage::build()
{
    auto *title = NewNamed<QLabel>(this, "LabelSettingsTitle", QStringLiteral("Settings"));
    title->setProperty("pageTitle", true);
    auto *scroll = NewNamed<QScrollArea>(this, "ScrollBoxSettings");
    // The content widget is resized with the viewport instead of keeping its own size, up to the
    // 760 limit set at the end of build.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = NewNamed<QWidget>(scroll, "LayoutSettingsContent");
    scroll->setWidget(content);

    // Behaviour.
    auto *groupGeneral = NewNamed<QGroupBox>(content, "GroupBoxGeneral", QStringLiteral("General"));
    m_runMaximized = NewNamed<QCheckBox>(groupGeneral, "CheckBoxAppSettingMaximized", QStringLiteral("Run maximized"));
    m_reopenLast = NewNamed<QCheckBox>(groupGeneral, "CheckBoxAppSettingsReopenLast",
                                       QStringLiteral("Re-open the last project at start-up"));
    m_hideOnClickEditor = NewNamed<QCheckBox>(groupGeneral, "CheckBoxMinimizeOnClickEditor",
                                              QStringLiteral("Hide on Pointer Position Editor"));
    m_hideOnPlay =
            NewNamed<QCheckBox>(groupGeneral, "ckbHideWindowOnPlay", QStringLiteral("Hide on Scenario Playback"));
    VBox(groupGeneral, {m_runMaximized, m_reopenLast, m_hideOnClickEditor, m_hideOnPlay}, 10, 6);

    // Look and icons.
    auto *groupLook = NewNamed<QGroupBox>(content, "GroupBoxLook", QStringLiteral("Appearance"));
    auto *labelTheme = NewNamed<QLabel>(groupLook, "LabelAppSettingsTheme", QStringLiteral("Theme:"));
    m_theme = NewNamed<QComboBox>(groupLook, "ComboBoxAppSettingsTheme");
    // The row is the stored theme index: the handler stores Index as it is and showSettings
    // selects AppThemeIndex() directly, so Light is 0 and Dark is 1.
    m_theme->addItems({QStringLiteral("Light"), QStringLiteral("Dark")});
    auto *labelIcons = NewNamed<QLabel>(groupLook, "LabelAppSettingsIcons", QStringLiteral("Icons:"));
    m_icons = NewNamed<QComboBox>(groupLook, "ComboBoxAppSettingsIcons");
    // The row is the glyph layer made active, so Realistic selects layer 0 and Simplified layer 1,
    // the layer that takes the user's brushes.
    m_icons->addItems({QStringLiteral("Realistic"), QStringLiteral("Simplified")});
    auto *labelCustomize =
            NewNamed<QLabel>(groupLook, "LabelCustomizeIcons", QStringLiteral("Customize Simplified Icons:"));
    m_iconSample = NewNamed<TqvPathDisplay>(groupLook, "PathSampleIconEditSettings");
    m_iconSample->SetData(StudioIconPath(TStudioIcon::Settings));
    m_iconSample->setFixedSize(48, 48);
    auto *labelStroke = NewNamed<QLabel>(groupLook, "LabelStrokeWidth", QStringLiteral("Stroke width:"));
    m_strokeWidth = NewNamed<TStudioDoubleSpinBox>(groupLook, "SpinBoxStrokeWidth");
    // 0.1 to 2 in steps of 0.1 with one decimal. The 0.7 is set before connectControls, so it
    // writes nothing, and showStrokeWidth later replaces it with the stored thickness.
    m_strokeWidth->setRange(0.1, 2);
    m_strokeWidth->setSingleStep(0.1);
    m_strokeWidth->setDecimals(1);
    m_strokeWidth->setValue(0.7);
    auto *look = new QGridLayout(groupLook);
    look->setHorizontalSpacing(12);
    look->addWidget(labelTheme, 0, 0);
    look->addWidget(m_theme, 0, 1);
    look->addWidget(labelIcons, 1, 0);
    look->addWidget(m_icons, 1, 1);
    // The caption spans all three columns; row 3 holds the sample, the brush buttons and the
    // stroke width across the same span.
    look->addWidget(labelCustomize, 2, 0, 1, 3);
    look->addLayout(HBox(nullptr,
                         {m_iconSample,
                          actionButton(groupLook, "ButtonIconsFill", m_shell.action(Command::AppSettingsIconsFill)),
                          actionButton(groupLook, "ButtonIconsStroke", m_shell.action(Command::AppSettingsIconsStroke)),
                          labelStroke, m_strokeWidth,
                          actionButton(groupLook, "ButtonResetIconBrushes", m_shell.action(Command::ResetIconBrushes)),
                          nullptr},
                         0, 8),
                    3, 0, 1, 3);
    // Only column 2 stretches, and rows 0 and 1 leave it empty, so the combo boxes in column 1 do
    // not widen with the page.
    look->setColumnStretch(2, 1);

    // Language.
    auto *groupLanguage = NewNamed<QGroupBox>(content, "GroupBoxLanguage", QStringLiteral("Language"));
    auto *labelLanguage = NewNamed<QLabel>(groupLanguage, "LabelAppSettingsLanguage", QStringLiteral("Language:"));
    m_language = NewNamed<QComboBox>(groupLanguage, "ComboBoxAppSettingsLanguage");
    auto *labelFile = NewNamed<QLabel>(groupLanguage, "LabelLanguageFile", QStringLiteral("Custom file:"));
    m_languageFile = NewNamed<QLineEdit>(groupLanguage, "editLanguageFileName");
    // The name changes only through Select... and Reset, which write the setting and have
    // setupLanguageFile refill this field.
    m_languageFile->setReadOnly(true);
    m_addLanguage = NewNamed<QPushButton>(groupLanguage, "BAddLang", QStringLiteral("Select..."));
    m_resetLanguageFile = NewNamed<QPushButton>(groupLanguage, "btResetLanguageFile", QStringLiteral("Reset"));
    auto *language = new QGridLayout(groupLanguage);
    language->setHorizontalSpacing(12);
    language->addWidget(labelLanguage, 0, 0);
    language->addWidget(m_language, 0, 1);
    language->addWidget(labelFile, 1, 0);
    language->addLayout(HBox(nullptr, {m_languageFile, m_addLanguage, m_resetLanguageFile}, 0, 6), 1, 1, 1, 2);
    language->setColumnStretch(2, 1);

    // Updates.
    auto *groupUpdates = NewNamed<QGroupBox>(content, "GroupBoxUpdates", QStringLiteral("Updates"));
    m_autoUpdates = NewNamed<QCheckBox>(groupUpdates, "CheckBoxAutoUpdatesCheck",
                                        QStringLiteral("Automatically check for updates"));
    m_updatesIntervalLabel = NewNamed<QLabel>(groupUpdates, "LabelUpdatesInterval", QStringLiteral("Interval:"));
    m_updatesInterval = NewNamed<QComboBox>(groupUpdates, "comboUpdatesInterval");
    // The item order must follow TUpdatesCheckInterval, because the handler casts the row to it
    // and showSettings casts back; moving an item changes the interval it stores.
    m_updatesInterval->addItems({QStringLiteral("Every start"), QStringLiteral("Every day"),
                                 QStringLiteral("Every week"), QStringLiteral("Every month"),
                                 QStringLiteral("Custom")});
    // As wide as its longest item in the language shown, also after a switch.
    m_updatesInterval->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_updatesDaysLabel = NewNamed<QLabel>(groupUpdates, "LabelUpdatesDays", QStringLiteral("Days:"));
    m_updatesDays = NewNamed<TStudioSpinBox>(groupUpdates, "spinUpdatesDays");
    m_updatesDays->setRange(1, 30);
    m_updatesDays->setValue(10);
    auto *checkNow = actionButton(groupUpdates, "ButtonCheckUpdatesNow", m_shell.action(Command::HelpCheckUpdates));
    checkNow->setText(QStringLiteral("Check now..."));
    VBox(groupUpdates,
         {m_autoUpdates,
          HBox(nullptr, {m_updatesIntervalLabel, m_updatesInterval, m_updatesDaysLabel, m_updatesDays, nullptr}, 0, 8),
          HBox(nullptr, {checkNow, nullptr}, 0)},
         10, 6);

    for (QComboBox *c : {m_theme, m_icons, m_language}) c->setMinimumWidth(220);
    m_languageFile->setMinimumWidth(260);
    VBox(content, {groupGeneral, groupLook, groupLanguage, groupUpdates, nullptr}, 0, 14);
    content->setMaximumWidth(760);
    VBox(this, {title, scroll}, 24, 16);
}

void SettingsPage::connectControls()
{
    const std::pair<QCheckBox *, void (TVeltoraAppSettings::*)(bool)> checks[] = {
            {m_runMaximized, &TVeltoraAppSettings::SetRunMaximized},
            {m_reopenLast, &TVeltoraAppSettings::SetReopenLastProject},
            {m_hideOnClickEditor, &TVeltoraAppSettings::SetMinimizeOnClickEditor},
            {m_hideOnPlay, &TVeltoraAppSettings::SetMinimizeOnPlayback}};
    // No m_showing test here, since showSettings blocks these boxes' signals. The setter is copied
    // by an init-capture because a structured binding cannot be captured directly before C++20,
    // and appSettings() is asked on each toggle.
    for (const auto &[box, setter] : checks)
        connect(box, &QCheckBox::toggled, this,
                [this, setter = setter](bool On) { (m_shell.appSettings()->*setter)(On); });

    connect(m_theme, &QComboBox::currentIndexChanged, this, [this](int Index) {
        // Skips changes while the settings are shown and index -1, which a combo box reports when
        // it has no current item.
        if (m_showing || Index < 0) return;
        m_shell.appSettings()->SetAppThemeIndex(Index);
        // The index is stored first, so a receiver of themeChanged reads the new theme from the
        // settings.
        Q_EMIT themeChanged();
    });
    connect(m_icons, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (m_showing || Index < 0) return;
        TqvGlyphsLayerManager *glyphs = m_shell.glyphsLayerManager();
        glyphs->SetActiveLayer(Index);
        // The manager switches first and the setting stores the layer it reports back, so the
        // setting holds the layer actually active.
        m_shell.appSettings()->SetIconsType(glyphs->ActiveLayer());
    });
    connect(m_language, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (m_showing || Index < 0) return;
        TVerbalixDispatcher *dispatcher = m_shell.languageDispatcher();
        // Acts only while the list holds as many rows as the dispatcher has languages; with 3 rows
        // against 4 languages the choice is ignored.
        if (m_language->count() != dispatcher->NumOfLanguages()) return;
        // Rows count from 0 and the dispatcher's languages from 1, so row 0 asks for language 1.
        // The setting then stores ActiveLanguage(), which setupLanguageFile turns back into a row
        // by subtracting 1.
        m_shell.runCommand([dispatcher, Index] { dispatcher->SetActiveLanguage(Index + 1); });
        m_shell.appSettings()->SetAppLanguageIndex(dispatcher->ActiveLanguage());
    });
    connect(m_addLanguage, &QPushButton::clicked, this, [this] { chooseLanguageFile(); });
    connect(m_resetLanguageFile, &QPushButton::clicked, this, [this] { resetLanguageFile(); });

    // The stroke width reaches both vector layers; the sample shows the user's layer.
    connect(m_strokeWidth, &QDoubleSpinBox::valueChanged, this, [this](double Value) {
        // The setting's stroke takes the thickness too, so the brush editor and the next
        // showSettings start from it.
        m_shell.appSettings()->IconsStroke()->SetThickness(float(Value));
        TqvGlyphsLayerManager *glyphs = m_shell.glyphsLayerManager();
        // For layers 1 and 2, a copy of the layer's stroke gets the new thickness and is set back,
        // so the rest of that stroke stays; with Value 1.2 both strokes get thickness 1.2.
        for (int i : {1, 2})
            if (TGlyphLayerInfo *l = layer(glyphs, i)) {
                TStrokeBrush stroke;
                stroke.Assign(l->SVGStroke());
                stroke.SetThickness(float(Value));
                l->SetSVGStroke(&stroke);
            }
        // The sample copies layer 1's stroke, not the setting's, so it shows what the simplified
        // icons now use.
        if (TGlyphLayerInfo *l = layer(glyphs, 1)) m_iconSample->Stroke()->Assign(l->SVGStroke());
        m_iconSample->update();
    });

    // The update check.
    connect(m_autoUpdates, &QCheckBox::toggled, this, [this](bool On) {
        if (m_showing) return;
        m_shell.appSettings()->UpdatesCheckSettings()->SetAutoCheckUpdates(On);
        // Reads the settings just written, so the interval and days controls follow the new state.
        reflectUpdatesSettingsChange();
    });
    connect(m_updatesInterval, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (Index < 0) return;
        // A plain cast: row 4 ("Custom") is stored as TUpdatesCheckInterval(4).
        m_shell.appSettings()->UpdatesCheckSettings()->SetUpdatesCheckInterval(TUpdatesCheckInterval(Index));
        reflectUpdatesSettingsChange();
    });
    connect(m_updatesDays, &QSpinBox::valueChanged, this, [this](int Days) {
        m_shell.appSettings()->UpdatesCheckSettings()->SetCustomCheckDays(Days);
        reflectUpdatesSettingsChange();
    });
}

void SettingsPage::connectIconCommands()
{
    // The brush editor edits the setting's brush in place (Cancel leaves it as it was).
    const TBrushKinds iconKinds{TBrushKind::None, TBrushKind::Solid, TBrushKind::Gradient, TBrushKind::Bitmap};
    // The dialog's result is not checked: after OK or Cancel the setting's fill goes to layer 1
    // and the sample, unchanged after Cancel.
    m_shell.onCommand(Command::AppSettingsIconsFill, [this, iconKinds] {
        ShowBrushDialog(m_shell.appSettings()->IconsFill(), iconKinds,
                        m_shell.text("IDS_1", "Configure the fill settings for icons"), false);
        iconFillToIcons();
    });
    m_shell.onCommand(Command::AppSettingsIconsStroke, [this, iconKinds] {
        ShowBrushDialog(m_shell.appSettings()->IconsStroke(), iconKinds,
                        m_shell.text("IDS_2", "Configure the stroke settings for icons"), false);
        iconStrokeToIcons();
        // The editor may change the thickness, so the spin box is reloaded; showStrokeWidth blocks
        // it so the stroke width handler does not run.
        showStrokeWidth();
    });
    m_shell.onCommand(Command::ResetIconBrushes, [this] {
        // Goes on only on Yes; No is the default, and any other result returns as well.
        if (OurMessageDialog(m_shell.text("IDS_9", "This will reset the customizations for the simplified icons to "
                                                   "the default values! Continue?"),
                             TMsgDlgType::mtWarning, TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                             TMsgDlgBtn::mbNo) != mrYes)
            return;
        TVeltoraAppSettings *settings = m_shell.appSettings();
        // With fewer than three layers the settings keep their brushes, yet they are still pushed
        // to layer 1 and the sample below.
        if (TGlyphLayerInfo *defaults = layer(m_shell.glyphsLayerManager(), 2)) {
            settings->SetIconsFill(defaults->SVGFill());
            settings->SetIconsStroke(defaults->SVGStroke());
        }
        iconFillToIcons();
        iconStrokeToIcons();
        showStrokeWidth();
    });
}

void SettingsPage::showSettings()
{
    // m_showing returns to its earlier value on every way out, an exception included.
    const QScopedValueRollback<bool> showing(m_showing, true);
    const TVeltoraAppSettings *settings = m_shell.appSettings();
    // The nine controls are blocked while set, so none of their handlers writes the settings back
    // or emits themeChanged; the language list is filled by setupLanguageFile instead.
    const QSignalBlocker b1(m_runMaximized), b2(m_reopenLast), b3(m_hideOnClickEditor), b4(m_hideOnPlay),
            b5(m_autoUpdates), b6(m_updatesInterval), b7(m_updatesDays), b8(m_icons), b9(m_theme);
    showStrokeWidth();
    m_iconSample->Fill()->Assign(settings->IconsFill());
    m_iconSample->Stroke()->Assign(settings->IconsStroke());
    m_iconSample->update();
    m_icons->setCurrentIndex(settings->IconsType());
    m_theme->setCurrentIndex(settings->AppThemeIndex());
    m_runMaximized->setChecked(settings->RunMaximized());
    m_hideOnClickEditor->setChecked(settings->MinimizeOnClickEditor());
    m_hideOnPlay->setChecked(settings->MinimizeOnPlayback());
    m_reopenLast->setChecked(settings->ReopenLastProject());
    const TUpdatesCheckSettings *updates = settings->UpdatesCheckSettings();
    m_autoUpdates->setChecked(updates->AutoCheckUpdates());
    m_updatesInterval->setCurrentIndex(int(updates->UpdatesCheckInterval()));
    m_updatesDays->setValue(updates->CustomCheckDays());
    // Called explicitly because the blocked signals ran none of the handlers that would otherwise
    // set the enabled states.
    reflectUpdatesSettingsChange();
}

void SettingsPage::reflectUpdatesSettingsChange()
{
    // The interval is offered while checks are on, the days for the custom interval.
    const TUpdatesCheckSettings *updates = m_shell.appSettings()->UpdatesCheckSettings();
    const bool on = updates->AutoCheckUpdates();
    // Checks on with Every week enables the interval but not the days; checks off disables all
    // four, even with Custom stored.
    const bool custom = on && updates->UpdatesCheckInterval() == TUpdatesCheckInterval::CustomDays;
    m_updatesIntervalLabel->setEnabled(on);
    m_updatesInterval->setEnabled(on);
    m_updatesDaysLabel->setEnabled(custom);
    m_updatesDays->setEnabled(custom);
}

void SettingsPage::setupLanguageFile(bool Later)
{
    // Also restored when reportLanguageFileFailure throws at the end, so the flag never stays set.
    const QScopedValueRollback<bool> showing(m_showing, true);
    const QString file = m_shell.appSettings()->AppLanguageFile();
    TVerbalixDispatcher *dispatcher = m_shell.languageDispatcher();
    // The dispatcher takes the name even when it is empty or names no file; only an existing file
    // is loaded below.
    dispatcher->SetFileName(file);
    m_languageFile->setText(file);
    // A file that does not read changes no language: the list keeps the built-in ones
    // and the user is told which file it was.
    m_languageFileFailure.clear();
    // The failure of an earlier call was cleared just above, so only this file's error can be
    // kept.
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        try {
            dispatcher->LoadAllFromFile(file);
        } catch (const Exception &e) {
            // Kept rather than rethrown, so the language list below is still rebuilt from what the
            // dispatcher holds.
            m_languageFileFailure = e.Message();
        }
    }
    const QSignalBlocker filling(m_language);
    m_language->clear();
    // Rebuilt from the dispatcher's own names, under the blocker so the language handler does not
    // run while it fills.
    m_language->addItems(dispatcher->LangNames()->Lines());
    // Stored indexes count from 1: a stored 2 selects row 1.
    m_language->setCurrentIndex(m_shell.appSettings()->AppLanguageIndex() - 1);
    // With Later the failure waits in m_languageFileFailure until reportLanguageFileFailure is
    // called.
    if (!Later) reportLanguageFileFailure();
}

void SettingsPage::reportLanguageFileFailure()
{
    if (m_languageFileFailure.isEmpty()) return;
    // Cleared before throwing, so a second call does not report the same failure again.
    const QString failure = std::exchange(m_languageFileFailure, QString());
    // The %s becomes the setting's file name with native separators, the loader's message follows
    // after a blank line, and the exception goes to the caller.
    throw Exception(
            m_shell.text("IDS_LanguageFileUnreadable",
                         "The translation file \"%s\" could not be read; the built-in languages are used.")
                    .replace(QStringLiteral("%s"), QDir::toNativeSeparators(m_shell.appSettings()->AppLanguageFile())) +
            QStringLiteral("\n\n") + failure);
}

void SettingsPage::chooseLanguageFile()
{
    TVeltoraAppSettings *settings = m_shell.appSettings();
    TFileDialogRequest request;
    request.Parent = window();
    request.Filter = m_shell.text("IDS_45", "Translation files (*.qvb)|*.qvb");
    request.FileName = settings->AppLanguageFile();
    request.InitialFolder = QFileInfo(settings->AppLanguageFile()).absolutePath();
    // An empty result returns with the setting unchanged.
    const QString file = RunFileDialog(request);
    if (file.isEmpty()) return;
    // Stored first because setupLanguageFile reads the name from the settings.
    settings->SetAppLanguageFile(file);
    m_shell.runCommand([this] { setupLanguageFile(); });
}

void SettingsPage::resetLanguageFile()
{
    // Translations already loaded stay until the program starts again: the user is told
    // so when a file was in use.
    TVeltoraAppSettings *settings = m_shell.appSettings();
    // Tested before the setting is cleared; afterwards the name is empty and the message could not
    // show.
    const bool existed = QFileInfo(settings->AppLanguageFile()).isFile();
    settings->SetAppLanguageFile(QString());
    // With the name empty nothing is loaded, and the list is rebuilt from the languages the
    // dispatcher already holds.
    m_shell.runCommand([this] { setupLanguageFile(); });
    if (existed)
        OurMessageDialog(m_shell.text("IDS_19", "You need to restart the application to reset the previously loaded "
                                                "translations!"),
                         TMsgDlgType::mtInformation, TMsgDlgButtons{TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
}

void SettingsPage::iconFillToIcons()
{
    const TVeltoraAppSettings *settings = m_shell.appSettings();
    // Without layer 1 only the sample changes.
    if (TGlyphLayerInfo *l = layer(m_shell.glyphsLayerManager(), 1)) l->SetSVGFill(settings->IconsFill());
    m_iconSample->Fill()->Assign(settings->IconsFill());
    m_iconSample->update();
}

void SettingsPage::iconStrokeToIcons()
{
    const TVeltoraAppSettings *settings = m_shell.appSettings();
    if (TGlyphLayerInfo *l = layer(m_shell.glyphsLayerManager(), 1)) l->SetSVGStroke(settings->IconsStroke());
    m_iconSample->Stroke()->Assign(settings->IconsStroke());
    m_iconSample->update();
}

void SettingsPage::showStrokeWidth()
{
    const QSignalBlocker filling(m_strokeWidth);
    // Blocked so that showing the thickness does not run the stroke width handler and rewrite the
    // layers.
    m_strokeWidth->setValue(m_shell.appSettings()->IconsStroke()->Thickness());
}

} // namespace Veltora::Studio
