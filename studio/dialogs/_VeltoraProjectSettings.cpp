/*
 * Edits the project-wide settings. ConfigureProjectOptions fills the controls with ProjectToUI,
 * runs the dialog and writes the values back with UIToProject only on OK. The screen box lists
 * "Current resolution", then the fixed presets, then one item per desktop screen. presetSize reads
 * a size from any of these items, and the box and the two size spin boxes follow each other both
 * ways. The editable scale box holds a whole percentage; the item equal to the desktop's scale
 * carries a " (current)" mark, which GetCustomScale ignores. updateOK keeps OK off unless that
 * percentage is positive.
 */
#include "dialogs/_VeltoraProjectSettings.h"

#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/StudioSpinBox.h"
#include "app/StudioText.h"
#include "app/_VeltoraMessageDlg.h"
#include "common/qvPlatformExtensions.h"
#include "platform/PlatformServices.h"
#include "project/_VeltoraDesignProject.h"
#include "qvLngLnk.h"
#include "rtl/Classes.h"
#include "rtl/SysUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QToolButton>

#include <cmath>

// The list ends with nullptr, which stops the constructor's loop. Its 20 sizes become items 1 to
// 20, and each must keep the "W x H" form that presetSize parses.
const char *const TfrmVeltoraProjectSettings::ScreenPresets[] = {
        "640 x 360",   "640 x 480",   "800 x 600",   "1024 x 768",  "1280 x 720",  "1280 x 800",  "1280 x 1024",
        "1360 x 768",  "1366 x 768",  "1440 x 900",  "1536 x 864",  "1600 x 900",  "1680 x 1050", "1920 x 1080",
        "1920 x 1200", "2048 x 1152", "2560 x 1080", "2560 x 1440", "3440 x 1440", "3840 x 2160", nullptr};

namespace {
QList<TScreenInfo> desktopScreens() { return PlatformServices::ScreenMetrics().Screens(); }
} // namespace

