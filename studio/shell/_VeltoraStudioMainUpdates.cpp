// The main window's automatic update check: the three state glyphs on the welcome
// page's updates tile, the check started at the first show, and its outcome.
#include "shell/_VeltoraStudioMain.h"

#include "app/GlyphsLayerManager.h"
#include "app/StudioIcons.h"
#include "app/StudioLook.h"
#include "app/StudioUpdateCheck.h"
#include "app/_VeltoraSettings.h"
#include "rtl/DateUtils.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

void TfrmVeltoraStudioMain::buildUpdateCheckGlyphs()
{
    auto *tile = LayoutWelcome->findChild<QFrame *>(QStringLiteral("RectangleUpdates"));
    const std::pair<TqvMultiLayerGlyph **, const char *> glyphs[] = {
            {&GlyphCheckUpdateProgress, "GlyphCheckUpdateProgress"},
            {&GlyphCheckUpdateError, "GlyphCheckUpdateError"},
            {&GlyphCheckUpdateNewVersion, "GlyphCheckUpdateNewVersion"}};
    const TStudioIcon icons[] = {TStudioIcon::Loading, TStudioIcon::Error, TStudioIcon::Information};
    for (int i = 0; i < 3; ++i) {
        // In the tile's top right corner, above its layout.
        TqvMultiLayerGlyph *g = glyph(tile, QLatin1String(glyphs[i].second), icons[i], 22);
        g->move(tile->width() - 28, 6);
        g->hide();
        *glyphs[i].first = g;
    }
    FA_UpdateProgress = NewPulseAnimation(GlyphCheckUpdateProgress, 1200);
}

void TfrmVeltoraStudioMain::AutoCheckForAvailableVersion()
{
    GlyphCheckUpdateError->hide();
    GlyphCheckUpdateNewVersion->hide();
    GlyphCheckUpdateProgress->show();
    FA_UpdateProgress->start();
    // The outcome comes back through the window: none arrives once it is gone.
    StartUpdateCheck(this, [this](const TUpdateCheckOutcome &Outcome) { updateCheckFinished(Outcome); });
}

void TfrmVeltoraStudioMain::updateCheckFinished(const TUpdateCheckOutcome &Outcome)
{
    auto *tile = LayoutWelcome->findChild<QFrame *>(QStringLiteral("RectangleUpdates"));
    GlyphCheckUpdateProgress->hide();
    FA_UpdateProgress->stop();
    tile->setToolTip(Text("IDS_20", "Check for updates"));
    if (!Outcome.Obtained) {
        // The date stays, so the next start checks again.
        GlyphCheckUpdateError->show();
        tile->setToolTip(Text("IDS_57", "Check for updates (Error)"));
        return;
    }
    AppSettings->UpdatesCheckSettings()->SetLastAutoUpdateCheckDate(DateToDays(QDate::currentDate()));
    if (Outcome.NewerVersion) {
        GlyphCheckUpdateNewVersion->show();
        tile->setToolTip(Text("IDS_58", "Check for updates (New version is available)"));
    }
}
