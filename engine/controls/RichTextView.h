#pragma once
// A read-only rich-text view for tooltip windows: lays out and paints a document in
// the control's rectangle, and reports a click on a link with the link's target.
// Its text styles and paragraph styles name the formats that code fills it with.

#include "controls/Control.h"
#include "rtl/Types.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <functional>

class TRichTextDocument;
class QTextDocument;

// A click on a link; Target is the link's address as the document holds it.
using TRichTextJumpEvent = std::function<void(QObject *Sender, const QString &Target)>;

// Named text and paragraph styles.
struct TRichTextStyles
{
    QList<QPair<QString, QTextCharFormat>> TextStyles;
    QList<QPair<QString, QTextBlockFormat>> ParaStyles;
};

class TRichTextView : public TControl
{
    Q_OBJECT
    Q_PROPERTY(TAlphaColor Color READ Color WRITE SetColor)
public:
    explicit TRichTextView(TComponent *AOwner = nullptr);
    ~TRichTextView() override;

    // The background behind the document; transparent white by default.
    TAlphaColor Color() const { return FColor; }
    void SetColor(TAlphaColor v);

    QTextDocument *Document() const;
    TRichTextStyles &Styles() { return FStyles; }
    // Empties the document.
    void Clear();
    // Appends a paragraph of Text in the given styles (indexes into Styles). The first
    // paragraph of an empty document takes the document's first, empty one.
    void AddParagraph(const QString &Text, int TextStyle, int ParaStyle);
    // Lays the document out again and repaints; after the document was changed.
    void Format();
    // Fills the document by Fill when it is first needed (asked for, painted, clicked)
    // instead of now: a window read from a file and never shown never builds its text.
    // Once the document is made, fills run at once. Fill sets the whole content: a later
    // fill replaces one still pending, and Clear drops it.
    void FillWhenNeeded(std::function<void(TRichTextView *)> Fill);
    // The link target at a point in the control's coordinates; empty for none.
    QString LinkAt(const QPointF &P) const;

    TRichTextJumpEvent OnJump;

    void Paint(QPainter &Canvas) override;
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPointF &P) override;
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPointF &P) override;
    void Click() override;

private:
    void layOut() const;
    // The document, made (and filled) on first use.
    TRichTextDocument *doc() const;
    mutable TRichTextDocument *FDocument = nullptr;
    mutable std::function<void(TRichTextView *)> FPendingFill;
    TRichTextStyles FStyles;
    TAlphaColor FColor = 0x00FFFFFFu;
    QString FPressedLink, FClickedLink;
};
