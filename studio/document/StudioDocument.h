#pragma once
// The studio's open document: the edited project, the project of deleted tooltips,
// the file name, the changed mark and the selected tooltip. Each change is announced
// by a signal; the pages, the window title, the commands' enabled state and the
// exported functions follow those signals instead of one another.

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <utility>

class TBaseToolTipObject;
class TVeltoraDesignProject;

namespace Veltora::Studio {

class StudioDocument final : public QObject
{
    Q_OBJECT
public:
    explicit StudioDocument(QObject *parent = nullptr);
    ~StudioDocument() override;

    // Never null.
    TVeltoraDesignProject *project() const { return m_project.get(); }
    TVeltoraDesignProject *deletedTips() const { return m_deletedTips.get(); }
    // Takes Project as the open one (the previous one is deleted) and clears the
    // selection first; projectReplaced follows.
    void replaceProject(std::unique_ptr<TVeltoraDesignProject> Project);

    bool isChanged() const { return m_changed; }
    // changedMarkChanged is emitted on every call: the title and the commands show
    // the mark also when it was already set.
    void setChanged(bool Changed);

    QString fileName() const { return m_fileName; }
    // Also names the project's file; fileNameChanged only when the name differs.
    void setFileName(const QString &FileName);

    // The selected tooltip (null when none or once it is gone).
    TBaseToolTipObject *selection() const;
    void setSelection(TBaseToolTipObject *Tip);

    // The deleted-tooltips list was added to, taken from or cleared.
    void notifyDeletedTipsChanged();

Q_SIGNALS:
    void projectReplaced(TVeltoraDesignProject *Project);
    void changedMarkChanged(bool Changed);
    void fileNameChanged(const QString &FileName);
    void selectionChanged(TBaseToolTipObject *Tip);
    void deletedTipsChanged();

private:
    std::unique_ptr<TVeltoraDesignProject> m_project;
    std::unique_ptr<TVeltoraDesignProject> m_deletedTips;
    QPointer<TBaseToolTipObject> m_selection;
    QString m_fileName;
    bool m_changed = false;
};

} // namespace Veltora::Studio
