/*
 * Shows the running build's version and creation date beside the newest release found by a
 * background check, with one status line and one status glyph. The constructor builds a two-sided
 * grid and a hidden status row, then fills in the current side. The first showEvent starts the
 * pulse on the progress glyph and hands the check to StartUpdateCheck, with the dialog as context.
 * ApplyOutcome later stops the pulse, fills in the available side and reveals the matching glyph.
 * Checking() reads the pulse's running state, which showEvent starts and ApplyOutcome stops, and
 * the download row appears only when the outcome reports a newer version.
 */
#include "dialogs/_VeltoraCheckUpdates.h"

#include "app/FormBuilding.h"
#include "app/GlyphsLayerManager.h"
#include "app/StudioIcons.h"
#include "app/StudioLook.h"
#include "app/StudioText.h"
#include "app/StudioUpdateCheck.h"
#include "common/qvPlatformExtensions.h"
#include "qvLngLnk.h"
#include "rtl/DateUtils.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVariantAnimation>

namespace {
// Builds one 32 x 32 status glyph whose image index and path both come from the same icon. It
// starts hidden: showEvent and ApplyOutcome reveal the glyph that fits the current state.
TqvMultiLayerGlyph *statusGlyph(QWidget *Parent, const char *Name, TStudioIcon Icon, const char *Hint)
{
    auto *g = NewNamed<TqvMultiLayerGlyph>(Parent, Name);
    g->setFixedSize(32, 32);
    g->SetImageIndex(int(Icon));
    g->SetPathData(StudioIconPath(Icon));
    g->SetLayerManager(MainGlyphsLayerManager());
    g->setToolTip(QString::fromUtf8(Hint));
    g->hide();
    return g;
}
} // namespace

