// Every studio form in each of its four languages, laid out at its default size: no label,
// button, check box, group title, tab or list item may be cut, the dialogs open at the
// sizes they are designed for, and every form fits the screen of a 1366 x 768 laptop.
#include "StudioFormWalk.h"
#include "TestSupport.h"

#include "app/StudioDialogs.h"
#include "app/StudioFormRegistry.h"
#include "app/StudioText.h"
#include "app/_VeltoraDialogTemplate.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraSettings.h"
#include "editors/_VeltoraBrushEditor.h"
#include "editors/_VeltoraDimmedBGSettings.h"
#include "editors/_VeltoraMultiResBitmapEditor.h"
#include "frames/_VeltoraFrameFileItem.h"
#include "pages/design/DesignPage.h"
#include "pages/design/TooltipList.h"
#include "pages/welcome/WelcomePage.h"
#include "project/_VeltoraRegistration.h"
#include "qvComp.h"
#include "qvVerbalixDispatcher.h"
#include "shell/_VeltoraStudioMain.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"
#include "tooltips/_VeltoraDimmedDesktop.h"
#include "tooltips/_VeltoraTargetWinHelper.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextLayout>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <cmath>

// Sizes in failure messages as "W x H".
void PrintTo(const QSize &Size, std::ostream *Out) { *Out << Size.width() << " x " << Size.height(); }

using Veltora::Studio::Command;

namespace {
using StudioFormWalk::LanguageNames;

const std::pair<TfrmVeltoraStudioMain::Page, const char *> MainWindowPages[] = {
        {TfrmVeltoraStudioMain::Page::Welcome, "welcome"},
        {TfrmVeltoraStudioMain::Page::Design, "design"},
        {TfrmVeltoraStudioMain::Page::Code, "code"},
        {TfrmVeltoraStudioMain::Page::Settings, "settings"},
        {TfrmVeltoraStudioMain::Page::Templates, "templates"}};

// One text that does not get the room it needs.
struct CutText
{
    QString Widget, Text;
    int Needed, Got;
};

std::ostream &operator<<(std::ostream &Out, const CutText &C)
{
    return Out << C.Widget.toStdString() << " \"" << C.Text.toStdString() << "\" needs " << C.Needed << " px, gets "
               << C.Got;
}

QString plain(QString Text) { return Text.remove(QRegularExpression(QStringLiteral("&(?!&)"))); }

QString nameOf(const QWidget *W)
{
    QStringList path;
    for (const QWidget *p = W; p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty()) path.prepend(p->objectName());
    return path.isEmpty() ? QString::fromLatin1(W->metaObject()->className()) : path.join(QLatin1Char('/'));
}

// The width of W that its ancestors up to the window leave visible (only sideways: a list
// that scrolls up and down shows every row in turn).
int visibleWidth(const QWidget *W)
{
    int left = 0, right = W->width();
    const QWidget *child = W;
    for (const QWidget *p = W->parentWidget(); p && !child->isWindow(); child = p, p = p->parentWidget()) {
        left = qMax(left + child->x(), 0);
        right = qMin(right + child->x(), p->width());
    }
    return qMax(0, right - left);
}

int widestLine(const QFontMetrics &Metrics, const QString &Text)
{
    int widest = 0;
    for (const QString &line : Text.split(QLatin1Char('\n'))) widest = qMax(widest, Metrics.horizontalAdvance(line));
    return widest;
}

bool hasHint(const QWidget *W)
{
    for (const QWidget *p = W; p && !p->isWindow(); p = p->parentWidget())
        if (!p->toolTip().isEmpty()) return true;
    return false;
}

void checkLabel(const QLabel *L, QList<CutText> &Cut)
{
    if (L->text().isEmpty() || L->textFormat() == Qt::RichText || Qt::mightBeRichText(L->text())) return;
    const QRect room = L->contentsRect().adjusted(L->margin(), L->margin(), -L->margin(), -L->margin());
    const QString text = L->text();
    // A text shortened on purpose (a long file path) keeps its whole text in a hint.
    if (text.contains(QChar(0x2026)) && !hasHint(L)) Cut.append({nameOf(L), text, 0, room.width()});
    if (L->wordWrap()) {
        // No line wider than the label (a word is broken only where the text allows it,
        // as after "/" in a path), and all the lines in the height.
        for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
            QTextLayout layout(paragraph, L->font());
            QTextOption wrap;
            wrap.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(wrap);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(room.width());
                if (line.naturalTextWidth() > room.width())
                    Cut.append({nameOf(L), paragraph.mid(line.textStart(), line.textLength()),
                                int(std::ceil(line.naturalTextWidth())), room.width()});
            }
            layout.endLayout();
        }
        if (L->heightForWidth(L->width()) > L->height())
            Cut.append({nameOf(L) + QStringLiteral(" (height)"), text, L->heightForWidth(L->width()), L->height()});
        return;
    }
    const int needed = widestLine(L->fontMetrics(), plain(text));
    const int got = qMin(room.width(), visibleWidth(L) - (L->width() - room.width()));
    if (needed > got) Cut.append({nameOf(L), text, needed, got});
}

