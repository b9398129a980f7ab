// Tooltip windows show their texts whole and keep their texts and buttons inside their
// outline, at every pointer position their kind can take and as the designer first
// shows them, also while the countdown runs on the Next button: every kind at its
// default size with ordinary texts, and every tooltip of the projects shipped in
// resources/ (the Help menu's intro tours and the examples, in every language), whose
// buttons and countdown speak the tour's language and whose stored numbers lie in
// their properties' ranges.
#include "TestSupport.h"
#include "controls/RichTextView.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "rtl/TypInfo.h"
#include "tooltips/_IntroPlayerToolTipChatBalloon.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <memory>

namespace {
using P = TTipPointerPosition;

// A control counts as shown only when it and each of its parents are Visible, so a label inside a
// hidden panel is skipped.
bool shown(const TControl *C)
{
    for (; C; C = C->ParentControl())
        if (!C->Visible()) return false;
    return true;
}

// Why Text does not fit Label (its font, its wrapping, its size); empty when it fits.
QString cutText(const TText *Label, const QString &Text)
{
    // Without word wrap the bounding width is effectively unbounded, so the measured width is that
    // of the longest line. With wrap it is the label's width, and overflow shows up as extra
    // height.
    const TTextSettings *s = Label->TextSettings();
    const QFontMetricsF fm(s->Font()->ToQFont());
    const bool wrap = s->WordWrap();
    const QRectF need = fm.boundingRect(QRectF(0, 0, wrap ? Label->Width() : 1e6, 1e6),
                                        Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0), Text);
    // Half a pixel of slack absorbs rounding: a label 100 wide accepts a text measuring 100.4 but
    // not 100.6.
    if (need.width() > Label->Width() + 0.5 || need.height() > Label->Height() + 0.5)
        return QStringLiteral("\"%1\" needs %2 x %3, has %4 x %5")
                .arg(Text)
                .arg(need.width())
                .arg(need.height())
                .arg(Label->Width())
                .arg(Label->Height());
    return QString();
}

QString cutRichText(TRichTextView *View)
{
    // Setting the text width to the view's width lays the document out as the view shows it.
    // idealWidth then exceeds that width when some content does not wrap, and the layout's height
    // gives the wrapped height.
    QTextDocument *doc = View->Document();
    doc->setTextWidth(View->Width());
    const QSizeF need(doc->idealWidth(), doc->documentLayout()->documentSize().height());
    if (need.width() > View->Width() + 0.5 || need.height() > View->Height() + 0.5)
        return QStringLiteral("rich text needs %1 x %2, has %3 x %4")
                .arg(need.width())
                .arg(need.height())
                .arg(View->Width())
                .arg(View->Height());
    return QString();
}

// An area as the screen shows it: the pixels whose centres a path fills.
class Coverage
{
public:
    // The mask starts black and the path is filled white without a pen, so only the fill marks
    // pixels and no stroke widens the area.
    Coverage(const QPainterPath &Path, QSize Size) : FMask(Size, QImage::Format_Grayscale8)
    {
        FMask.fill(0);
        QPainter p(&FMask);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(Path);
    }
    // Every pixel Shape fills is one this area fills (and lies on the window).
    bool Covers(const QPainterPath &Shape) const
    {
        // Shape is rasterised the same way onto a mask of equal size, so both are compared pixel
        // by pixel.
        const Coverage shape(Shape, FMask.size());
        const QRect box = Shape.boundingRect().toAlignedRect();
        // A shape whose bounding box leaves the window fails at once, which also keeps the pixel
        // loop inside both masks.
        if (!FMask.rect().contains(box)) return false;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (shape.filled(x, y) && !filled(x, y)) return false;
        return true;
    }

private:
    // A pixel counts as filled above mid-grey, 127 of 255.
    bool filled(int X, int Y) const { return FMask.constScanLine(Y)[X] > 127; }
    QImage FMask;
};

QPainterPath rectPath(const QRectF &R)
{
    QPainterPath p;
    p.addRect(R);
    return p;
}

