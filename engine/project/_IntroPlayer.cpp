/*
 * Plays a project's tooltips in list order over the current desktop. Before each display, a
 * tooltip's pointer coordinates are adapted to the desktop size and its window is scaled to the
 * current screen scale. The progress callback may cancel before a display, and a Cancel click
 * during a display also ends the loop. PlaybackEnd is a scope guard whose destructor stops the
 * audio, clears CurrentPlayingTip and deletes the temporary audio file on every exit from
 * PlayProjectProj, including exceptions.
 */
#include "project/_IntroPlayer.h"

#include "common/_VeltoraUtils.h"
#include "common/qvPlatformExtensions.h"
#include "rtl/LogCategories.h"
#include "rtl/TypInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>
#include <climits>
#include <cmath>
#include <memory>

// A QPointer, so it reads as null once the tooltip it names has been destroyed.
QPointer<TBaseToolTipObject> CurrentPlayingTip;

namespace {
// Truncation toward zero that stays defined for any value a file can hold.
int truncToInt(double v)
{
    // NaN becomes 0 and out-of-range values clamp: 3e9 gives INT_MAX, and -2.7 truncates to -2.
    if (std::isnan(v)) return 0;
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(std::trunc(v));
}

QString closedReasonName(TTipClosedReason reason)
{
    // The enumerator's name as written in the enum, for the log line.
    return QString::fromLatin1(QMetaEnum::fromType<TTipClosedReason>().valueToKey(int(reason)));
}

bool sameRect(const TBounds *bounds, const QRectF &area)
{
    // Exact comparison of the four edges as floats. Any difference, however small, makes the
    // positions rebase.
    return bounds->Left() == float(area.left()) && bounds->Top() == float(area.top()) &&
           bounds->Right() == float(area.right()) && bounds->Bottom() == float(area.bottom());
}

void rebase(TBaseToolTipObject *tip, int originalWidth, int originalHeight, int width, int height)
{
    // Each axis is moved only when the tooltip's own flag for that axis asks to keep the distance
    // to the far edge.
    tip->SetTipPointerLeft(TVeltoraDesignProject::GetUpdatedPositionValue(tip->TipPointerLeft(), originalWidth, width,
                                                                          tip->UseLeftRelativeToWidth()));
    tip->SetTipPointerTop(TVeltoraDesignProject::GetUpdatedPositionValue(tip->TipPointerTop(), originalHeight, height,
                                                                         tip->UseTopRelativeToHeight()));
}

// The steps that end every playback, however it ends.
class PlaybackEnd
{
public:
    explicit PlaybackEnd(TVeltoraDesignProject *project) : FProject(project) {}
    PlaybackEnd(const PlaybackEnd &) = delete;
    PlaybackEnd &operator=(const PlaybackEnd &) = delete;
    ~PlaybackEnd()
    {
        // Stopping is attempted even when playback threw. A failure here is only logged, because a
        // throw from a destructor during unwinding would terminate the program.
        try {
            FProject->ProjectAudio()->StopPlayingAudio();
        } catch (const std::exception &e) {
            // Destructors must not throw; the playback's own exception (if any) wins.
            qCWarning(lcPlayback, "Stopping the scenario's background audio failed: %s", e.what());
        }
        // Cleared on every exit, so the Cancel button never acts on a tooltip that is no longer
        // shown.
        CurrentPlayingTip = nullptr;
        // An empty name means no temporary audio file was set up.
        if (!AudioFile.isEmpty()) SafeDeleteFile(AudioFile);
    }
    QString AudioFile;

private:
    TVeltoraDesignProject *FProject;
};
} // namespace

TBaseToolTipObject *TIntroPlayer::DimmedBackgroundOf(TBaseToolTipObject *Tip)
{
    // The property is looked up by name and kind at run time, so tooltip kinds that do not publish
    // it yield null.
    const std::optional<TPropInfo> prop = GetPropInfo(Tip, QStringLiteral("DimmedBG"), TTypeKinds{TTypeKind::tkClass});
    return prop ? qobject_cast<TBaseToolTipObject *>(GetObjectProp(Tip, *prop)) : nullptr;
}

void TIntroPlayer::UpdateTipPositions(const TVeltoraDesignProject *Project, TBaseToolTipObject *Tip, const QRectF &Area)
{
    const TBounds *original = Project->OriginalScreenSize();
    // On the authoring desktop every coordinate stays as saved.
    if (sameRect(original, Area)) return;
    const int originalWidth = truncToInt(original->Width());
    const int originalHeight = truncToInt(original->Height());
    const int width = truncToInt(Area.width());
    const int height = truncToInt(Area.height());
    rebase(Tip, originalWidth, originalHeight, width, height);
    // The hole of the dimmed background must stay on the target the tooltip points at.
    if (TBaseToolTipObject *background = DimmedBackgroundOf(Tip))
        rebase(background, originalWidth, originalHeight, width, height);
}

