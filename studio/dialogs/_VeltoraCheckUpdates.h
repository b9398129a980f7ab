#pragma once
// The update dialog: the running version and its date beside the newest released
// one, fetched from the version service in the background when the dialog shows.
// Its outcome is applied only while the dialog exists.

#include "app/_VeltoraDialogTemplate.h"

class QLabel;
class QPushButton;
class QVariantAnimation;
class TqvMultiLayerGlyph;
struct TUpdateCheckOutcome;

class TfrmVL_CheckUpdates final : public TfrmVLDialogTemplate
{
    Q_OBJECT
public:
    explicit TfrmVL_CheckUpdates(QWidget *parent = nullptr);
    // Shows the outcome of a check: the newest version and date, the status line and
    // its glyph; stops the progress glyph.
    void ApplyOutcome(const TUpdateCheckOutcome &Outcome);
    // A check is running.
    bool Checking() const;

    QLabel *LabelAppVersion, *LabelAppDate, *LabelWebVersion, *LabelWebDate, *LabelChecking;
    TqvMultiLayerGlyph *GlyphProgress, *GlyphError, *GlyphNewVersion, *GlyphUpToDate;
    QVariantAnimation *FA_UpdateProgress;
    QWidget *LayoutNewVersion;
    QPushButton *ButtonDownload;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    bool FStarted = false;
};