TfrmVeltoraProjectSettings::TfrmVeltoraProjectSettings(QWidget *parent) : TfrmVLDialogTemplate(parent)
{
    setWindowTitle(QStringLiteral("Configure project settings"));
    resize(508, 292);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    SetHelpPage(TVL_HelpPageID::EditProjectSettings);

    auto *groupScreen = NewNamed<QGroupBox>(LayoutClient, "GroupBoxScreen", QStringLiteral("Original Screen:"));
    auto *labelPreset = NewNamed<QLabel>(groupScreen, "LabelPreset", QStringLiteral("Preset:"));
    ComboBoxScreenPreset = NewNamed<QComboBox>(groupScreen, "ComboBoxScreenPreset");
    QStringList presets{QStringLiteral("Current resolution")};
    for (const char *const *p = ScreenPresets; *p; ++p) presets.append(QString::fromLatin1(*p));
    ComboBoxScreenPreset->addItems(presets);
    // Nothing is selected until a size is set; ProjectToUI then selects the matching item.
    ComboBoxScreenPreset->setCurrentIndex(-1);
    NumberBoxScreenX = NewNamed<TStudioSpinBox>(groupScreen, "NumberBoxScreenX");
    NumberBoxScreenY = NewNamed<TStudioSpinBox>(groupScreen, "NumberBoxScreenY");
    for (QSpinBox *box : {NumberBoxScreenX, NumberBoxScreenY}) {
        // The range keeps each size at 1 or more.
        box->setRange(1, std::numeric_limits<int>::max());
        box->setSingleStep(20);
        // The signals are connected further down, so these starting values do not touch the preset
        // box.
        box->setValue(1);
    }
    auto *labelX = NewNamed<QLabel>(groupScreen, "LabelX", QStringLiteral("X"));
    auto *labelScale = NewNamed<QLabel>(groupScreen, "LabelScale", QStringLiteral("Scale:"));
    cbFontsScale = NewNamed<QComboBox>(groupScreen, "cbFontsScale");
    // The scale is typed freely but limited to three digits by both the length and the validator.
    // NoInsert keeps typed values out of the list. The validator accepts empty text, which
    // GetCustomScale turns into 0 and updateOK refuses.
    cbFontsScale->setEditable(true);
    cbFontsScale->setInsertPolicy(QComboBox::NoInsert);
    cbFontsScale->addItems({QStringLiteral("100"), QStringLiteral("125"), QStringLiteral("150"), QStringLiteral("175"),
                            QStringLiteral("200"), QStringLiteral("225")});
    cbFontsScale->lineEdit()->setMaxLength(3);
    cbFontsScale->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), cbFontsScale));
    auto *labelPercent = NewNamed<QLabel>(groupScreen, "LabelPercent", QStringLiteral("%"));
    ckbScaleSizes =
            NewNamed<QCheckBox>(groupScreen, "ckbScaleSizes", QStringLiteral("Auto-adjust the sizes of tooltips"));
    CheckBoxPlayOnTop = NewNamed<QCheckBox>(groupScreen, "CheckBoxPlayOnTop", QStringLiteral("Play on top of all"));
    VBox(groupScreen,
         {HBox(nullptr, {labelPreset, ComboBoxScreenPreset}, 4),
          HBox(nullptr, {NumberBoxScreenX, labelX, NumberBoxScreenY}, 4),
          HBox(nullptr, {labelScale, cbFontsScale, labelPercent, nullptr}, 4), ckbScaleSizes, CheckBoxPlayOnTop,
          nullptr},
         4, 5);

    auto *groupLog = NewNamed<QGroupBox>(LayoutClient, "GroupBoxLogging", QStringLiteral("Logging:"));
    CheckBoxEnableLogging = NewNamed<QCheckBox>(groupLog, "CheckBoxEnableLogging", QStringLiteral("Enable Logging"));
    LayoutLogging = NewNamed<QWidget>(groupLog, "LayoutLogging");
    auto *labelFile = NewNamed<QLabel>(LayoutLogging, "LabelLogFileName", QStringLiteral("Log file name:"));
    EditLogFileName = NewNamed<QLineEdit>(LayoutLogging, "EditLogFileName");
    CheckBoxLogRelative =
            NewNamed<QCheckBox>(LayoutLogging, "CheckBoxLogRelative", QStringLiteral("Relative to the project's file"));
    CheckBoxRewriteLogFile =
            NewNamed<QCheckBox>(LayoutLogging, "CheckBoxRewriteLogFile", QStringLiteral("Rewrite the log file"));
    auto *labelTiming = NewNamed<QLabel>(LayoutLogging, "LabelLogTiming", QStringLiteral("Timing in the log:"));
    ComboBoxLogTiming = NewNamed<QComboBox>(LayoutLogging, "ComboBoxLogTiming");
    ComboBoxLogTiming->addItems({QStringLiteral("None"), QStringLiteral("Time"), QStringLiteral("Date and Time")});
    VBox(LayoutLogging,
         {labelFile, EditLogFileName, CheckBoxLogRelative, CheckBoxRewriteLogFile, labelTiming, ComboBoxLogTiming,
          nullptr},
         0, 3);
    // The logging details stay disabled until Enable Logging is checked; the toggle is wired
    // below, and ProjectToUI also sets this directly.
    LayoutLogging->setEnabled(false);
    VBox(groupLog, {CheckBoxEnableLogging, LayoutLogging}, 4, 5);

    // The "%s" placeholder is kept, after translation, in FVersionFormat, and ProjectToUI replaces
    // it with the project's version.
    LabelProjectVersion = NewNamed<QLabel>(LayoutClient, "LabelProjectVersion", QStringLiteral("Project Version: %s"));
    SpeedButtonVersionWarn = NewNamed<QToolButton>(LayoutClient, "SpeedButtonVersionWarn");
    SpeedButtonVersionWarn->setToolTip(QStringLiteral("Warning: The project is created in a newer version!"));
    SpeedButtonVersionWarn->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    SpeedButtonVersionWarn->hide();

    VBox(LayoutClient,
         {HBox(nullptr, {groupScreen, groupLog}, 6),
          HBox(nullptr, {LabelProjectVersion, SpeedButtonVersionWarn, nullptr}, 4)},
         0);

    // activated fires only for a user's choice, so the setCurrentIndex calls in showMatchingPreset
    // never loop back into presetChosen.
    connect(ComboBoxScreenPreset, qOverload<int>(&QComboBox::activated), this,
            &TfrmVeltoraProjectSettings::presetChosen);
    for (QSpinBox *box : {NumberBoxScreenX, NumberBoxScreenY})
        connect(box, &QSpinBox::valueChanged, this, [this] { showMatchingPreset(); });
    // Choosing a list item strips its " (current)" mark, leaving only the number, selected.
    connect(cbFontsScale, qOverload<int>(&QComboBox::activated), this, [this] { scaleListClosed(); });
    // Every text change, typed or chosen, rechecks whether OK may be enabled.
    connect(cbFontsScale, &QComboBox::currentTextChanged, this, [this] { updateOK(); });
    connect(CheckBoxEnableLogging, &QCheckBox::toggled, LayoutLogging, &QWidget::setEnabled);
    connect(SpeedButtonVersionWarn, &QToolButton::clicked, this, [this] {
        OurMessageDialog(StudioText(Lang, QStringLiteral("IDS_3"),
                                    QStringLiteral("The project version is newer than the currently supported project "
                                                   "version! Some features of the project could be lost. Please use "
                                                   "the respective application version to edit this project!")),
                         TMsgDlgType::mtWarning, TMsgDlgButtons{TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
    });
    buttonOK->setFocus();
    // The two lists are built in code (digits, sizes, the desktop's screens): their
    // items are no stored texts; the translated parts come from keyed strings.
    const auto excludeLists = [this] {
        // Each entry is added only when it is not already listed, so calling this twice adds no
        // duplicates.
        for (const char *list : {"cbFontsScale.Items", "ComboBoxScreenPreset.Items"}) {
            const QString entry = QString::fromLatin1(list);
            if (Lang->SmartExcludeProps()->IndexOf(entry) < 0) Lang->SmartExcludeProps()->Add(entry);
        }
    };
    excludeLists();
    LoadDialogTranslations(false);
    excludeLists();

    // After the translations: the marks and screen items are built from translated texts.
    FVersionFormat = LabelProjectVersion->text();
    // A desktop scale of 1.25 gives 125, and item "125" becomes "125 (current)". A scale not in
    // the list, such as 110, marks no item.
    const int current = int(std::lround(TPlatformExtensions::GetCurrentScreenScale() * 100.0));
    const int item = cbFontsScale->findText(QString::number(current));
    if (item >= 0)
        cbFontsScale->setItemText(item, cbFontsScale->itemText(item) + StudioText(Lang, QStringLiteral("IDS_2"),
                                                                                  QStringLiteral(" (current)")));
    // The list items are kept out of the translations, so item 0 takes its translated text from
    // the keyed string.
    ComboBoxScreenPreset->setItemText(0,
                                      StudioText(Lang, QStringLiteral("IDS_5"), QStringLiteral("Current resolution")));
    const QList<TScreenInfo> screens = desktopScreens();
    // "%d" becomes the screen's 1-based number: two screens of 1920 x 1080 and 1280 x 1024 add
    // "Screen 1: 1920 x 1080" and "Screen 2: 1280 x 1024". Both end in the "W x H" form that
    // presetSize reads.
    const QString screenText = StudioText(Lang, QStringLiteral("IDS_4"), QStringLiteral("Screen %d"));
    for (int i = 0; i < screens.size(); ++i)
        ComboBoxScreenPreset->addItem(
                QStringLiteral("%1: %2 x %3")
                        .arg(QString(screenText).replace(QStringLiteral("%d"), QString::number(i + 1)))
                        .arg(screens[i].Geometry.width())
                        .arg(screens[i].Geometry.height()));
    // Adding items may have selected one, so the selection is cleared again.
    ComboBoxScreenPreset->setCurrentIndex(-1);
}

void TfrmVeltoraProjectSettings::presetChosen(int Index)
{
    const QSize size = presetSize(Index);
    // An empty size (no screens, or text without a size) leaves the boxes unchanged.
    if (!size.isEmpty()) SetPresetScreenResolution(QRect(QPoint(0, 0), size));
}

QSize TfrmVeltoraProjectSettings::presetSize(int Index) const
{
    // Item 0 takes the size of the first screen the platform layer reports, or an empty size when
    // it reports none.
    if (Index == 0) {
        // The main display is the platform layer's first (primary) screen.
        const QList<TScreenInfo> screens = desktopScreens();
        return screens.isEmpty() ? QSize() : screens.first().Geometry.size();
    }
    // -1, meaning no selection, stands for no size.
    if (Index < 0) return QSize();
    // The match is anchored at the end, so "1024 x 768" gives 1024 and 768, and "Screen 2: 1280 x
    // 1024" gives 1280 and 1024.
    static const QRegularExpression size(QStringLiteral("(\\d+) x (\\d+)$"));
    const QRegularExpressionMatch m = size.match(ComboBoxScreenPreset->itemText(Index));
    return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
}

void TfrmVeltoraProjectSettings::showMatchingPreset()
{
    const QSize size(NumberBoxScreenX->value(), NumberBoxScreenY->value());
    // A chosen item that still fits is kept: if item 0 is 1920 x 1080, it stays selected even
    // though preset item 14 has the same size.
    if (presetSize(ComboBoxScreenPreset->currentIndex()) == size) return;
    int match = -1;
    // The search starts at item 1, so the first fitting preset wins over a screen item of the same
    // size. When nothing fits, -1 clears the box.
    for (int i = 1; i < ComboBoxScreenPreset->count() && match < 0; ++i)
        if (presetSize(i) == size) match = i;
    ComboBoxScreenPreset->setCurrentIndex(match);
}

void TfrmVeltoraProjectSettings::SetPresetScreenResolution(const QRect &Rect)
{
    {
        // Both values first: a size half set would match another item.
        const QSignalBlocker x(NumberBoxScreenX), y(NumberBoxScreenY);
        NumberBoxScreenX->setValue(Rect.width());
        NumberBoxScreenY->setValue(Rect.height());
    }
    // Runs once, after both values are set.
    showMatchingPreset();
}

void TfrmVeltoraProjectSettings::scaleListClosed()
{
    // Turns "125 (current)" into "125"; text without the mark is left as it is.
    QString text = cbFontsScale->currentText();
    const int mark = int(text.indexOf(QStringLiteral(" (")));
    if (mark >= 0) cbFontsScale->setEditText(text.left(mark));
    cbFontsScale->lineEdit()->selectAll();
}

void TfrmVeltoraProjectSettings::SetCustomScale(float Value, bool IsPercent)
{
    // Rounded, not truncated: 1.15 x 100 is 114.99998 in single precision.
    const double percent = IsPercent ? double(Value) : double(Value) * 100.0;
    // 1.5 with IsPercent false gives "150"; 125 with IsPercent true gives "125".
    cbFontsScale->setEditText(QString::number(std::lround(percent)));
}

float TfrmVeltoraProjectSettings::GetCustomScale() const
{
    QString text = cbFontsScale->currentText();
    const int mark = int(text.indexOf(QStringLiteral(" (")));
    // Drops a " (current)" mark, so "125 (current)" reads as 125 and gives 1.25.
    if (mark >= 0) text.truncate(mark);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Text that is not a number, including empty text, gives 0. So does "0", and both keep OK
    // disabled.
    return ok ? float(value) / 100.0f : 0.0f;
}

void TfrmVeltoraProjectSettings::updateOK()
{
    // A scale of 0 would collapse every scaled tooltip: no OK without a positive number.
    buttonOK->setEnabled(GetCustomScale() > 0);
}

void TfrmVeltoraProjectSettings::ProjectToUI(const TVeltoraDesignProject *Project)
{
    // The project's sizes are floating point; int() drops any fraction before they reach the
    // boxes.
    SetPresetScreenResolution(
            QRect(0, 0, int(Project->OriginalScreenSize()->Width()), int(Project->OriginalScreenSize()->Height())));
    const TLoggingSettings *log = Project->LogSettings();
    CheckBoxEnableLogging->setChecked(log->EnableLogging());
    // Set directly as well, since toggled fires only when the check state actually changes.
    LayoutLogging->setEnabled(log->EnableLogging());
    EditLogFileName->setText(log->FileName());
    CheckBoxLogRelative->setChecked(log->RelativeToProject());
    // The Rewrite box shows the opposite of AppendToLog, and UIToProject inverts it back.
    CheckBoxRewriteLogFile->setChecked(!log->AppendToLog());
    // The timing items must stay in the order of TLogTiming's values, because the value is used as
    // the item index.
    ComboBoxLogTiming->setCurrentIndex(int(log->LogTiming()));
    LabelProjectVersion->setText(QString(FVersionFormat).replace(QStringLiteral("%s"), Project->Version()));
    bool newer = false;
    try {
        // A positive result means the project's version is newer than the program's, which reveals
        // the warning button.
        newer = CompareVersions(Project->Version(), TPlatformExtensions::AppVersionStr()) > 0;
    } catch (const Exception &) {
        // A malformed version is an unknown one: no warning.
    }
    SpeedButtonVersionWarn->setVisible(newer);
    CheckBoxPlayOnTop->setChecked(Project->PlayOnTop());
    ckbScaleSizes->setChecked(Project->ScaleTootipSizes());
    // The project stores a factor, so it is shown times 100, rounded.
    SetCustomScale(Project->OriginalScale(), false);
    updateOK();
}

void TfrmVeltoraProjectSettings::UIToProject(TVeltoraDesignProject *Project) const
{
    Project->OriginalScreenSize()->SetRect(QRectF(0, 0, NumberBoxScreenX->value(), NumberBoxScreenY->value()));
    Project->SetScaleTootipSizes(ckbScaleSizes->isChecked());
    TLoggingSettings *log = Project->LogSettings();
    log->SetEnableLogging(CheckBoxEnableLogging->isChecked());
    log->SetFileName(EditLogFileName->text());
    log->SetRelativeToProject(CheckBoxLogRelative->isChecked());
    log->SetAppendToLog(!CheckBoxRewriteLogFile->isChecked());
    // With no item selected, the index -1 is raised to 0, the first timing.
    log->SetLogTiming(TLogTiming(qMax(0, ComboBoxLogTiming->currentIndex())));
    Project->SetPlayOnTop(CheckBoxPlayOnTop->isChecked());
    const float scale = GetCustomScale();
    // A scale of 0 (no number) leaves the project's stored scale unchanged.
    if (scale > 0) Project->SetOriginalScale(scale);
}

// The project is left untouched unless the dialog ends with OK.
bool ConfigureProjectOptions(TVeltoraDesignProject *Project)
{
    TfrmVeltoraProjectSettings form;
    form.ProjectToUI(Project);
    if (ExecuteStudioDialog(&form) != TfrmVLDialogTemplate::mrOK) return false;
    form.UIToProject(Project);
    return true;
}
