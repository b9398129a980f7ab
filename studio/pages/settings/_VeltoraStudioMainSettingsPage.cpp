// The settings page: behaviour, look and icons, language and translation file, and
// the automatic update check. Every control writes its setting when it changes.
#include "shell/_VeltoraStudioMain.h"

#include "app/FormBuilding.h"
#include "app/GlyphsLayerManager.h"
#include "app/StudioDialogs.h"
#include "app/StudioIcons.h"
#include "app/StudioUpdateCheck.h"
#include "app/_VeltoraSettings.h"
#include "dialogs/_VeltoraMessageDlg.h"
#include "editors/_VeltoraBrushEditor.h"
#include "qvComp.h"
#include "qvVerbalixDispatcher.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>

namespace {
// The click triggers Action, so the button runs the same handler as the action's menu item or
// shortcut; the caption is the action's text when the button is made.
QPushButton *actionButton(QWidget *Parent, const char *Name, QAction *Action)
{
    auto *b = NewNamed<QPushButton>(Parent, Name, Action->text());
    QObject::connect(b, &QPushButton::clicked, Action, &QAction::trigger);
    return b;
}

TGlyphLayerInfo *layer(TqvGlyphsLayerManager *Manager, int Index)
{
    // Null when the manager holds Index layers or fewer, e.g. layer 2 when only layers 0 and 1
    // exist; every caller tests for null and then skips.
    return Manager->GlyphLayerInfos()->Count() > Index ? Manager->GlyphLayerInfos()->Items(Index) : nullptr;
}
} // namespace

