#include "controls/RichTextView.h"

#include "controls/Brush.h"
#include "richtext/RichTextDocument.h"
#include "richtext/RichTextLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCursor>

TRichTextView::TRichTextView(TComponent *AOwner) : TControl(AOwner) {}

TRichTextView::~TRichTextView() = default;

TRichTextDocument *TRichTextView::doc() const
{
    auto *self = const_cast<TRichTextView *>(this);
    if (!FDocument) {
        FDocument = new TRichTextDocument(self);
        // A view lays its text out in its own rectangle: no margin of the document's own.
        FDocument->setDocumentMargin(0);
        FDocument->setUndoRedoEnabled(false);
        connect(FDocument, &QTextDocument::contentsChanged, self, [self] { self->Repaint(); });
    }
    if (FPendingFill) {
        const auto fill = std::move(FPendingFill);
        FPendingFill = nullptr;
        fill(self);
    }
    return FDocument;
}

void TRichTextView::FillWhenNeeded(std::function<void(TRichTextView *)> Fill)
{
    // A document already made may be watched: it changes at once.
    if (FDocument) {
        Fill(this);
        return;
    }
    FPendingFill = std::move(Fill);
    Repaint();
}

void TRichTextView::SetColor(TAlphaColor v)
{
    if (FColor == v) return;
    FColor = v;
    Repaint();
}

QTextDocument *TRichTextView::Document() const { return doc(); }

void TRichTextView::Clear()
{
    FPendingFill = nullptr;
    doc()->clear();
}

void TRichTextView::AddParagraph(const QString &Text, int TextStyle, int ParaStyle)
{
    const QTextCharFormat charFormat = FStyles.TextStyles.value(TextStyle).second;
    const QTextBlockFormat blockFormat = FStyles.ParaStyles.value(ParaStyle).second;
    QTextCursor cursor(doc());
    cursor.movePosition(QTextCursor::End);
    if (FDocument->isEmpty() && FDocument->blockCount() == 1) {
        cursor.setBlockFormat(blockFormat);
        cursor.setBlockCharFormat(charFormat);
    } else {
        cursor.insertBlock(blockFormat, charFormat);
    }
    cursor.insertText(Text, charFormat);
}

void TRichTextView::Format()
{
    // A pending fill formats the document when it runs.
    if (FPendingFill) {
        Repaint();
        return;
    }
    layOut();
    FDocument->markContentsDirty(0, FDocument->characterCount());
    Repaint();
}

void TRichTextView::layOut() const
{
    if (!qFuzzyCompare(doc()->textWidth(), qreal(Width()))) FDocument->setTextWidth(Width());
}

QString TRichTextView::LinkAt(const QPointF &P) const
{
    layOut();
    return FDocument->documentLayout()->anchorAt(P);
}

void TRichTextView::Paint(QPainter &Canvas)
{
    const QRectF r = LocalRect();
    if ((FColor.Value >> 24) != 0) Canvas.fillRect(r, ToQColor(FColor));
    layOut();
    Canvas.save();
    Canvas.setClipRect(r, Qt::IntersectClip);
    Canvas.setRenderHint(QPainter::TextAntialiasing);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = r;
    // Text without a colour of its own is black on every tooltip, whatever palette
    // the program showing it has (the studio's dark look gives light texts).
    context.palette.setColor(QPalette::Text, Qt::black);
    RichTextLayout::Draw(&Canvas, FDocument, context);
    Canvas.restore();
}

void TRichTextView::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPointF &P)
{
    FPressedLink = Button == Qt::LeftButton ? LinkAt(P) : QString();
    FClickedLink.clear();
    TControl::MouseDown(Button, Shift, P);
}

void TRichTextView::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPointF &P)
{
    // A link is clicked when the mouse goes down and up on the same link.
    if (Button == Qt::LeftButton && !FPressedLink.isEmpty() && LinkAt(P) == FPressedLink) FClickedLink = FPressedLink;
    FPressedLink.clear();
    TControl::MouseUp(Button, Shift, P);
}

void TRichTextView::Click()
{
    const QString link = FClickedLink;
    FClickedLink.clear();
    TControl::Click();
    if (!link.isEmpty() && OnJump) OnJump(this, link);
}
