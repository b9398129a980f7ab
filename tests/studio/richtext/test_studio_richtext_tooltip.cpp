// A document made in the rich-text editor shows the same in a rich-text tooltip of
// the player, on a real X server: the tooltip's window is grabbed from the screen with
// and without the text, and the editor's own document drawn over the empty one must
// give the same pixels.
#include "PlatformFakes.h"
#include "TestSupport.h"
#include "ToolTipDisplay.h"

#include "app/StudioDialogs.h"
#include "app/_VeltoraMessageDlg.h"
#include "controls/RichTextView.h"
#include "editors/ColorSelection.h"
#include "project/_VeltoraRegistration.h"
#include "richtext/RichTextDocument.h"
#include "richtext/_VeltoraInsertURL.h"
#include "richtext/_VeltoraRTFEditor.h"
#include "rtl/TypInfo.h"
#include "tooltips/_IntroPlayerToolTipRectangleRTF.h"

#include "richtext/RichTextLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QSpinBox>
#include <QTextList>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// A document built with the editor's own commands: a centred bold heading in colour,
// styled words, a highlighted word, a bulleted and a numbered list, a link and a picture.
void buildDocument(TfrmVLRTFEditor *E)
{
    TRichTextEdit *rve = E->rve;
    const auto type = [&](const QString &Text) { rve->insertPlainText(Text); };
    const auto selectBack = [&](int N) {
        QTextCursor c = rve->textCursor();
        c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, N);
        rve->setTextCursor(c);
    };
    const auto caretToEnd = [&] { rve->moveCursor(QTextCursor::End); };

    type(QStringLiteral("Welcome aboard"));
    selectBack(14);
    E->acFormatBold->trigger();
    E->SpinBoxFontSize->setValue(16);
    static_cast<TColorButton *>(E->ColorButtonEditorText)->SetColor(0xFF1A4F9C);
    E->acTextAlignCenter->trigger();
    caretToEnd();
    type(QStringLiteral("\n"));
    E->acTextAlignLeft->trigger();
    E->acFormatBold->trigger();
    E->SpinBoxFontSize->setValue(11);
    static_cast<TColorButton *>(E->ColorButtonEditorText)->SetColor(0xFF202020);
    type(QStringLiteral("Texts may be italic, struck out or marked."));
    selectBack(29);
    {
        QTextCursor c = rve->textCursor();
        c.setPosition(c.selectionStart());
        c.setPosition(c.position() + 6, QTextCursor::KeepAnchor); // "italic"
        rve->setTextCursor(c);
    }
    E->acFormatItalic->trigger();
    caretToEnd();
    selectBack(7);
    E->ColorButtonTextBG->SetColor(0xFFFFE680);
    caretToEnd();
    E->ColorButtonTextBG->SetColor(0);
    type(QStringLiteral("\nFirst point\nSecond point"));
    selectBack(24);
    E->acRTFListBullets->trigger();
    caretToEnd();
    type(QStringLiteral("\n"));
    E->acRTFListNone->trigger();
    type(QStringLiteral("Then:\nOne step\nAnother step"));
    selectBack(21);
    E->acRTFListNumbers->trigger();
    {
        // Numbered from 5 in a marker of its own, which the shared layout draws.
        QTextList *list = rve->textCursor().block().textList();
        RichTextEditing::TListLevel level = RichTextEditing::ListLevelOf(list->format());
        level.StartFrom = 5;
        level.FormatString = QStringLiteral("(%0:s)");
        RichTextEditing::ChangeListLevel(list, level);
    }
    caretToEnd();
    type(QStringLiteral("\n"));
    E->acRTFListNone->trigger();
    type(QStringLiteral("Read more online"));
    selectBack(6);
    const TStudioDialogRunner previous = SetStudioDialogRunner([](QDialog *D) {
        qobject_cast<TfrmVeltoraInsertURL *>(D)->edURL->setText(QStringLiteral("https://example.org/tours"));
        return TfrmVLDialogTemplate::mrOK;
    });
    E->acInsertURL->trigger();
    SetStudioDialogRunner(previous);
    caretToEnd();
    type(QStringLiteral(" "));
    QImage picture(40, 24, QImage::Format_ARGB32);
    picture.fill(QColor(46, 139, 87));
    QPainter(&picture).fillRect(8, 6, 24, 12, QColor(250, 250, 210));
    ASSERT_TRUE(E->InsertGraphic(picture));
}

