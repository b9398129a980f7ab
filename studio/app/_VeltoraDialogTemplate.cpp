/*
 * Builds the common dialog frame: a client area above a button row, a translation component linked
 * to the studio's main one, and placement onto the available screens. Both buttons end the dialog
 * through done() with the class's own result codes, so exec returns 1 or 2. Derived forms call
 * LoadDialogTranslations last, which puts caption and entry exclusions on both sides of the load
 * of the stored data. PlaceAt adds guessed frame margins to the client size and passes the frame
 * through ClampRectToScreens, which works on the rectangles AvailableScreenRects gathers from the
 * platform layer.
 */
#include "app/_VeltoraDialogTemplate.h"

#include "app/FormBuilding.h"
#include "app/StudioText.h"
#include "app/WindowPlacement.h"
#include "platform/PlatformServices.h"
#include "qvLngLnk.h"
#include "qvVerbalixDispatcher.h"

#include <QKeyEvent>
#include <QPushButton>

TfrmVLDialogTemplate::TfrmVLDialogTemplate(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("<>"));
    // Keeps the close box and drops the context-help button from the title bar.
    setWindowFlags((windowFlags() | Qt::WindowCloseButtonHint) & ~Qt::WindowContextHelpButtonHint);
    resize(640, 480);
    LayoutClient = NewNamed<QWidget>(this, "LayoutClient");
    LayoutButtons = NewNamed<QWidget>(this, "LayoutButtons");
    buttonOK = NewNamed<QPushButton>(LayoutButtons, "buttonOK", QStringLiteral("OK"));
    buttonCancel = NewNamed<QPushButton>(LayoutButtons, "buttonCancel", QStringLiteral("Cancel"));
    for (QPushButton *b : {buttonOK, buttonCancel}) b->setMinimumWidth(96);
    // OK answers Enter; Cancel is not auto-default, so focusing it does not take Enter away from
    // OK.
    buttonOK->setDefault(true);
    buttonCancel->setAutoDefault(false);
    HBox(LayoutButtons, {nullptr, buttonOK, buttonCancel, nullptr}, 0, 12);
    // Spare height goes to the client area, never to the row of buttons.
    LayoutButtons->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    VBox(this, {LayoutClient, LayoutButtons}, 10, 10);
    // done() with the class's codes rather than accept()/reject(), so callers compare against mrOK
    // and mrCancel.
    connect(buttonOK, &QPushButton::clicked, this, [this] { done(mrOK); });
    connect(buttonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    Lang = new TVerbalixLinked(this);
    Lang->SetName(QStringLiteral("Verbalix_frmVLDialogTemplate"));
    // The studio's four languages, as loading the data of a derived form sets them.
    TStringList names;
    names.SetCommaText(QStringLiteral("English,German,Russian,Spanish"));
    Lang->SetNumLang(names.Count());
    Lang->SetLangNames(&names);
    LinkToStudioMainLang(Lang);
}

void TfrmVLDialogTemplate::excludeOwnCaption()
{
    // The runtime class name comes from the meta object, so a derived form excludes its own
    // caption, e.g. "TfrmVeltoraFindDialog.Caption".
    const QString entry = QString::fromLatin1(metaObject()->className()) + QStringLiteral(".Caption");
    // Added only when absent, so the two passes around the load never duplicate the entry.
    if (Lang->SmartExcludeProps()->IndexOf(entry) < 0) Lang->SmartExcludeProps()->Add(entry);
}

void TfrmVLDialogTemplate::LoadDialogTranslations(bool CaptionSetInCode)
{
    // A derived form stores only what differs from this form's data.
    Lang->SetIsInheritedOwner(true);
    // Before the load, so the stored data does not overwrite the caption set in code.
    if (CaptionSetInCode) excludeOwnCaption();
    LoadStudioFormTranslations(this, Lang);
    // The stored data may bring its own exclusion list.
    if (CaptionSetInCode) excludeOwnCaption();
}

