#pragma once
// The main window's side bar: one panel for each page and one that closes the window.

#include "app/StudioCommands.h"

#include <QHash>
#include <QObject>

#include <optional>

class QFrame;
class QLabel;
class QWidget;
class TqvCustomLang;
class TqvGlyphsLayerManager;
enum class TStudioIcon;

namespace Veltora::Studio {

class SideBar final : public QObject
{
    Q_OBJECT
public:
    // Builds the bar as a frame named "MultiView1" (the look and the translation data key
    // on its panels' and labels' object names) under Parent.
    SideBar(QWidget *Parent, TqvGlyphsLayerManager *Glyphs);
    QFrame *frame() const { return m_frame; }
    // Marks the panel of Visible as the active one (glow and bold label).
    void showActive(std::optional<StudioPage> Visible);
    // As wide as the widest bold label in any of Lang's languages, so that switching the
    // language or the page never cuts one nor moves the pages.
    void fitWidth(const TqvCustomLang *Lang);

Q_SIGNALS:
    void pageRequested(Veltora::Studio::StudioPage Target);
    void exitRequested();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QFrame *navigationPanel(const char *Name, const char *LabelName, const char *Text, TStudioIcon Icon,
                            std::optional<StudioPage> Target);

    TqvGlyphsLayerManager *m_glyphs;
    QFrame *m_frame = nullptr;
    QFrame *m_exit = nullptr;
    QHash<QFrame *, StudioPage> m_targets;
};

} // namespace Veltora::Studio