// Every text and button of the tooltip's window as it is laid out now; one line per fault.
QStringList faultsOf(TVeltoraToolTipCustomBalloon *Tip)
{
    // Realign runs first so the check sees the current layout. The outline is moved by the path
    // control's absolute position into window coordinates, the same ones AbsoluteRect and
    // LocalToAbsolute give the controls.
    TformChatBalloonToolTip *f = Tip->TooltipForm();
    f->Realign();
    const Coverage outline(f->pathToolTip->ShapePath().translated(f->pathToolTip->LocalToAbsolute(QPointF())),
                           QSize(f->Width(), f->Height()));
    const QList<TText *> nextTexts = f->NextButtonTexts();
    // Setting DUMP writes a picture of the window for each call. The static counter numbers the
    // files across calls, and the name carries the tooltip id and position.
    if (!qEnvironmentVariable("DUMP").isEmpty()) {
        QImage img(f->Width(), f->Height(), QImage::Format_ARGB32);
        img.fill(Qt::darkGreen);
        QPainter p(&img);
        for (TControl *c : f->Controls()) c->PaintTo(p);
        p.end();
        static int n = 0;
        img.save(QString("/tmp/i41e/dump/%1-%2.png")
                         .arg(n++, 3, 10, QChar('0'))
                         .arg(Tip->TooltipID() + "-" + QString::number(int(Tip->CalculatedTipPointerPosition))));
    }
    QStringList faults;
    const auto fault = [&](const TControl *C, const QString &Why) { faults << C->Name() + ": " + Why; };
    QList<TRoundRect *> buttons;
    // Buttons are checked by their shape against the outline, and rich-text views by text size and
    // rectangle. Plain labels with text are checked by size and, unless inside a button, by
    // rectangle. Hidden controls are skipped.
    for (TControl *c : f->layoutToolTip->findChildren<TControl *>()) {
        if (!shown(c)) continue;
        if (auto *button = qobject_cast<TRoundRect *>(c)) {
            buttons << button;
            if (!outline.Covers(button->ShapePath().translated(button->LocalToAbsolute(QPointF()))))
                fault(c, QStringLiteral("leaves the outline"));
        } else if (auto *view = qobject_cast<TRichTextView *>(c)) {
            if (const QString why = cutRichText(view); !why.isEmpty()) fault(c, why);
            if (!outline.Covers(rectPath(view->AbsoluteRect()))) fault(c, QStringLiteral("leaves the outline"));
        } else if (auto *label = qobject_cast<TText *>(c); label && !label->Text().isEmpty()) {
            QStringList texts{label->Text()};
            // When the Next button shows a countdown, each text it can show is measured too: with
            // 12 seconds that is NextOnTimerText(11) down to NextOnTimerText(0).
            const int secs = Tip->AutoCloseSecs();
            if (nextTexts.contains(label) && Tip->ShowTimer() && secs > 0)
                for (int s = secs - 1; s >= 0; --s) texts << Tip->NextOnTimerText(s);
            for (const QString &text : texts)
                if (const QString why = cutText(label, text); !why.isEmpty()) fault(c, why);
            // A button's text fills the button, whose own shape is checked.
            if (!qobject_cast<TRoundRect *>(label->ParentControl()) && !outline.Covers(rectPath(label->AbsoluteRect())))
                fault(c, QStringLiteral("leaves the outline"));
        }
    }
    // Each pair of visible buttons is compared once; only the first of an overlapping pair is
    // named as the fault's control.
    for (int i = 0; i < buttons.size(); ++i)
        for (int j = i + 1; j < buttons.size(); ++j)
            if (buttons[i]->AbsoluteRect().intersects(buttons[j]->AbsoluteRect()))
                fault(buttons[i], QStringLiteral("overlaps ") + buttons[j]->Name());
    return faults;
}

// The faults at the designer's first look and at each position the tooltip supports.
QStringList faultsAtEveryPosition(TVeltoraToolTipCustomBalloon *Tip)
{
    QStringList faults;
    // The first check runs right after ContainerForm and before any pointer position is set, and
    // its faults carry the design tag.
    Tip->ContainerForm();
    for (const QString &f : faultsOf(Tip)) faults << "(design) " + f;
    // Positions run from 0 to BottomRight as integers. Each supported one is set as the calculated
    // position, and the controls are adjusted to it before checking.
    for (int p = 0; p <= int(P::BottomRight); ++p) {
        if (!Tip->SupportedTipPointerPositions.Contains(P(p))) continue;
        Tip->CalculatedTipPointerPosition = P(p);
        Tip->AdjustControlsByPointerPosition();
        for (const QString &f : faultsOf(Tip)) faults << "(position " + QString::number(p) + ") " + f;
    }
    return faults;
}
} // namespace