void checkButton(QAbstractButton *B, QList<CutText> &Cut)
{
    const QString text = plain(B->text());
    if (text.isEmpty()) return;
    int needed = 0, got = 0;
    if (auto *push = qobject_cast<QPushButton *>(B)) {
        QStyleOptionButton o;
        o.initFrom(push);
        o.text = push->text();
        if (push->autoDefault() || push->isDefault()) o.features |= QStyleOptionButton::AutoDefaultButton;
        got = push->style()->subElementRect(QStyle::SE_PushButtonContents, &o, push).width();
        needed = push->fontMetrics().horizontalAdvance(text) + 4;
        if (!push->icon().isNull()) needed += push->iconSize().width() + 4;
    } else if (auto *tool = qobject_cast<QToolButton *>(B)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly ||
            (tool->toolButtonStyle() == Qt::ToolButtonFollowStyle && !tool->icon().isNull()))
            return;
        needed = tool->sizeHint().width();
        got = tool->width();
    } else {
        // Check boxes and radio buttons: their own size for the mark and the text.
        needed = B->sizeHint().width();
        got = B->width();
    }
    got = qMin(got, visibleWidth(B) - (B->width() - got));
    if (needed > got) Cut.append({nameOf(B), text, needed, got});
}

void checkGroupBox(const QGroupBox *G, QList<CutText> &Cut)
{
    if (G->title().isEmpty()) return;
    const int needed = G->fontMetrics().horizontalAdvance(plain(G->title())) + 16;
    const int got = qMin(G->width(), visibleWidth(G));
    if (needed > got) Cut.append({nameOf(G), G->title(), needed, got});
}

void checkCombo(const QComboBox *C, QList<CutText> &Cut)
{
    if (C->isEditable()) return;
    QStyleOptionComboBox o;
    o.initFrom(C);
    o.editable = false;
    o.frame = C->hasFrame();
    const QRect field = C->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, C);
    const int got = qMin(field.width(), visibleWidth(C) - (C->width() - field.width())) - 2;
    for (int i = 0; i < C->count(); ++i) {
        int needed = C->fontMetrics().horizontalAdvance(C->itemText(i));
        if (!C->itemIcon(i).isNull()) needed += C->iconSize().width() + 4;
        if (needed > got) Cut.append({nameOf(C), C->itemText(i), needed, got});
    }
}

void checkTabs(const QTabBar *T, QList<CutText> &Cut)
{
    if (T->count() == 0) return;
    const int got = qMin(T->width(), visibleWidth(T));
    if (T->sizeHint().width() > got) {
        QStringList texts;
        for (int i = 0; i < T->count(); ++i) texts << T->tabText(i);
        Cut.append({nameOf(T), texts.join(QStringLiteral(", ")), T->sizeHint().width(), got});
    }
}