void TIntroPlayer::ScaleTipWindow(const TVeltoraDesignProject *Project, TBaseToolTipObject *Tip, float Scale)
{
    const float original = Project->OriginalScale();
    // Nothing happens when the project does not ask for scaling or when the scales are equal.
    if (!Project->ScaleTootipSizes() || original == Scale) return;
    if (!std::isfinite(original) || !std::isfinite(Scale) || original <= 0 || Scale <= 0) return;
    TCommonCustomForm *form = Tip->ContainerForm();
    if (!form) return;
    // For example, an original scale of 1.0 and a current scale of 1.5 give a factor of 1.5: a
    // window 400 wide gets a client width of 600.
    const double factor = double(Scale) / double(original);
    form->SetClientWidth(qMax(1, truncToInt(form->Width() * factor)));
    form->SetClientHeight(qMax(1, truncToInt(form->Height() * factor)));
}

void TIntroPlayer::PlayFileProj(const QString &FileName, QWidget *Form) { PlayFileProj(FileName, {}, Form); }

void TIntroPlayer::PlayFileProj(const QString &FileName, const TPlayProgressEvent &OnProgress, QWidget *Form)
{
    auto project = std::make_unique<TVeltoraDesignProject>();
    // A project that is not a Veltora project returns here without playing. Exceptions from
    // loading propagate, and the unique_ptr frees the project.
    if (!project->LoadFromXMLFile(FileName, false, false)) return;
    // The folder ends in a separator, so a file name can be appended directly.
    project->PlayingFileLocation = QDir::toNativeSeparators(QFileInfo(FileName).absolutePath()) + QDir::separator();
    PlayProjectProj(project.get(), OnProgress, Form);
}

void TIntroPlayer::PlayProjectProj(TVeltoraDesignProject *Project, const TPlayProgressEvent &OnProgress, QWidget *Form)
{
    // Cleared before the guard exists, in case an earlier playback left a value.
    CurrentPlayingTip = nullptr;
    // Declared before any work, so its destructor runs however this function is left.
    PlaybackEnd end(Project);
    Project->AddLogEntry(QStringLiteral("Starting to play the scenario."));
    const QRectF area = GetMainDisplayBounds();

    // The guard learns the temporary file right away, so it is deleted even if starting the audio
    // throws.
    end.AudioFile = Project->ProjectAudio()->SetupAudioContentForPlaying();
    if (!end.AudioFile.isEmpty()) Project->AddLogEntry(QStringLiteral("Starting the scenario's background audio."));
    Project->ProjectAudio()->PlayAudioContent();

    const int count = Project->GetTipsCount();
    // The count is checked again on every pass: if tooltips leave the list during playback, the
    // loop stops instead of indexing past the end.
    for (int i = 0; i < count && i < Project->GetTipsCount(); ++i) {
        TBaseToolTipObject *tip = Project->GetTips(i);
        tip->InDesigner = false;
        tip->OurScreenWorkArea = area;
        UpdateTipPositions(Project, tip, area);
        ScaleTipWindow(Project, tip, TPlatformExtensions::GetCurrentScreenScale());

        if (OnProgress) {
            bool cancel = false;
            // The count passed is re-read, so it reflects the list as it is now.
            OnProgress(i + 1, Project->GetTipsCount(), cancel);
            if (cancel) {
                Project->AddLogEntry(QStringLiteral("The playback has been cancelled by the splash event."));
                break;
            }
        }

        // Set only for the duration of the blocking display.
        CurrentPlayingTip = tip;
        Project->AddLogEntry(
                FormatText(QStringLiteral("Displaying tooltip: %s at %d x %d"),
                           {tip->TooltipID(), IntToStr(tip->TipPointerLeft()), IntToStr(tip->TipPointerTop())}));
        tip->PlayOnTop = Project->PlayOnTop();
        const TTipClosedReason reason = tip->DisplayIntroTip();
        // Hidden whatever the close reason, before the result is logged.
        tip->HideIntroTip();
        Project->AddLogEntry(
                FormatText(QStringLiteral("!Tooltip Result! %s:%s"), {tip->TooltipID(), closedReasonName(reason)}));
        CurrentPlayingTip = nullptr;

        // Only the Cancel button ends playback. Every other close reason moves on to the next
        // tooltip.
        if (reason == TTipClosedReason::ClickedCancel) {
            Project->AddLogEntry(
                    QStringLiteral("The playback has been cancelled by the user. Clicked the Cancel button."));
            break;
        }
    }
}
