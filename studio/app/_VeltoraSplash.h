#pragma once
// The progress splash of long synchronous work: a small non-modal "Please wait..."
// window with the action's icon, a line of text and a progress bar. At most one
// exists; every call repaints it and processes pending events (without user input),
// and the main window is disabled while it shows.

#include <QDialog>

class QLabel;
class QProgressBar;
class TqvMultiLayerGlyph;
class TqvPathDisplay;
class TVerbalixLinked;

enum class TVeltoraActionType
{
    Nothing,
    LoadingScript,
    SavingScript,
    MergingScript,
    PublishingScript
};

// The image index of each action's bitmap icon in the main window's image list.
extern const int ActionImageIndexes[5];

class TfrmVeltoraSplash final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmVeltoraSplash(QWidget *parent = nullptr);
    void SetAction(TVeltoraActionType Action);

    TqvMultiLayerGlyph *GlyphSplash;
    QLabel *labelCurrentAction;
    QProgressBar *ProgressBar1;
    TqvPathDisplay *svgOpen, *svgSave, *svgMerge, *svgPublish;
    TVerbalixLinked *Lang;

protected:
    void closeEvent(QCloseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

private:
    TqvPathDisplay *SVGsArray[5] = {};
};

void ShowVeltoraSplash(TVeltoraActionType Action, const QString &Text, float Min, float Max);
void ProgressVeltoraSplash(float Value, TVeltoraActionType Action = TVeltoraActionType::Nothing,
                           const QString &Text = QString());
void HideVeltoraSplash();
// The splash shown now, or null.
TfrmVeltoraSplash *CurrentVeltoraSplash();
// Installs the splash as the project loader's progress callback.
void InstallProjectLoadSplash();