// Creates the controls inside LayoutSettings and keeps them in the form's members;
// connectSettingsPage connects their signals and SettingsToPage fills them.
void TfrmVeltoraStudioMain::buildSettingsPage()
{
    auto *title = NewNamed<QLabel>(LayoutSettings, "LabelSettingsTitle", QStringLiteral("Settings"));
    title->setProperty("pageTitle", true);
    auto *scroll = NewNamed<QScrollArea>(LayoutSettings, "ScrollBoxSettings");
    // The content widget follows the viewport's size, up to the 760 width cap set at the end.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = NewNamed<QWidget>(scroll, "LayoutSettingsContent");
    scroll->setWidget(content);

    // Behaviour.
    auto *groupGeneral = NewNamed<QGroupBox>(content, "GroupBoxGeneral", QStringLiteral("General"));
    CheckBoxAppSettingMaximized =
            NewNamed<QCheckBox>(groupGeneral, "CheckBoxAppSettingMaximized", QStringLiteral("Run maximized"));
    CheckBoxAppSettingsReopenLast = NewNamed<QCheckBox>(groupGeneral, "CheckBoxAppSettingsReopenLast",
                                                        QStringLiteral("Re-open the last project at start-up"));
    CheckBoxMinimizeOnClickEditor = NewNamed<QCheckBox>(groupGeneral, "CheckBoxMinimizeOnClickEditor",
                                                        QStringLiteral("Hide on Pointer Position Editor"));
    ckbHideWindowOnPlay =
            NewNamed<QCheckBox>(groupGeneral, "ckbHideWindowOnPlay", QStringLiteral("Hide on Scenario Playback"));
    VBox(groupGeneral,
         {CheckBoxAppSettingMaximized, CheckBoxAppSettingsReopenLast, CheckBoxMinimizeOnClickEditor,
          ckbHideWindowOnPlay},
         10, 6);

    // Look and icons.
    auto *groupLook = NewNamed<QGroupBox>(content, "GroupBoxLook", QStringLiteral("Appearance"));
    auto *labelTheme = NewNamed<QLabel>(groupLook, "LabelAppSettingsTheme", QStringLiteral("Theme:"));
    ComboBoxAppSettingsTheme = NewNamed<QComboBox>(groupLook, "ComboBoxAppSettingsTheme");
    // The handler stores the row as the theme index, so Light is 0 and Dark is 1.
    ComboBoxAppSettingsTheme->addItems({QStringLiteral("Light"), QStringLiteral("Dark")});
    auto *labelIcons = NewNamed<QLabel>(groupLook, "LabelAppSettingsIcons", QStringLiteral("Icons:"));
    ComboBoxAppSettingsIcons = NewNamed<QComboBox>(groupLook, "ComboBoxAppSettingsIcons");
    // The row goes to SetActiveLayer, so Realistic is layer 0 and Simplified layer 1, the layer
    // that gets the user's brushes.
    ComboBoxAppSettingsIcons->addItems({QStringLiteral("Realistic"), QStringLiteral("Simplified")});
    auto *labelCustomize =
            NewNamed<QLabel>(groupLook, "LabelCustomizeIcons", QStringLiteral("Customize Simplified Icons:"));
    PathSampleIconEditSettings = NewNamed<TqvPathDisplay>(groupLook, "PathSampleIconEditSettings");
    PathSampleIconEditSettings->SetData(StudioIconPath(TStudioIcon::Settings));
    PathSampleIconEditSettings->setFixedSize(48, 48);
    auto *labelStroke = NewNamed<QLabel>(groupLook, "LabelStrokeWidth", QStringLiteral("Stroke width:"));
    SpinBoxStrokeWidth = NewNamed<QDoubleSpinBox>(groupLook, "SpinBoxStrokeWidth");
    // 0.1 to 2 in steps of 0.1 with one decimal; SettingsToPage replaces the 0.7 with the stored
    // thickness under a signal blocker.
    SpinBoxStrokeWidth->setRange(0.1, 2);
    SpinBoxStrokeWidth->setSingleStep(0.1);
    SpinBoxStrokeWidth->setDecimals(1);
    SpinBoxStrokeWidth->setValue(0.7);
    auto *look = new QGridLayout(groupLook);
    look->setHorizontalSpacing(12);
    look->addWidget(labelTheme, 0, 0);
    look->addWidget(ComboBoxAppSettingsTheme, 0, 1);
    look->addWidget(labelIcons, 1, 0);
    look->addWidget(ComboBoxAppSettingsIcons, 1, 1);
    look->addWidget(labelCustomize, 2, 0, 1, 3);
    // The sample, the fill and stroke buttons, the stroke width and the reset share row 3 across
    // all three columns.
    look->addLayout(
            HBox(nullptr,
                 {PathSampleIconEditSettings,
                  actionButton(groupLook, "ButtonIconsFill", action(Command::AppSettingsIconsFill)),
                  actionButton(groupLook, "ButtonIconsStroke", action(Command::AppSettingsIconsStroke)), labelStroke,
                  SpinBoxStrokeWidth,
                  actionButton(groupLook, "ButtonResetIconBrushes", action(Command::ResetIconBrushes)), nullptr},
                 0, 8),
            3, 0, 1, 3);
    // Only column 2 stretches and rows 0 and 1 leave it empty, so the combo boxes in column 1 keep
    // their width.
    look->setColumnStretch(2, 1);

    // Language.
    auto *groupLanguage = NewNamed<QGroupBox>(content, "GroupBoxLanguage", QStringLiteral("Language"));
    auto *labelLanguage = NewNamed<QLabel>(groupLanguage, "LabelAppSettingsLanguage", QStringLiteral("Language:"));
    ComboBoxAppSettingsLanguage = NewNamed<QComboBox>(groupLanguage, "ComboBoxAppSettingsLanguage");
    auto *labelFile = NewNamed<QLabel>(groupLanguage, "LabelLanguageFile", QStringLiteral("Custom file:"));
    editLanguageFileName = NewNamed<QLineEdit>(groupLanguage, "editLanguageFileName");
    // Changed only through Select... and Reset, which refill it through SetupAppLanguageFile.
    editLanguageFileName->setReadOnly(true);
    BAddLang = NewNamed<QPushButton>(groupLanguage, "BAddLang", QStringLiteral("Select..."));
    btResetLanguageFile = NewNamed<QPushButton>(groupLanguage, "btResetLanguageFile", QStringLiteral("Reset"));
    auto *language = new QGridLayout(groupLanguage);
    language->setHorizontalSpacing(12);
    language->addWidget(labelLanguage, 0, 0);
    language->addWidget(ComboBoxAppSettingsLanguage, 0, 1);
    language->addWidget(labelFile, 1, 0);
    language->addLayout(HBox(nullptr, {editLanguageFileName, BAddLang, btResetLanguageFile}, 0, 6), 1, 1, 1, 2);
    language->setColumnStretch(2, 1);

    // Updates.
    auto *groupUpdates = NewNamed<QGroupBox>(content, "GroupBoxUpdates", QStringLiteral("Updates"));
    CheckBoxAutoUpdatesCheck = NewNamed<QCheckBox>(groupUpdates, "CheckBoxAutoUpdatesCheck",
                                                   QStringLiteral("Automatically check for updates"));
    LabelUpdatesInterval = NewNamed<QLabel>(groupUpdates, "LabelUpdatesInterval", QStringLiteral("Interval:"));
    comboUpdatesInterval = NewNamed<QComboBox>(groupUpdates, "comboUpdatesInterval");
    // The order must match TUpdatesCheckInterval: the handler casts the row to it and
    // SettingsToPage casts back.
    comboUpdatesInterval->addItems({QStringLiteral("Every start"), QStringLiteral("Every day"),
                                    QStringLiteral("Every week"), QStringLiteral("Every month"),
                                    QStringLiteral("Custom")});
    LabelUpdatesDays = NewNamed<QLabel>(groupUpdates, "LabelUpdatesDays", QStringLiteral("Days:"));
    spinUpdatesDays = NewNamed<QSpinBox>(groupUpdates, "spinUpdatesDays");
    // 1 to 30 days; 10 shows until SettingsToPage reads the stored value.
    spinUpdatesDays->setRange(1, 30);
    spinUpdatesDays->setValue(10);
    auto *checkNow = actionButton(groupUpdates, "ButtonCheckUpdatesNow", action(Command::HelpCheckUpdates));
    checkNow->setText(QStringLiteral("Check now..."));
    VBox(groupUpdates,
         {CheckBoxAutoUpdatesCheck,
          HBox(nullptr, {LabelUpdatesInterval, comboUpdatesInterval, LabelUpdatesDays, spinUpdatesDays, nullptr}, 0, 8),
          HBox(nullptr, {checkNow, nullptr}, 0)},
         10, 6);

    for (QComboBox *c : {ComboBoxAppSettingsTheme, ComboBoxAppSettingsIcons, ComboBoxAppSettingsLanguage})
        c->setMinimumWidth(220);
    editLanguageFileName->setMinimumWidth(260);
    VBox(content, {groupGeneral, groupLook, groupLanguage, groupUpdates, nullptr}, 0, 14);
    content->setMaximumWidth(760);
    VBox(LayoutSettings, {title, scroll}, 24, 16);
}

