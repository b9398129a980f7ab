// The welcome page's update-check glyphs: placed on the updates tile, the check started
// at the window's first show, and its outcome.
#include "pages/welcome/UpdateCheckGlyphs.h"

#include "app/GlyphsLayerManager.h"
#include "app/StudioIcons.h"
#include "app/StudioLook.h"
#include "app/StudioShell.h"
#include "app/StudioUpdateCheck.h"
#include "app/_VeltoraSettings.h"
#include "pages/welcome/WelcomePage.h"
#include "rtl/DateUtils.h"

#include <QEvent>
#include <QFrame>
#include <QVariantAnimation>

namespace Veltora::Studio {

UpdateCheckGlyphs::UpdateCheckGlyphs(StudioShell &Shell, QFrame *Tile, TqvGlyphsLayerManager *Glyphs)
    : QObject(Tile), m_shell(Shell), m_tile(Tile)
{
    const std::pair<TqvMultiLayerGlyph **, const char *> glyphs[] = {{&m_progress, "GlyphCheckUpdateProgress"},
                                                                     {&m_error, "GlyphCheckUpdateError"},
                                                                     {&m_newVersion, "GlyphCheckUpdateNewVersion"}};
    const TStudioIcon icons[] = {TStudioIcon::Loading, TStudioIcon::Error, TStudioIcon::Information};
    for (int i = 0; i < 3; ++i) {
        // In the tile's top right corner, above its layout.
        TqvMultiLayerGlyph *g = WelcomePage::newGlyph(Tile, QLatin1String(glyphs[i].second), icons[i], 22, Glyphs);
        g->hide();
        *glyphs[i].first = g;
    }
    placeGlyphs();
    Tile->installEventFilter(this);
    m_progressAnimation = NewPulseAnimation(m_progress, 1200);
}

void UpdateCheckGlyphs::placeGlyphs()
{
    for (TqvMultiLayerGlyph *g : {m_progress, m_error, m_newVersion}) g->move(m_tile->width() - 28, 6);
}

bool UpdateCheckGlyphs::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == m_tile && Event->type() == QEvent::Resize) placeGlyphs();
    return QObject::eventFilter(Watched, Event);
}

void UpdateCheckGlyphs::startCheck()
{
    m_error->hide();
    m_newVersion->hide();
    m_progress->show();
    m_progressAnimation->start();
    // The outcome comes back through this object: none arrives once the page is gone.
    StartUpdateCheck(this, [this](const TUpdateCheckOutcome &Outcome) { checkFinished(Outcome); });
}

void UpdateCheckGlyphs::checkFinished(const TUpdateCheckOutcome &Outcome)
{
    m_progress->hide();
    m_progressAnimation->stop();
    m_tile->setToolTip(m_shell.text("IDS_20", "Check for updates"));
    if (!Outcome.Obtained) {
        // The date stays, so the next start checks again.
        m_error->show();
        m_tile->setToolTip(m_shell.text("IDS_57", "Check for updates (Error)"));
        return;
    }
    m_shell.appSettings()->UpdatesCheckSettings()->SetLastAutoUpdateCheckDate(DateToDays(QDate::currentDate()));
    if (Outcome.NewerVersion) {
        m_newVersion->show();
        m_tile->setToolTip(m_shell.text("IDS_58", "Check for updates (New version is available)"));
    }
}

} // namespace Veltora::Studio
