#include "document/StudioDocument.h"

#include "project/_VeltoraDesignProject.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

namespace Veltora::Studio {

StudioDocument::StudioDocument(QObject *parent)
    : QObject(parent), m_project(std::make_unique<TVeltoraDesignProject>()),
      m_deletedTips(std::make_unique<TVeltoraDesignProject>())
{}

StudioDocument::~StudioDocument() = default;

void StudioDocument::replaceProject(std::unique_ptr<TVeltoraDesignProject> Project)
{
    Q_ASSERT(Project);
    setSelection(nullptr);
    Project->setParent(nullptr); // owned here, not by an object tree
    // The new project is in place before the old one goes, so that nothing reached
    // through the document meets a deleted project.
    std::unique_ptr<TVeltoraDesignProject> old = std::exchange(m_project, std::move(Project));
    Q_EMIT projectReplaced(m_project.get());
}

void StudioDocument::setChanged(bool Changed)
{
    m_changed = Changed;
    Q_EMIT changedMarkChanged(Changed);
}

void StudioDocument::setFileName(const QString &FileName)
{
    m_project->SetFileName(FileName);
    if (FileName == m_fileName) return;
    m_fileName = FileName;
    Q_EMIT fileNameChanged(FileName);
}

TBaseToolTipObject *StudioDocument::selection() const { return m_selection.data(); }

void StudioDocument::setSelection(TBaseToolTipObject *Tip)
{
    if (Tip == m_selection.data()) return;
    m_selection = Tip;
    Q_EMIT selectionChanged(Tip);
}

void StudioDocument::notifyDeletedTipsChanged() { Q_EMIT deletedTipsChanged(); }

} // namespace Veltora::Studio