TfrmVL_CheckUpdates::TfrmVL_CheckUpdates(QWidget *parent) : TfrmVLDialogTemplate(parent)
{
    setWindowTitle(QStringLiteral("Check for updates"));
    resize(528, 268);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    // Only the OK button remains, since the dialog offers no choice to cancel.
    buttonCancel->hide();

    auto *labelCurrent = NewNamed<QLabel>(LayoutClient, "LabelCurrent", QStringLiteral("Current:"));
    auto *labelAvailable = NewNamed<QLabel>(LayoutClient, "LabelAvailable", QStringLiteral("Available:"));
    for (QLabel *l : {labelCurrent, labelAvailable}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    auto *labelVersion1 = NewNamed<QLabel>(LayoutClient, "LabelVersion1", QStringLiteral("Version:"));
    auto *labelDate1 = NewNamed<QLabel>(LayoutClient, "LabelDate1", QStringLiteral("Date:"));
    auto *labelVersion2 = NewNamed<QLabel>(LayoutClient, "LabelVersion2", QStringLiteral("Version:"));
    auto *labelDate2 = NewNamed<QLabel>(LayoutClient, "LabelDate2", QStringLiteral("Date:"));
    LabelAppVersion = NewNamed<QLabel>(LayoutClient, "LabelAppVersion");
    LabelAppDate = NewNamed<QLabel>(LayoutClient, "LabelAppDate");
    LabelWebVersion = NewNamed<QLabel>(LayoutClient, "LabelWebVersion");
    LabelWebDate = NewNamed<QLabel>(LayoutClient, "LabelWebDate");
    LabelChecking =
            NewNamed<QLabel>(LayoutClient, "LabelChecking", QStringLiteral("Checking for updates. Please wait..."));
    LabelChecking->setWordWrap(true);
    GlyphProgress = statusGlyph(LayoutClient, "GlyphProgress", TStudioIcon::Loading, "Checking for updates...");
    GlyphError = statusGlyph(LayoutClient, "GlyphError", TStudioIcon::Error, "Error on checking updates");
    GlyphNewVersion = statusGlyph(LayoutClient, "GlyphNewVersion", TStudioIcon::Information, "New version available!");
    // The up-to-date glyph gets an empty tooltip: the status line beside it already says the
    // version is the latest.
    GlyphUpToDate = statusGlyph(LayoutClient, "GlyphUpToDate", TStudioIcon::Confirmation, "");
    LayoutNewVersion = NewNamed<QWidget>(LayoutClient, "LayoutNewVersion");
    ButtonDownload = NewNamed<QPushButton>(LayoutNewVersion, "ButtonDownload", QStringLiteral("Download"));
    HBox(LayoutNewVersion, {nullptr, ButtonDownload}, 0);
    // The download row stays hidden until ApplyOutcome reports a newer version.
    LayoutNewVersion->hide();

    // Columns 0 and 2 hold the captions and columns 1 and 3 the values. Only the value columns
    // stretch, and each heading spans its caption and value columns.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->addWidget(labelCurrent, 0, 0, 1, 2);
    grid->addWidget(labelVersion1, 1, 0);
    grid->addWidget(LabelAppVersion, 1, 1);
    grid->addWidget(labelDate1, 2, 0);
    grid->addWidget(LabelAppDate, 2, 1);
    grid->addWidget(labelAvailable, 0, 2, 1, 2);
    grid->addWidget(labelVersion2, 1, 2);
    grid->addWidget(LabelWebVersion, 1, 3);
    grid->addWidget(labelDate2, 2, 2);
    grid->addWidget(LabelWebDate, 2, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    VBox(LayoutClient,
         {grid, nullptr,
          HBox(nullptr, {GlyphProgress, GlyphError, GlyphNewVersion, GlyphUpToDate, LabelChecking}, 0, 10),
          LayoutNewVersion},
         4, 12);

    // Checking() tests this animation's state, so starting and stopping it also marks the check as
    // running or done.
    FA_UpdateProgress = NewPulseAnimation(GlyphProgress, 1500);
    connect(ButtonDownload, &QPushButton::clicked, this, [] { OpenDownloadPage(); });

    LoadDialogTranslations(false, {QStringLiteral("LabelAppVersion.Text"), QStringLiteral("LabelAppDate.Text"),
                                   QStringLiteral("LabelWebVersion.Text"), QStringLiteral("LabelWebDate.Text")});
    // The values are set after the translations load, so loaded texts cannot overwrite the version
    // and date.
    LabelAppVersion->setText(TPlatformExtensions::AppVersionStr());
    const TDateTime created = TPlatformExtensions::AppCreationDate();
    // A zero creation date leaves the label empty; any other date is shown in the locale's short
    // format.
    LabelAppDate->setText(created != 0 ? QLocale().toString(DateTimeToQDateTime(created), QLocale::ShortFormat)
                                       : QString());
}

bool TfrmVL_CheckUpdates::Checking() const { return FA_UpdateProgress->state() == QAbstractAnimation::Running; }

void TfrmVL_CheckUpdates::showEvent(QShowEvent *Event)
{
    TfrmVLDialogTemplate::showEvent(Event);
    // The check runs only on the first show: hiding and showing the dialog again keeps the outcome
    // already shown.
    if (FStarted) return;
    FStarted = true;
    GlyphProgress->show();
    FA_UpdateProgress->start();
    // The dialog is the context: its outcome never reaches it once it is gone.
    StartUpdateCheck(this, [this](const TUpdateCheckOutcome &Outcome) { ApplyOutcome(Outcome); });
}

// The newest version is shown before the Obtained test, so even a failed check displays whatever
// version text the outcome carries. The date is shown only for an obtained outcome, and an invalid
// date leaves it empty.
void TfrmVL_CheckUpdates::ApplyOutcome(const TUpdateCheckOutcome &Outcome)
{
    FA_UpdateProgress->stop();
    GlyphProgress->hide();
    LabelWebVersion->setText(Outcome.NewestVersion);
    if (!Outcome.Obtained) {
        LabelChecking->setText(
                StudioText(Lang, QStringLiteral("IDS_0"), QStringLiteral("Unable to check for updates!")));
        GlyphError->show();
        return;
    }
    LabelWebDate->setText(Outcome.NewestDate.isValid() ? QLocale().toString(Outcome.NewestDate, QLocale::ShortFormat)
                                                       : QString());
    // Exactly one of the two branches runs, so either the new-version glyph with the enabled
    // download row or the up-to-date glyph is shown.
    if (Outcome.NewerVersion) {
        LabelChecking->setText(
                StudioText(Lang, QStringLiteral("IDS_1"), QStringLiteral("There is a newer version available!")));
        ButtonDownload->setEnabled(true);
        GlyphNewVersion->show();
        LayoutNewVersion->show();
    } else {
        LabelChecking->setText(
                StudioText(Lang, QStringLiteral("IDS_2"), QStringLiteral("You're using the latest version.")));
        ButtonDownload->setEnabled(false);
        GlyphUpToDate->show();
    }
    // Repaints the status line at once instead of waiting for the next queued update.
    LabelChecking->repaint();
}