void TfrmVeltoraStudioMain::connectSettingsPage()
{
    const std::pair<QCheckBox *, void (TVeltoraAppSettings::*)(bool)> checks[] = {
            {CheckBoxAppSettingMaximized, &TVeltoraAppSettings::SetRunMaximized},
            {CheckBoxAppSettingsReopenLast, &TVeltoraAppSettings::SetReopenLastProject},
            {CheckBoxMinimizeOnClickEditor, &TVeltoraAppSettings::SetMinimizeOnClickEditor},
            {ckbHideWindowOnPlay, &TVeltoraAppSettings::SetMinimizeOnPlayback}};
    // Each toggle calls its paired setter on AppSettings. The setter is taken by init-capture
    // because a structured binding cannot be captured directly before C++20; SettingsToPage blocks
    // these boxes, so filling them writes nothing.
    for (const auto &[box, setter] : checks)
        connect(box, &QCheckBox::toggled, this, [this, setter = setter](bool On) { (AppSettings->*setter)(On); });

    connect(ComboBoxAppSettingsTheme, &QComboBox::currentIndexChanged, this, [this](int Index) {
        // Skips changes while LoadingAppSettings is set and index -1, reported for an empty
        // selection.
        if (LoadingAppSettings || Index < 0) return;
        // Stored first, so the theme is applied and announced after the settings hold the new
        // index.
        AppSettings->SetAppThemeIndex(Index);
        ApplyActiveAppTheme();
        NotifyThemeChange();
    });
    connect(ComboBoxAppSettingsIcons, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (LoadingAppSettings || Index < 0) return;
        qvGlyphsLayerManager1->SetActiveLayer(Index);
        // The setting takes the layer the manager reports active after the switch.
        AppSettings->SetIconsType(qvGlyphsLayerManager1->ActiveLayer());
    });
    connect(ComboBoxAppSettingsLanguage, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (LoadingAppSettings || Index < 0) return;
        // Acts only while the list and the dispatcher hold the same number of languages; otherwise
        // the choice is dropped.
        if (ComboBoxAppSettingsLanguage->count() != VerbalixDispatcher1->NumOfLanguages()) return;
        // Row 0 is language 1. The stored index is the dispatcher's ActiveLanguage() afterwards,
        // and SetupAppLanguageFile subtracts 1 to find the row again.
        RunCommand([this, Index] { VerbalixDispatcher1->SetActiveLanguage(Index + 1); });
        AppSettings->SetAppLanguageIndex(VerbalixDispatcher1->ActiveLanguage());
    });
    connect(BAddLang, &QPushButton::clicked, this, [this] {
        TFileDialogRequest request;
        request.Parent = this;
        request.Filter = Text("IDS_45", "Translation files (*.qvb)|*.qvb");
        request.FileName = AppSettings->AppLanguageFile();
        request.InitialFolder = QFileInfo(AppSettings->AppLanguageFile()).absolutePath();
        const QString file = RunFileDialog(request);
        // An empty name leaves the setting as it was.
        if (file.isEmpty()) return;
        // Stored before SetupAppLanguageFile, which reads the name from the settings.
        AppSettings->SetAppLanguageFile(file);
        RunCommand([this] { SetupAppLanguageFile(); });
    });
    connect(btResetLanguageFile, &QPushButton::clicked, this, [this] {
        // Tested before clearing; once cleared the name is empty and isFile gives false.
        const bool existed = QFileInfo(AppSettings->AppLanguageFile()).isFile();
        AppSettings->SetAppLanguageFile(QString());
        // With an empty name nothing is loaded; the list is rebuilt from the languages the
        // dispatcher already holds.
        RunCommand([this] { SetupAppLanguageFile(); });
        if (existed)
            OurMessageDialog(
                    Text("IDS_19", "You need to restart the application to reset the previously loaded translations!"),
                    TMsgDlgType::mtInformation, TMsgDlgButtons{TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
    });

    // Icon brushes: the brush editor edits the setting's brush in place (Cancel leaves it).
    const TBrushKinds iconKinds{TBrushKind::None, TBrushKind::Solid, TBrushKind::Gradient, TBrushKind::Bitmap};
    connect(action(Command::AppSettingsIconsFill), &QAction::triggered, this, [this, iconKinds] {
        // The dialog's result is not checked: after OK or Cancel the setting's fill is sent to
        // layer 1 and the sample, unchanged after Cancel.
        RunCommand([&] {
            ShowBrushDialog(AppSettings->IconsFill(), iconKinds, Text("IDS_1", "Configure the fill settings for icons"),
                            false);
            AppSettingsIconFillToIcons();
        });
    });
    connect(action(Command::AppSettingsIconsStroke), &QAction::triggered, this, [this, iconKinds] {
        RunCommand([&] {
            ShowBrushDialog(AppSettings->IconsStroke(), iconKinds,
                            Text("IDS_2", "Configure the stroke settings for icons"), false);
            AppSettingsIconStrokeToIcons();
            // The editor may change the thickness, so the spin box is reloaded from the setting;
            // blocked so the stroke width handler does not rewrite the layers.
            const QSignalBlocker filling(SpinBoxStrokeWidth);
            SpinBoxStrokeWidth->setValue(AppSettings->IconsStroke()->Thickness());
        });
    });
    connect(SpinBoxStrokeWidth, &QDoubleSpinBox::valueChanged, this, [this](double Value) {
        // The setting takes the thickness, then layers 1 and 2: each layer's stroke is copied,
        // given the new thickness and set back, so the rest of it stays. Value 1.5 gives both
        // strokes thickness 1.5.
        AppSettings->IconsStroke()->SetThickness(float(Value));
        for (int i : {1, 2})
            if (TGlyphLayerInfo *l = layer(qvGlyphsLayerManager1, i)) {
                TStrokeBrush stroke;
                stroke.Assign(l->SVGStroke());
                stroke.SetThickness(float(Value));
                l->SetSVGStroke(&stroke);
            }
        // The sample takes layer 1's stroke, what the simplified icons now use.
        if (TGlyphLayerInfo *l = layer(qvGlyphsLayerManager1, 1))
            PathSampleIconEditSettings->Stroke()->Assign(l->SVGStroke());
        PathSampleIconEditSettings->update();
    });
    connect(action(Command::ResetIconBrushes), &QAction::triggered, this, [this] {
        // Goes on only on Yes; No is the default and any other answer returns.
        if (OurMessageDialog(Text("IDS_9", "This will reset the customizations for the simplified icons to the default "
                                           "values! Continue?"),
                             TMsgDlgType::mtWarning, TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                             TMsgDlgBtn::mbNo) != mrYes)
            return;
        // Defaults come from layer 2; without it the settings keep their brushes, which are still
        // applied below.
        if (TGlyphLayerInfo *defaults = layer(qvGlyphsLayerManager1, 2)) {
            AppSettings->SetIconsFill(defaults->SVGFill());
            AppSettings->SetIconsStroke(defaults->SVGStroke());
        }
        AppSettingsIconFillToIcons();
        AppSettingsIconStrokeToIcons();
        // Blocked so reloading the spin box does not run the stroke width handler.
        const QSignalBlocker filling(SpinBoxStrokeWidth);
        SpinBoxStrokeWidth->setValue(AppSettings->IconsStroke()->Thickness());
    });

    // The update check.
    connect(CheckBoxAutoUpdatesCheck, &QCheckBox::toggled, this, [this](bool On) {
        // Skipped while LoadingAppSettings is set.
        if (LoadingAppSettings) return;
        AppSettings->UpdatesCheckSettings()->SetAutoCheckUpdates(On);
        // Reads the settings just written, so the interval and days controls follow at once.
        ReflectUpdatesSettingsChange();
    });
    connect(comboUpdatesInterval, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (Index < 0) return;
        // A plain cast: row 4 ("Custom") is stored as TUpdatesCheckInterval(4).
        AppSettings->UpdatesCheckSettings()->SetUpdatesCheckInterval(TUpdatesCheckInterval(Index));
        ReflectUpdatesSettingsChange();
    });
    connect(spinUpdatesDays, &QSpinBox::valueChanged, this, [this](int Days) {
        // Each step of the spin box is stored at once, within its 1 to 30 range.
        AppSettings->UpdatesCheckSettings()->SetCustomCheckDays(Days);
        ReflectUpdatesSettingsChange();
    });
}