// Each registered kind is built by name for both shapes. Header, Description and Shape are set
// only when the kind publishes that property, and SCOPED_TRACE names the kind and shape in any
// failure.
TEST(TooltipFit, OrdinaryTextsFitEveryKindAtItsDefaultSize)
{
    RegisterVeltoraEngineClasses();
    // The chat balloon is wide enough for a longer header; the rich-text kinds show
    // their placeholders.
    const struct
    {
        const char *Kind, *Header;
    } rows[] = {{"Chat Balloon", "Welcome to the terminal"},
                {"Speech Balloon", "The terminal"},
                {"Rectangular", "The terminal"},
                {"Rounded Rectangular", "The terminal"},
                {"RTF Chat Balloon", ""},
                {"RTF Speech Balloon", ""},
                {"RTF Rectangular", ""},
                {"RTF Rounded Rectangular", ""}};
    for (const auto &row : rows) {
        for (const auto shape : {TChatToolTipShape::Balloon, TChatToolTipShape::Rectangle}) {
            SCOPED_TRACE(testing::Message() << row.Kind << " shape " << int(shape));
            const TBaseToolTipObjectClass kind =
                    GlobalRegisteredIntroClasses().ClassByName(QString::fromLatin1(row.Kind));
            ASSERT_TRUE(kind);
            std::unique_ptr<TBaseToolTipObject> made(kind.Create(nullptr));
            auto *tip = qobject_cast<TVeltoraToolTipCustomBalloon *>(made.get());
            ASSERT_TRUE(tip);
            if (const auto p = GetPropInfo(tip, QStringLiteral("Header"), tkStrings()))
                SetStrProp(tip, *p, QString::fromUtf8(row.Header));
            if (const auto p = GetPropInfo(tip, QStringLiteral("Description"), tkStrings()))
                SetStrProp(tip, *p, QStringLiteral("Type a command, then press Enter."));
            if (GetPropInfo(tip, QStringLiteral("Shape"))) tip->SetShape(shape);
            tip->SetAutoCloseSecs(12); // "Next (11)" down to "Next (0)"
            tip->SetShowTimer(true);
            const QStringList faults = faultsAtEveryPosition(tip);
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        }
    }
}

// A window 100000 square, as a file might store, must still lay out. The header grows past 50000
// and stays, with the Next button, inside the outline's rectangle.
TEST(TooltipFit, AHugeWindowFromAFileIsLaidOutOnABoundedGrid)
{
    RegisterVeltoraEngineClasses();
    TVeltoraToolTipChatBalloon tip;
    tip.SetWidth(100000);
    tip.SetHeight(100000);
    tip.CalculatedTipPointerPosition = P::TopLeft;
    tip.AdjustControlsByPointerPosition();
    const TformChatBalloonToolTip *f = tip.TooltipForm();
    const QRectF header = f->labelHeader->AbsoluteRect(), path = f->pathToolTip->AbsoluteRect();
    EXPECT_GT(header.width(), 50000);
    EXPECT_TRUE(path.contains(header));
    EXPECT_TRUE(path.contains(f->RoundButtonNext->AbsoluteRect()));
}