// Item views: every item of the first column in the room the view gives it.
void checkItems(const QAbstractItemView *V, QList<CutText> &Cut)
{
    const QAbstractItemModel *model = V->model();
    if (!model || qobject_cast<const QComboBox *>(V->parentWidget() ? V->parentWidget()->parentWidget() : nullptr))
        return;
    const auto *tree = qobject_cast<const QTreeView *>(V);
    const auto *list = qobject_cast<const QListView *>(V);
    if (!tree && !(list && list->viewMode() == QListView::ListMode)) return;
    const int viewport = V->viewport()->width();
    std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &Parent, int Depth) {
        for (int row = 0; row < model->rowCount(Parent) && row < 200; ++row) {
            const QModelIndex index = model->index(row, 0, Parent);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (!text.isEmpty() && !V->indexWidget(index)) {
                const QRect rect = V->visualRect(index);
                int needed = V->itemDelegateForIndex(index)->sizeHint(QStyleOptionViewItem(), index).width();
                int got = viewport;
                if (tree) {
                    const int indent = tree->indentation() * (Depth + (tree->rootIsDecorated() ? 1 : 0));
                    needed += indent;
                    got = qMin(tree->header()->sectionSize(0), viewport);
                    if (tree->header()->count() == 1 && tree->header()->stretchLastSection()) got = viewport;
                } else if (rect.isValid()) {
                    got = qMin(viewport - rect.left(), viewport);
                    needed += 0;
                }
                if (needed > got) Cut.append({nameOf(V), text, needed, got});
            }
            if (tree && tree->isExpanded(index)) walk(index, Depth + 1);
        }
    };
    walk(QModelIndex(), 0);
}

// Every cut text among the visible widgets of Form.
QList<CutText> cutTextsShown(QWidget *Form)
{
    QList<CutText> cut;
    for (QWidget *w : Form->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(Form) || w->width() <= 0) continue;
        if (auto *l = qobject_cast<QLabel *>(w))
            checkLabel(l, cut);
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            checkButton(b, cut);
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            checkGroupBox(g, cut);
        else if (auto *c = qobject_cast<QComboBox *>(w))
            checkCombo(c, cut);
        else if (auto *t = qobject_cast<QTabBar *>(w))
            checkTabs(t, cut);
        else if (auto *v = qobject_cast<QAbstractItemView *>(w))
            checkItems(v, cut);
    }
    return cut;
}

// The same on every page of every tab control of Form, each cut once.
QList<CutText> cutTexts(QWidget *Form)
{
    QList<CutText> cut = cutTextsShown(Form);
    for (QTabWidget *tabs : Form->findChildren<QTabWidget *>()) {
        if (!tabs->isVisibleTo(Form)) continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == shown || !tabs->isTabVisible(i)) continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            for (const CutText &c : cutTextsShown(Form)) {
                const bool known = std::any_of(cut.cbegin(), cut.cend(), [&](const CutText &k) {
                    return k.Widget == c.Widget && k.Text == c.Text;
                });
                if (!known) cut.append(c);
            }
        }
        tabs->setCurrentIndex(shown);
    }
    return cut;
}

// Lays Form out as when it is shown.
void layOut(QWidget *Form)
{
    Form->show();
    // Pages that arrange themselves after a resize do so on a short timer.
    QTest::qWait(150);
}

void expectNothingCut(QWidget *Form, const QString &Where)
{
    for (const CutText &c : cutTexts(Form)) ADD_FAILURE() << Where.toStdString() << ": " << c;
}

const TStudioFormEntry &entryOf(const char *ClassName)
{
    const auto entry = std::find_if(StudioFormEntries().cbegin(), StudioFormEntries().cend(),
                                    [&](const TStudioFormEntry &e) { return e.ClassName == ClassName; });
    EXPECT_NE(entry, StudioFormEntries().cend()) << ClassName;
    return *entry;
}

