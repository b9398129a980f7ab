#pragma once
// The common base of the studio's dialogs: an OK/Cancel strip (OK answers Enter with
// result 1, Cancel answers Escape and the close box with result 2), the translation
// component linked to the main window's, F1 for the dialog's help page, and placing
// the dialog at a remembered position that is kept on the available screens.

#include "common/_VeltoraUtils.h"

#include <QDialog>
#include <QList>
#include <QRect>
#include <QStringList>

#include <optional>

class QPushButton;
class TVerbalixLinked;

class TfrmVLDialogTemplate : public QDialog
{
    Q_OBJECT
public:
    static constexpr int mrOK = 1;
    static constexpr int mrCancel = 2;

    explicit TfrmVLDialogTemplate(QWidget *parent = nullptr);

    // The derived form's content goes here; the button strip stays below it.
    QWidget *LayoutClient;
    QWidget *LayoutButtons;
    QPushButton *buttonOK, *buttonCancel;
    TVerbalixLinked *Lang;

    // F1 without modifier keys opens this page; none by default.
    void SetHelpPage(TVL_HelpPageID Page) { FHelpPage = Page; }
    // Places the dialog at a remembered frame position and client size: a position
    // of 0, 0 with a size of 0 x 0 centres it; a size of 0 keeps the current one; the
    // result is kept on the available screens.
    void PlaceAt(int Left, int Top, int ClientWidth, int ClientHeight);
    // Closing by the close box or Escape answers Cancel.
    void reject() override;

protected:
    // The last statement of a final derived form's constructor: loads the data of
    // the form's classes (ancestors first). CaptionSetInCode keeps the form's own
    // caption out of translation, for forms whose every use sets it.
    void LoadDialogTranslations(bool CaptionSetInCode);
    // The same for a form whose code sets the texts of Entries ("Component.Property")
    // itself: they are kept out of its translation data.
    void LoadDialogTranslations(bool CaptionSetInCode, const QStringList &Entries);
    void keyPressEvent(QKeyEvent *Event) override;

private:
    void excludeOwnCaption();
    std::optional<TVL_HelpPageID> FHelpPage;
};

// Frame moved (and shrunk when larger) so that it lies on the available screen it
// overlaps most, or the nearest one when it overlaps none; unchanged without screens.
QRect ClampRectToScreens(const QRect &Frame, const QList<QRect> &Screens);
// The desktop's screens as the platform layer reports them.
QList<QRect> AvailableScreenRects();
// Raises and activates Form (nothing for null): an editor's caller after its dialog closed.
void BringFormToFront(QWidget *Form);