void TfrmVLDialogTemplate::LoadDialogTranslations(bool CaptionSetInCode, const QStringList &Entries)
{
    const auto exclude = [this, &Entries] {
        for (const QString &entry : Entries)
            if (Lang->SmartExcludeProps()->IndexOf(entry) < 0) Lang->SmartExcludeProps()->Add(entry);
    };
    // Entries are excluded on both sides of the load, for the same reason as the caption.
    exclude();
    LoadDialogTranslations(CaptionSetInCode);
    exclude();
}

// The close box and Escape both go through reject(); this maps them to mrCancel (2) instead of
// QDialog::Rejected (0).
void TfrmVLDialogTemplate::reject() { done(mrCancel); }

void TfrmVLDialogTemplate::keyPressEvent(QKeyEvent *Event)
{
    // Only a bare F1, and only when a page was set; every other key, including Enter and Escape,
    // goes to the base handling.
    if (Event->key() == Qt::Key_F1 && Event->modifiers() == Qt::NoModifier && FHelpPage) {
        OpenHelpByHelpPageID(*FHelpPage);
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TfrmVLDialogTemplate::PlaceAt(int Left, int Top, int ClientWidth, int ClientHeight)
{
    // A size of zero in either dimension leaves both dimensions unchanged.
    if (ClientWidth > 0 && ClientHeight > 0) resize(ClientWidth, ClientHeight);
    const QList<QRect> screens = AvailableScreenRects();
    // The frame includes the guessed margins, so the clamp fits the whole window and not just its
    // client area.
    QRect frame(QPoint(Left, Top), size().grownBy(Veltora::Studio::GuessedFrameMargins(this)));
    // Only the position is tested: 0, 0 centres the frame on the first screen whatever the size.
    if (Left == 0 && Top == 0 && !screens.isEmpty()) frame.moveCenter(screens.first().center());
    Veltora::Studio::PlaceWindowFrame(this, ClampRectToScreens(frame, screens).topLeft());
}

QList<QRect> AvailableScreenRects()
{
    QList<QRect> rects;
    // One rectangle per screen, in the platform layer's order; the first one is the centring
    // target in PlaceAt.
    for (const TScreenInfo &s : PlatformServices::ScreenMetrics().Screens()) rects.append(s.Geometry);
    return rects;
}

QRect ClampRectToScreens(const QRect &Frame, const QList<QRect> &Screens)
{
    if (Screens.isEmpty()) return Frame;
    const auto area = [](const QRect &r) { return qint64(r.width()) * r.height(); };
    const auto distance = [&Frame](const QRect &s) {
        // The gap along each axis is 0 when the frame and screen overlap on that axis. The squared
        // distance avoids a square root.
        const int dx = qMax(0, qMax(s.left() - Frame.right(), Frame.left() - s.right()));
        const int dy = qMax(0, qMax(s.top() - Frame.bottom(), Frame.top() - s.bottom()));
        return qint64(dx) * dx + qint64(dy) * dy;
    };
    QRect best = Screens.first();
    for (const QRect &s : Screens) {
        const qint64 a = area(s & Frame), b = area(best & Frame);
        // An earlier screen wins ties in overlap. Distance decides only when neither overlaps: a
        // 400 x 300 frame at x = -500 ends at -101, so its gap to a screen starting at 0 is 101
        // and the squared distance is 10201.
        if (a > b || (a == b && a == 0 && distance(s) < distance(best))) best = s;
    }
    QRect r = Frame;
    // Shrinking first guarantees that the moves below can fit the frame on the screen.
    r.setWidth(qMin(r.width(), best.width()));
    r.setHeight(qMin(r.height(), best.height()));
    if (r.right() > best.right()) r.moveRight(best.right());
    if (r.bottom() > best.bottom()) r.moveBottom(best.bottom());
    // Right and bottom are fixed before left and top, so when both are off the screen, the left
    // and top edges win.
    if (r.left() < best.left()) r.moveLeft(best.left());
    if (r.top() < best.top()) r.moveTop(best.top());
    return r;
}

void BringFormToFront(QWidget *Form)
{
    if (!Form) return;
    Form->raise();
    Form->activateWindow();
}