// The longest messages of the studio, as the main window makes them in Language: the
// settings and templates files set aside at start and the two files that cannot be
// written at close (under a long home folder), and a project of a newer version.
QStringList longestMessages(TqvCustomLang *MainLang, int Language)
{
    MainLang->SetActLang(Language);
    const QString folder = QStringLiteral("/home/maria-fernanda.rodriguez-castillo/.config/Ornavel/VeltoraStudio/");
    const QString settings = folder + QStringLiteral("VeltoraStudio.config"),
                  templates = folder + QStringLiteral("VeltoraStudio.templates");
    const auto text = [MainLang](const char *Key, const char *English, const QString &Name) {
        return StudioText(MainLang, QLatin1String(Key), QString::fromUtf8(English)).replace(QStringLiteral("%s"), Name);
    };
    const auto keptAs = [&](const QString &Aside) {
        return text("IDS_SetAsideAs", "The file was kept as \"%s\".", Aside);
    };
    return {StudioText(MainLang, QStringLiteral("IDS_SettingsNotLoaded"),
                       QStringLiteral("Some settings could not be read and were set aside; the defaults are used.")) +
                    QStringLiteral("\n\nThe file \"%1\" is not a valid XML document (line 1, column 38): Premature end "
                                   "of document.\n%2\n\nThe file \"%3\" cannot be read: its elements nest deeper than "
                                   "256 levels\n%4")
                            .arg(settings, keptAs(settings + QStringLiteral(".bad.12")), templates,
                                 keptAs(templates + QStringLiteral(".bad.12"))),
            text("IDS_TemplatesNotSaved", "The templates cannot be saved to \"%s\".", templates) + QLatin1Char('\n') +
                    text("IDS_SettingsNotSaved", "The settings cannot be saved to \"%s\".", settings) +
                    QStringLiteral("\n\n") + text("IDS_FolderReadOnly", "The folder \"%s\" is read-only.", folder),
            QStringLiteral("The project version is newer than the currently supported project version! Some features "
                           "of the project could be lost. Please use the respective application version to edit this "
                           "project!")};
}
} // namespace

// The dialogs (and every other form but the main window) in each language.
TEST(FormTexts, NoTextOfAFormIsCutInAnyLanguage)
{
    RegisterVeltoraEngineClasses();
    // The main window's texts of the messages (the window itself is the next test's).
    TqvCustomLang *mainLang = nullptr;
    const std::unique_ptr<QWidget> main = entryOf("TfrmVeltoraStudioMain").Create(mainLang);
    StudioFormWalk::ForEachFormInEachLanguage([&](QWidget *Form, int Language, const QString &Where) {
        if (auto *box = qobject_cast<TFormOurMessageDlg *>(Form)) {
            // The longest messages, with the buttons of the longest captions.
            box->SetMsgType(TMsgDlgType::mtWarning);
            box->SetButtons({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNoToAll, TMsgDlgBtn::mbYesToAll, TMsgDlgBtn::mbCancel});
            for (const QString &message : longestMessages(mainLang, Language)) {
                box->SetTextMessage(message);
                layOut(box);
                expectNothingCut(box, Where + QStringLiteral(", ") + message.left(40));
                box->hide();
            }
            return;
        }
        // The window rows show for a dimmed area on a window.
        if (auto *dimmed = qobject_cast<TformVeltoraDimmedBGSettings *>(Form)) dimmed->rbWindow->setChecked(true);
        // Rows of a 100 x 100 and a 1024 x 1024 image (scale "x 10.240").
        if (auto *images = qobject_cast<TfrmVeltoraEditMultiResBmp *>(Form))
            for (int side : {100, 1024}) {
                QImage image(side, side, QImage::Format_ARGB32);
                image.fill(Qt::darkCyan);
                ASSERT_TRUE(images->AddBitmapFromImage(image));
            }
        layOut(Form);
        expectNothingCut(Form, Where);
        Form->hide();
    });
}

