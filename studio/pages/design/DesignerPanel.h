#pragma once
// The design page's centre and right side: the designer ("LayoutDesigner") with the
// selected tooltip's live window, the selection frame and the summary labels, and the
// property inspector ("panelProperties") with the control combo and its options popup.

#include "tooltips/_VeltoraDimmedDesktop.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QWidget;
class TBaseToolTipObject;
class TElidedLabel;
class TControl;
class TDesignerSurface;
class TPropertyInspector;

namespace Veltora::Studio {

class StudioShell;

class DesignerPanel final : public QObject
{
    Q_OBJECT
public:
    // Builds the designer and the inspector as children of Page.
    DesignerPanel(StudioShell &Shell, QWidget *Page);

    // Follows the document's selection (once the document exists).
    void start();

    QFrame *designerWidget() const { return m_designer; }
    QWidget *inspectorWidget() const { return m_panelProperties; }
    TDesignerSurface *surface() const { return m_surface; }
    TPropertyInspector *inspector() const { return m_tvOI; }
    // The designer's width that shows a tooltip window WindowWidth wide whole.
    int designerWidthFor(int WindowWidth) const;

    // Shows Tip (or nothing) in the designer and the inspector and makes it the
    // document's selection.
    void select(TBaseToolTipObject *Tip);
    TBaseToolTipObject *tip() const { return m_tip.data(); }
    void resetSelectedInfo();
    // The summary (and the list's row) of the selected tooltip again.
    void updateInfoOfSelected();
    // The object the inspector edits: the tooltip, one of its controls, or null.
    QObject *editingControlForOI() const;
    // Rebuilds the inspector for the combo's object (keeping the selected row).
    void comboSelectedControlChange();
    void setSelectionToActiveControl(TControl *Control);
    void designerControlClick(TControl *Sender);
    // The framed control's place and size follow the frame into the inspector.
    void selectionActiveControlTrack();
    void onControlTextEditBtnClick(TControl *Control);
    QString dimmedWindowDescription(VeltoraDimmed::TDimWindowType WindowType) const;
    // The texts looked up by key, again (after a language switch).
    void updateTexts();

Q_SIGNALS:
    // The selected tooltip's summary was shown anew (its name may have changed).
    void infoUpdated(TBaseToolTipObject *Tip);

private:
    void buildDesigner(QWidget *Page);
    void buildInspector(QWidget *Page);
    void applyInspectorSettings();
    void setControlledObjProperty(const QString &Path, double Value);
    void setChanged() const;
    QString text(const char *Key, const char *English) const;

    StudioShell &m_shell;
    QFrame *m_designer = nullptr;
    QWidget *m_panelProperties = nullptr;
    QLabel *m_labelHeaderProperties = nullptr;
    TDesignerSurface *m_surface = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_hint = nullptr;
    QComboBox *m_comboSelectedControl = nullptr;
    TPropertyInspector *m_tvOI = nullptr;
    TElidedLabel *m_labelSelectedElement = nullptr, *m_labelAutoCloseSecs = nullptr, *m_labelTipXY = nullptr,
                 *m_labelTipAudio = nullptr, *m_labelTipAnimation = nullptr, *m_labelTipDimming = nullptr;
    QWidget *m_panelTipPointerPosition = nullptr;
    QList<QRadioButton *> m_pointerRadios;
    QMenu *m_popupOI = nullptr;
    QSpinBox *m_spinOIRowHeight = nullptr;
    QCheckBox *m_checkOICategorized = nullptr;
    QList<QPointer<TControl>> m_comboControls; // item i + 1 of the combo
    QPointer<TBaseToolTipObject> m_tip;
    bool m_filling = false;
};

} // namespace Veltora::Studio
