/*
 * Translation component that takes its dialog captions and locales from a container component. It
 * copies them again on each Loaded and drops the link when the container is removed.
 */
#include "qvLngLnk.h"

TVerbalixLinked::TVerbalixLinked(QObject *AOwner) : TqvCustomLang(AOwner) {}

void TVerbalixLinked::SetCommonContainer(TqvCustomLang *Container)
{
    if (Container == FCommonContainer || Container == this) return;
    FCommonContainer = Container;
    if (!IsLoading()) Loaded();
}

void TVerbalixLinked::Loaded()
{
    TqvCustomLang::Loaded();
    // While loading is deferred, the copy waits for the final Loaded call.
    if (LoadedDeferred() || !FCommonContainer) return;
    const QChar from = FCommonContainer->LangDelimChar();
    for (auto [own, common] : {std::pair{DlgsCaptions(), FCommonContainer->DlgsCaptions()},
                               std::pair{Locales(), FCommonContainer->Locales()}}) {
        own->Assign(common);
        // Assign brings the container's lines with the container's delimiter, so they are
        // rewritten to this component's delimiter.
        if (from != LangDelimChar()) ChangeDelimOnStrs(from, LangDelimChar(), own);
    }
}

void TVerbalixLinked::Notification(QObject *AComponent, TOperation Operation)
{
    if (Operation == TOperation::opRemove && AComponent && AComponent == FCommonContainer) FCommonContainer = nullptr;
    TqvCustomLang::Notification(AComponent, Operation);
}