// Every shipped project must load and hold at least one tooltip of the balloon family, and at
// least 16 files are expected.
TEST(ShippedProjects, EveryTooltipShowsItsTextsWholeInsideItsOutline)
{
    RegisterVeltoraEngineClasses();
    const QStringList files = TestSupport::ShippedProjects();
    ASSERT_GE(files.size(), 16);
    QStringList faults;
    // Faults are collected across all files and reported in one failure, so a single run lists
    // every tooltip that does not fit.
    for (const QString &file : files) {
        TVeltoraDesignProject project(nullptr);
        ASSERT_TRUE(project.LoadFromXMLFile(file, false, false)) << file.toStdString();
        ASSERT_GT(project.GetTipsCount(), 0) << file.toStdString();
        for (int i = 0; i < project.GetTipsCount(); ++i) {
            auto *tip = qobject_cast<TVeltoraToolTipCustomBalloon *>(project.GetTips(i));
            ASSERT_TRUE(tip) << file.toStdString();
            const QString where = QFileInfo(file).fileName() + " " + tip->TooltipID() + " ";
            // As the designer first shows it, then at every position a display may pick.
            for (const QString &f : faultsAtEveryPosition(tip)) faults << where + f;
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

TEST(ShippedProjects, ButtonsAndCountdownSpeakTheLanguageOfTheirTour)
{
    // The language is the file name's suffix; MAC and EN are English.
    const QHash<QString, QStringList> words{{"DE", {"Weiter", "Abbrechen", "Weiter (%d)"}},
                                            {"RU", {"Далее", "Отмена", "Далее (%d)"}},
                                            {"ES", {"Siguiente", "Cancelar", "Siguiente (%d)"}},
                                            {"EN", {"Next", "Cancel", "Next (%d)"}},
                                            {"MAC", {"Next", "Cancel", "Next (%d)"}}};
    RegisterVeltoraEngineClasses();
    QStringList faults;
    for (const QString &file : TestSupport::ShippedProjects()) {
        // The language code is the part of the base name after its last underscore, so a file
        // named tour_DE.xml gives DE. An unknown code stops the test.
        const QString language = QFileInfo(file).completeBaseName().section('_', -1);
        ASSERT_TRUE(words.contains(language)) << file.toStdString();
        const QStringList &expected = words[language];
        TVeltoraDesignProject project(nullptr);
        ASSERT_TRUE(project.LoadFromXMLFile(file, false, false)) << file.toStdString();
        for (int i = 0; i < project.GetTipsCount(); ++i) {
            auto *tip = qobject_cast<TVeltoraToolTipCustomBalloon *>(project.GetTips(i));
            ASSERT_TRUE(tip) << file.toStdString();
            const QString where = QFileInfo(file).fileName() + " " + tip->TooltipID() + ": ";
            // Only shown texts are compared, so a hidden Next or Cancel label with another text is
            // no fault.
            const auto check = [&](const QList<TText *> &Texts, const QString &Wanted) {
                for (const TText *t : Texts)
                    if (shown(t) && t->Text() != Wanted) faults << where + t->Text() + " for " + Wanted;
            };
            check(tip->TooltipForm()->NextButtonTexts(), expected[0]);
            check(tip->TooltipForm()->CancelButtonTexts(), expected[1]);
            // The countdown format is compared as stored, with its %d placeholder.
            if (tip->NextOnTimerString() != expected[2]) faults << where + tip->NextOnTimerString();
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

TEST(ShippedProjects, EveryStoredNumberLiesInItsPropertysRange)
{
    // Numbers that mean something only inside a range, the one their editor offers: a
    // file may hold more, which the property clamps (a volume of 80 plays as 1).
    const struct
    {
        const char *Class, *Property;
        double Low, High;
    } ranges[] = {{"TToolTipAudio", "Volume", 0, 1},
                  {"TDimmedDesktopBackground", "Opacity", 0, 1},
                  {"TToolTipAnimation", "Duration", 0, 10},
                  {"TToolTipAnimation", "StartValue", 0, 1},
                  {"TToolTipAnimation", "StopValue", 0, 1}};
    QStringList faults;
    // The files are read as raw XML, not loaded as projects, because loading would clamp an
    // out-of-range value before it could be seen.
    for (const QString &file : TestSupport::ShippedProjects()) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(&f)) << file.toStdString();
        // An object's properties stand in "Properties" under its element, which names
        // its class in "Type".
        const QDomNodeList lists = doc.elementsByTagName(QStringLiteral("Properties"));
        for (int i = 0; i < lists.size(); ++i) {
            const QDomElement owner = lists.at(i).parentNode().toElement();
            for (const auto &r : ranges) {
                // An owner matches a range only by its exact Type name. A missing property is no
                // fault, but a value that is not a number is.
                if (owner.attribute(QStringLiteral("Type")) != QLatin1String(r.Class)) continue;
                const QDomElement value = lists.at(i).firstChildElement(QLatin1String(r.Property));
                if (value.isNull()) continue;
                bool number = false;
                const double v = value.text().toDouble(&number);
                if (number && v >= r.Low && v <= r.High) continue;
                QString where = owner.tagName();
                // The location is built by walking up through every ancestor with a Name attribute
                // and prefixing each name, so an element under ancestors named A and B is reported
                // as A.B followed by its tag.
                for (QDomElement up = owner.parentNode().toElement(); !up.isNull(); up = up.parentNode().toElement())
                    if (up.hasAttribute(QStringLiteral("Name")))
                        where = up.attribute(QStringLiteral("Name")) + "." + where;
                faults << QStringLiteral("%1 %2.%3 = %4, not in %5..%6")
                                  .arg(QFileInfo(file).fileName(), where, QLatin1String(r.Property), value.text())
                                  .arg(r.Low)
                                  .arg(r.High);
            }
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}