// The main window at its first-start size on a 1920 x 1080 screen, every page, with a
// tooltip selected on the design page.
TEST(FormTexts, NoTextOfTheMainWindowIsCutInAnyLanguage)
{
    RegisterVeltoraEngineClasses();
    auto w = std::make_unique<TfrmVeltoraStudioMain>();
    w->FormCreate();
    layOut(w.get());
    // The first start's size on a 1920 x 1080 screen (two thirds of it), whatever the
    // test's screen is.
    w->resize(1280, 720);
    layOut(w.get());
    w->SwitchToTab(TfrmVeltoraStudioMain::Page::Design, true);
    w->designPage()->tooltipList()->addNewTipClassToProject(
            GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("Rectangular")));
    TBaseToolTipObject *tip = w->SelectedElement();
    ASSERT_TRUE(tip);
    // The longest values of the selection's summary line.
    tip->SetPositionAnchor(TTipPositionAnchor::PointOfWindow);
    tip->TargetWindowInfo()->SetWindowClickX(1500);
    tip->TargetWindowInfo()->SetWindowClickY(1100);
    TDimmedDesktopBackground *dim = tip->findChild<TDimmedDesktopBackground *>();
    ASSERT_TRUE(dim);
    dim->SetActive(true);
    dim->SetWindowType(TDimWindowType::dwtRoundedRectangle);
    w->SetSelectedElement(nullptr);
    w->SetSelectedElement(tip);
    for (int language = 1; language <= 4; ++language) {
        w->VerbalixDispatcher1->SetActiveLanguage(language);
        for (const auto &[page, name] : MainWindowPages) {
            w->SwitchToTab(page, true);
            layOut(w.get());
            expectNothingCut(w.get(), QStringLiteral("main window, %1 page, %2")
                                              .arg(QLatin1String(name), QLatin1String(LanguageNames[language])));
        }
    }
    w->VerbalixDispatcher1->SetActiveLanguage(1);
}