void TfrmVeltoraStudioMain::SettingsToPage()
{
    // Eight controls are blocked while filled, so their handlers neither write AppSettings back
    // nor rewrite the layer strokes.
    const QSignalBlocker b1(CheckBoxAppSettingMaximized), b2(CheckBoxAppSettingsReopenLast),
            b3(CheckBoxMinimizeOnClickEditor), b4(ckbHideWindowOnPlay), b5(CheckBoxAutoUpdatesCheck),
            b6(comboUpdatesInterval), b7(spinUpdatesDays), b8(SpinBoxStrokeWidth);
    SpinBoxStrokeWidth->setValue(AppSettings->IconsStroke()->Thickness());
    // The sample shows the setting's brushes, as layer 1 is given them too.
    PathSampleIconEditSettings->Fill()->Assign(AppSettings->IconsFill());
    PathSampleIconEditSettings->Stroke()->Assign(AppSettings->IconsStroke());
    PathSampleIconEditSettings->update();
    CheckBoxAppSettingMaximized->setChecked(AppSettings->RunMaximized());
    CheckBoxMinimizeOnClickEditor->setChecked(AppSettings->MinimizeOnClickEditor());
    ckbHideWindowOnPlay->setChecked(AppSettings->MinimizeOnPlayback());
    CheckBoxAppSettingsReopenLast->setChecked(AppSettings->ReopenLastProject());
    const TUpdatesCheckSettings *updates = AppSettings->UpdatesCheckSettings();
    CheckBoxAutoUpdatesCheck->setChecked(updates->AutoCheckUpdates());
    comboUpdatesInterval->setCurrentIndex(int(updates->UpdatesCheckInterval()));
    spinUpdatesDays->setValue(updates->CustomCheckDays());
    // Called explicitly because the blocked handlers did not set the enabled states.
    ReflectUpdatesSettingsChange();
}

