#pragma once
// The project-wide settings: the screen size and scale the project was authored at,
// tooltip scaling, playing on top, the playback log, and the project's version.

#include "app/_VeltoraDialogTemplate.h"

#include <QRect>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TVeltoraDesignProject;

class TfrmVeltoraProjectSettings final : public TfrmVLDialogTemplate
{
    Q_OBJECT
public:
    explicit TfrmVeltoraProjectSettings(QWidget *parent = nullptr);

    // The rectangle's width and height into the two boxes; the preset box shows the item
    // of that size (none when no item has it).
    void SetPresetScreenResolution(const QRect &Rect);
    // The scale box := Value as a whole percentage (Value x 100 unless IsPercent), rounded.
    void SetCustomScale(float Value, bool IsPercent);
    // The scale box's number (up to a " (" suffix) / 100; 0 when it holds no number.
    float GetCustomScale() const;
    // Fills the controls from Project / writes them back into it.
    void ProjectToUI(const TVeltoraDesignProject *Project);
    void UIToProject(TVeltoraDesignProject *Project) const;

    QComboBox *ComboBoxScreenPreset, *cbFontsScale, *ComboBoxLogTiming;
    QSpinBox *NumberBoxScreenX, *NumberBoxScreenY;
    QCheckBox *ckbScaleSizes, *CheckBoxPlayOnTop, *CheckBoxEnableLogging, *CheckBoxLogRelative, *CheckBoxRewriteLogFile;
    QLineEdit *EditLogFileName;
    QWidget *LayoutLogging;
    QLabel *LabelProjectVersion;
    QToolButton *SpeedButtonVersionWarn;
    // Presets follow "Current resolution"; the desktop's screens follow the presets.
    static const char *const ScreenPresets[];

private:
    void presetChosen(int Index);
    // The size item Index stands for (the main display's for "Current resolution");
    // empty for no item.
    QSize presetSize(int Index) const;
    // Keeps the chosen item while it names the boxes' size, else selects the first that
    // does (or none).
    void showMatchingPreset();
    void scaleListClosed();
    void updateOK();
    QString FVersionFormat;
};

// Edits Project's settings; true on OK (the project then holds the new values).
bool ConfigureProjectOptions(TVeltoraDesignProject *Project);