// The view's area of the screen; Offset receives where the view starts inside its
// first pixel (views may sit at fractional positions).
QImage grabView(TformChatBalloonToolTip *Form, TRichTextView *View, QPointF *Offset = nullptr)
{
    QTest::qWait(300);
    const QPointF at = View->LocalToAbsolute(QPointF(0, 0));
    const QPoint whole(int(std::floor(at.x())), int(std::floor(at.y())));
    if (Offset) *Offset = at - QPointF(whole);
    const QPoint topLeft = Form->Widget()->mapToGlobal(whole);
    return QGuiApplication::primaryScreen()
            ->grabWindow(0, topLeft.x(), topLeft.y(), int(View->Width()), int(View->Height()))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
}

int differingPixels(const QImage &A, const QImage &B)
{
    int n = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x) {
            const QRgb a = A.pixel(x, y), b = B.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) > 24) ++n;
        }
    return n;
}
} // namespace

TEST(RichTextEditorInPlayer, ADocumentMadeInTheEditorShowsTheSameInARichTextTooltip)
{
    TForm::SetCompositorQuery([] { return true; });
    const auto restore = qScopeGuard([] { TForm::SetCompositorQuery({}); });
    TfrmVLRTFEditor editor;
    editor.resize(900, 600);
    buildDocument(&editor);
    const QString text = editor.EncodedText();

    RegisterVeltoraEngineClasses();
    std::unique_ptr<TVeltoraToolTipCustomBalloon> tip(static_cast<TVeltoraToolTipCustomBalloon *>(
            GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("RTF Rectangular")).Create(nullptr)));
    tip->OurScreenWorkArea = QGuiApplication::primaryScreen()->availableGeometry();
    tip->SetWidth(460);
    tip->SetHeight(330);
    tip->SetTipPointerLeft(300);
    tip->SetTipPointerTop(120);
    auto *view =
            qobject_cast<TRichTextView *>(tip->TooltipForm()->FindComponent(QStringLiteral("RTFDisplayDescription")));
    ASSERT_TRUE(view);

    QImage empty, shown;
    QPointF offset;
    DisplayToolTip(tip.get(), [&](TformChatBalloonToolTip *f) {
        empty = grabView(f, view);
        tip->HideIntroTip();
    });
    SetStrProp(tip.get(), *GetPropInfo(tip.get(), QStringLiteral("DescriptionRTF")), text);
    DisplayToolTip(tip.get(), [&](TformChatBalloonToolTip *f) {
        shown = grabView(f, view, &offset);
        tip->HideIntroTip();
    });
    ASSERT_FALSE(empty.isNull());
    ASSERT_EQ(empty.size(), shown.size());

    // The editor's own document, laid out at the view's width, over the empty tooltip.
    QTextDocument *doc = editor.rve->document();
    doc->setTextWidth(view->Width());
    // Drawn as the translucent tooltip window draws: on premultiplied ARGB.
    QImage expected = empty.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&expected);
        p.setRenderHints(QPainter::TextAntialiasing | QPainter::Antialiasing);
        p.translate(offset);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(expected.rect());
        RichTextLayout::Draw(&p, doc, context); // as the editor's area draws it
    }
    expected = expected.convertToFormat(QImage::Format_RGB32);
    const int total = shown.width() * shown.height();
    EXPECT_GT(differingPixels(empty, shown), total / 50) << "the text is on screen";
    EXPECT_LE(differingPixels(expected, shown), total / 500) << "and looks as in the editor";
    if (const QString dir = qEnvironmentVariable("VELTORA_SCREENSHOTS_DIR"); !dir.isEmpty()) {
        shown.save(dir + QStringLiteral("/rich-text-editor-in-player.png"));
        editor.show();
        QTest::qWait(300);
        editor.grab().save(dir + QStringLiteral("/rich-text-editor-list-markers.png"));
        expected.save(dir + QStringLiteral("/rich-text-editor-document.png"));
        // The text itself, for a project that shows the document in the studio.
        QFile b64(dir + QStringLiteral("/rich-text-editor-document.b64"));
        if (b64.open(QIODevice::WriteOnly)) b64.write(text.toLatin1());
    }
}