void TfrmVeltoraStudioMain::ReflectUpdatesSettingsChange()
{
    const TUpdatesCheckSettings *updates = AppSettings->UpdatesCheckSettings();
    const bool on = updates->AutoCheckUpdates();
    // Checks on with Every month enables the interval but not the days; checks off disables all
    // four, even with Custom stored.
    const bool custom = on && updates->UpdatesCheckInterval() == TUpdatesCheckInterval::CustomDays;
    LabelUpdatesInterval->setEnabled(on);
    comboUpdatesInterval->setEnabled(on);
    LabelUpdatesDays->setEnabled(custom);
    spinUpdatesDays->setEnabled(custom);
}

void TfrmVeltoraStudioMain::SetupAppLanguageFile()
{
    const QString file = AppSettings->AppLanguageFile();
    // The dispatcher takes the name even when it is empty or names no file.
    VerbalixDispatcher1->SetFileName(file);
    editLanguageFileName->setText(file);
    // Loaded only when the name is set and names an existing file; otherwise the dispatcher keeps
    // the languages it has.
    if (!file.isEmpty() && QFileInfo(file).isFile()) VerbalixDispatcher1->LoadAllFromFile(file);
    // Blocked so clearing and refilling the list does not run the language handler.
    const QSignalBlocker filling(ComboBoxAppSettingsLanguage);
    ComboBoxAppSettingsLanguage->clear();
    ComboBoxAppSettingsLanguage->addItems(VerbalixDispatcher1->LangNames()->Lines());
    // Stored indexes count from 1: a stored 3 selects row 2.
    ComboBoxAppSettingsLanguage->setCurrentIndex(AppSettings->AppLanguageIndex() - 1);
}

void TfrmVeltoraStudioMain::AppSettingsIconFillToIcons()
{
    // Layer 1 takes the setting's fill; without that layer only the sample changes.
    if (TGlyphLayerInfo *l = layer(qvGlyphsLayerManager1, 1)) l->SetSVGFill(AppSettings->IconsFill());
    PathSampleIconEditSettings->Fill()->Assign(AppSettings->IconsFill());
    PathSampleIconEditSettings->update();
}

void TfrmVeltoraStudioMain::AppSettingsIconStrokeToIcons()
{
    // Layer 1 takes the setting's stroke; without that layer only the sample changes.
    if (TGlyphLayerInfo *l = layer(qvGlyphsLayerManager1, 1)) l->SetSVGStroke(AppSettings->IconsStroke());
    PathSampleIconEditSettings->Stroke()->Assign(AppSettings->IconsStroke());
    PathSampleIconEditSettings->update();
}