// The welcome page at the least window size and at the first start's sizes on screens of
// 1366 x 768 and 1600 x 1000 (and 1920 x 1080), in every language, with long names in
// the recent list and the favourites: the page never scrolls sideways, every tile and
// every list entry with its button lies inside it, and a name that does not fit is
// shortened with its whole path in the hint.
TEST(FormTexts, TheWelcomePageFitsTheWindowFromTheLeastSizeUpInEveryLanguage)
{
    RegisterVeltoraEngineClasses();
    auto w = std::make_unique<TfrmVeltoraStudioMain>();
    w->FormCreate();
    const QString longName = QStringLiteral("/home/user/Documents/Guided tours for the accounting department/"
                                            "Quarterly closing with the new ledger and the approval workflow.vlproj");
    for (int i = 0; i < 9; ++i)
        w->AppSettings->RecentFiles()->Add(QStringLiteral("/tmp/tours/recent%1.vlproj").arg(i), true);
    w->AppSettings->RecentFiles()->Add(longName, true);
    w->AppSettings->Favorites()->Add(QStringLiteral("/tmp/tours/favourite.vlproj"), true);
    w->AppSettings->Favorites()->Add(longName, true);
    layOut(w.get());
    const QSize sizes[] = {{648, 540}, {911, 540}, {1067, 667}, {1280, 720}};
    const Command lists[] = {Command::WelcomePageExpandRecentFiles, Command::WelcomePageExpandFavorites};
    auto *page = w->findChild<QScrollArea *>(QStringLiteral("ScrollBoxWelcome"));
    ASSERT_TRUE(page);
    for (int language = 1; language <= 4; ++language) {
        w->VerbalixDispatcher1->SetActiveLanguage(language);
        for (const QSize &size : sizes) {
            for (const Command list : lists) {
                const bool recent = list == lists[0];
                if (!(recent ? w->welcomePage()->isRecentFilesExpanded() : w->welcomePage()->isFavoritesExpanded()))
                    w->action(list)->trigger();
                w->resize(size);
                layOut(w.get());
                const QString where =
                        QStringLiteral("welcome page at %1 x %2, %3, %4 unfolded")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(QLatin1String(LanguageNames[language]))
                                .arg(recent ? QStringLiteral("recent files") : QStringLiteral("favourites"));
                SCOPED_TRACE(where.toStdString());
                ASSERT_EQ(w->size(), size);
                EXPECT_FALSE(page->horizontalScrollBar()->isVisible());
                EXPECT_LE(page->widget()->width(), page->viewport()->width());
                // The tiles, the lists' frames and their buttons lie inside the page's width.
                const auto inPage = [&](const QWidget *W) {
                    const QRect r(W->mapTo(page->viewport(), QPoint()), W->size());
                    return r.left() >= 0 && r.right() < page->viewport()->width();
                };
                for (QFrame *tile : page->findChildren<QFrame *>())
                    if (tile->property("tile").toBool()) EXPECT_TRUE(inPage(tile)) << tile->objectName().toStdString();
                for (const char *name : {"ScrollRecentFiles", "VertScrollBoxFavorites", "ScrollExamples"}) {
                    auto *box = w->findChild<QScrollArea *>(QLatin1String(name));
                    ASSERT_TRUE(box) << name;
                    if (!box->isVisibleTo(w.get())) continue;
                    EXPECT_TRUE(inPage(box)) << name;
                    for (TFrameFileItem *frame : box->findChildren<TFrameFileItem *>()) {
                        if (!frame->isVisibleTo(w.get())) continue;
                        EXPECT_LE(frame->mapTo(box->viewport(), QPoint(frame->width(), 0)).x(),
                                  box->viewport()->width())
                                << name;
                        EXPECT_EQ(frame->toolTip(), frame->FileName());
                        QWidget *button = frame->SpeedButtonFrameAction;
                        if (button->isVisibleTo(frame))
                            EXPECT_TRUE(frame->rect().contains(QRect(button->mapTo(frame, QPoint()), button->size())))
                                    << name;
                    }
                }
                expectNothingCut(w.get(), where);
            }
        }
    }
    w->VerbalixDispatcher1->SetActiveLanguage(1);
}

// The dialogs open at their design sizes (96 PPI) and grow only where a language needs
// more room than that.
TEST(FormSizes, DialogsOpenAtTheirDesignSizes)
{
    RegisterVeltoraEngineClasses();
    const struct
    {
        const char *Form;
        int Width, Height; // 0: the height the form's contents take
    } rows[] = {{"TFormOurMessageDlg", 488, 136},         {"TfrmVeltoraEditParaStyle", 581, 321},
                {"TFMXColorSelection", 315, 0},           {"TBrushDesigner", 460, 0},
                {"TfrmVeltoraProjectSettings", 508, 292}, {"TfrmVeltoraAnimationSettings", 392, 468},
                {"TfrmVeltoraEditPointerPos", 272, 440}};
    for (const auto &r : rows) {
        const TStudioFormEntry &entry = entryOf(r.Form);
        for (int language = 1; language <= 4; ++language) {
            SCOPED_TRACE(std::string(r.Form) + " " + LanguageNames[language]);
            TqvCustomLang *lang = nullptr;
            std::unique_ptr<QWidget> form = entry.Create(lang);
            lang->SetActLang(language);
            auto *box = qobject_cast<TFormOurMessageDlg *>(form.get());
            if (box) {
                box->SetMsgType(TMsgDlgType::mtConfirmation);
                box->SetTextMessage(QStringLiteral("Save changes to the project?"));
                box->SetButtons({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
            }
            layOut(form.get());
            const QSize design(r.Width, r.Height > 0 ? r.Height : form->height());
            if (language == 1)
                EXPECT_EQ(form->size(), design);
            else
                EXPECT_EQ(form->size(), design.expandedTo(form->minimumSize()));
            if (box) {
                // Buttons of one size side by side, the row centred under the message.
                QRect row;
                for (QPushButton *b : box->Buttons()) {
                    EXPECT_EQ(b->size(), QSize(93, 25)) << b->text().toStdString();
                    row |= QRect(b->mapTo(box, QPoint(0, 0)), b->size());
                }
                EXPECT_EQ(row.width(), 3 * 93 + 2 * 6);
                EXPECT_LE(qAbs(row.center().x() - box->width() / 2), 1);
                EXPECT_LE(box->height() - row.bottom() - 1, 34 - 25);
            }
            form->hide();
        }
    }
}

// The brush designer keeps its design width whichever kinds it shows; its height is what
// they take.
TEST(FormSizes, BrushDesignerKeepsItsWidthForEveryChoiceOfKinds)
{
    const TBrushKinds choices[] = {{TBrushKind::Solid},
                                   {TBrushKind::Solid, TBrushKind::Gradient},
                                   {TBrushKind::None, TBrushKind::Solid, TBrushKind::Gradient, TBrushKind::Bitmap}};
    for (const TBrushKinds &kinds : choices) {
        TBrush brush;
        QSize shown;
        const TStudioDialogRunner previous = SetStudioDialogRunner([&](QDialog *D) {
            D->show();
            QCoreApplication::processEvents();
            shown = D->size();
            return int(TfrmVLDialogTemplate::mrCancel);
        });
        ShowBrushDialog(&brush, kinds, QStringLiteral("Fill"), false);
        SetStudioDialogRunner(previous);
        EXPECT_EQ(shown.width(), 460);
        EXPECT_GT(shown.height(), 100);
    }
}

namespace {
// The client room of a 1366 x 768 laptop's work area (a 40-pixel panel) under a window
// manager's title bar and borders.
const QSize LaptopRoom(1346, 708);

// The least size Form needs once laid out at it (rows that wrap take more lines when
// narrower): what its layout asks, and what the window manager is told.
QSize leastSize(QWidget *Form)
{
    QSize least;
    for (int pass = 0; pass < 5; ++pass) {
        const QSize now = Form->minimumSize().expandedTo(Form->minimumSizeHint());
        if (now == least) break;
        least = now;
        Form->resize(least);
        QTest::qWait(20);
    }
    return least;
}

void expectFitsLaptop(QWidget *Form, const QString &Where)
{
    layOut(Form);
    const QSize opened = Form->size(), least = leastSize(Form);
    EXPECT_EQ(opened.boundedTo(LaptopRoom), opened) << Where.toStdString() << " opens too large";
    EXPECT_EQ(least.boundedTo(LaptopRoom), least) << Where.toStdString() << " cannot be made small enough";
}
} // namespace

// Every form, in each language, opens within a 1366 x 768 laptop's screen and can be
// made as small as that screen needs; the main window on each of its pages.
TEST(FormSizes, EveryFormFitsALaptopScreenInEveryLanguage)
{
    RegisterVeltoraEngineClasses();
    StudioFormWalk::ForEachFormInEachLanguage([](QWidget *Form, int, const QString &Where) {
        expectFitsLaptop(Form, Where);
        Form->hide();
    });
    auto w = std::make_unique<TfrmVeltoraStudioMain>();
    w->FormCreate();
    w->LoadProject(TestSupport::SourceDir() + QStringLiteral("/../resources/Examples/TooltipKinds_EN.vlproj"));
    w->SelectProjectListItem(0);
    for (int language = 1; language <= 4; ++language) {
        w->VerbalixDispatcher1->SetActiveLanguage(language);
        for (const auto &[page, name] : MainWindowPages) {
            w->SwitchToTab(page, true);
            expectFitsLaptop(w.get(), QStringLiteral("main window, %1 page, %2")
                                              .arg(QLatin1String(name), QLatin1String(LanguageNames[language])));
        }
    }
    w->VerbalixDispatcher1->SetActiveLanguage(1);
    w->SetProjectChanged(false);
}
