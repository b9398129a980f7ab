// Message and input dialogs in the active language, answered from a timer as a user
// would answer them.
#include "TestForms.h"
#include "qvVerbalixDispatcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

namespace {
// Calls Answer with the next modal dialog once it is on screen.
void whenShown(const std::function<void(QDialog *)> &answer)
{
    // The dialog opens inside a modal loop that begins only after this call returns, so a timer
    // polls every 5 ms; the timer has no parent and disposes of itself once it has answered, so
    // each call answers exactly one dialog.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // Ticks that find no modal dialog, or one not yet visible, are skipped and the timer keeps
        // running.
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        // deleteLater, because the timer is still inside its own timeout slot here.
        timer->deleteLater();
        answer(dialog);
    });
    timer->start();
}

void pressEscape(QWidget *w)
{
    // Only a key press is sent, synchronously and straight to the given widget, with no release.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

QStringList buttonTexts(QDialog *dialog)
{
    QStringList texts;
    // Each entry is 'objectName=text', sorted so that comparisons do not depend on the order the
    // dialog lays its buttons out.
    for (QPushButton *b : dialog->findChildren<QPushButton *>()) texts << b->objectName() + "=" + b->text();
    texts.sort();
    return texts;
}

// The main window's component with German dialog captions, German active.
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setLanguages(form.Lang, "English,German");
        form.Lang->DlgsCaptions()->Clear();
        // Each row gives a dialog caption, its English text and its German text; OK and Abort have
        // empty German texts and Close has no row at all, so the tests can see which text is used
        // then.
        form.Lang->DlgsCaptions()->AddStrings({bars("Confirm|Confirm|Bestätigen"), bars("Yes|&Yes|&Ja"),
                                               bars("No|&No|&Nein"), bars("OK|OK|"), bars("Cancel|Cancel|Abbrechen"),
                                               bars("Abort|&Abort|")});
        // Language 2 is German, the second name passed to setLanguages.
        form.Lang->SetActLang(2);
    }
    // Built afresh for each test; its Lang component is the one whose dialogs are shown.
    TfrmTestMain form;
};

using B = TMsgDlgBtn;
} // namespace

TEST_F(DialogTest, ButtonsAreTranslatedAndAnswerTheSystemsResults)
{
    QString title;
    QStringList texts;
    // The title and buttons are read before the click, because the dialog closes and is gone once
    // it is answered.
    whenShown([&](QDialog *d) {
        title = d->windowTitle();
        texts = buttonTexts(d);
        d->findChild<QPushButton *>("No")->click();
    });
    EXPECT_EQ(form.Lang->MessageDlg("Save changes?", TMsgDlgType::mtConfirmation, {B::mbYes, B::mbNo, B::mbCancel}, 0),
              mrNo);
    EXPECT_EQ(title, QStringLiteral("Bestätigen"));
    // German where there is German, English where the German text is empty or missing.
    EXPECT_EQ(texts, (QStringList{"Cancel=Abbrechen", "No=&Nein", "Yes=&Ja"}));

    // The comma operator runs the capture first and then the click.
    whenShown([&](QDialog *d) { texts = buttonTexts(d), d->findChild<QPushButton *>("OK")->click(); });
    EXPECT_EQ(form.Lang->MessageDlg("x", TMsgDlgType::mtWarning, {B::mbOK, B::mbAbort, B::mbClose}, 0), mrOk);
    // Abort has an empty German text and Close has no caption row, so both fall back to English.
    EXPECT_EQ(texts, (QStringList{"Abort=&Abort", "Close=Close", "OK=OK"}));

    // Each case lists the buttons to show, how the dialog is answered and the numeric modal result
    // MessageDlg must return.
    struct Case
    {
        const char *name;
        TMsgDlgButtons buttons;
        std::function<void(QDialog *)> answer;
        TModalResult expected;
    } cases[] = {
            {"Yes", {B::mbYes, B::mbNo}, [](QDialog *d) { d->findChild<QPushButton *>("Yes")->click(); }, 6},
            {"Cancel", {B::mbOK, B::mbCancel}, [](QDialog *d) { d->findChild<QPushButton *>("Cancel")->click(); }, 2},
            {"Abort",
             {B::mbAbort, B::mbRetry, B::mbIgnore},
             [](QDialog *d) { d->findChild<QPushButton *>("Abort")->click(); },
             3},
            {"Retry",
             {B::mbAbort, B::mbRetry, B::mbIgnore},
             [](QDialog *d) { d->findChild<QPushButton *>("Retry")->click(); },
             4},
            {"Ignore",
             {B::mbAbort, B::mbRetry, B::mbIgnore},
             [](QDialog *d) { d->findChild<QPushButton *>("Ignore")->click(); },
             5},
            {"Close", {B::mbClose}, [](QDialog *d) { d->findChild<QPushButton *>("Close")->click(); }, 8},
            {"Help", {B::mbOK, B::mbHelp}, [](QDialog *d) { d->findChild<QPushButton *>("Help")->click(); }, 9},
            {"All",
             {B::mbAll, B::mbNoToAll, B::mbYesToAll},
             [](QDialog *d) { d->findChild<QPushButton *>("All")->click(); },
             12},
            {"No to All",
             {B::mbAll, B::mbNoToAll, B::mbYesToAll},
             [](QDialog *d) { d->findChild<QPushButton *>("No_To_All")->click(); },
             13},
            {"Yes to All",
             {B::mbAll, B::mbNoToAll, B::mbYesToAll},
             [](QDialog *d) { d->findChild<QPushButton *>("Yes_To_All")->click(); },
             14},
            // Escape answers Cancel, else No, else OK; a dialog closed without a button answers Cancel.
            {"Escape to Cancel", {B::mbYes, B::mbNo, B::mbCancel}, pressEscape, 2},
            {"Escape to No", {B::mbYes, B::mbNo}, pressEscape, 7},
            {"Escape to OK", {B::mbOK, B::mbHelp}, pressEscape, 1},
            {"closed", {B::mbAbort, B::mbRetry, B::mbIgnore}, [](QDialog *d) { d->reject(); }, 2},
    };
    // The answer is registered before MessageDlg blocks; its timer then finds this dialog once the
    // modal loop runs.
    for (const Case &c : cases) {
        whenShown(c.answer);
        EXPECT_EQ(form.Lang->MessageDlg("Question", TMsgDlgType::mtCustom, c.buttons, 0), c.expected) << c.name;
    }
}

TEST_F(DialogTest, ShowMessageHasOnlyAnOKButton)
{
    QStringList texts;
    QString title, message;
    whenShown([&](QDialog *d) {
        texts = buttonTexts(d);
        title = d->windowTitle();
        message = static_cast<QMessageBox *>(d)->text();
        d->findChild<QPushButton *>("OK")->click();
    });
    // The '%d' is filled from the string argument "3", and the markup in the format string comes
    // back in the text unchanged.
    form.Lang->ShowMessageFmt("%d files <b>saved</b>", {"3"});
    EXPECT_EQ(texts, QStringList{"OK=OK"});
    // The title is the application's display name, not one of the translated captions.
    EXPECT_EQ(title, QGuiApplication::applicationDisplayName());
    EXPECT_EQ(message, "3 files <b>saved</b>");
}

TEST_F(DialogTest, InputQueryInTheActiveLanguage)
{
    QString title;
    QStringList texts;
    whenShown([&](QDialog *d) {
        title = d->windowTitle();
        texts = buttonTexts(d);
        // The line edit named 'Edit' gets new text before OK, so the value passed in must be
        // replaced by it.
        d->findChild<QLineEdit *>("Edit")->setText("https://example.org");
        d->findChild<QPushButton *>("OK")->click();
    });
    // The value is passed both ways: its text goes in as the starting text, and OK writes the
    // edited text back into it.
    QString value = "http://";
    EXPECT_TRUE(form.Lang->InputQuery("Link", "Address:", value));
    EXPECT_EQ(value, "https://example.org");
    EXPECT_EQ(title, "Link");
    EXPECT_EQ(texts, (QStringList{"Cancel=Abbrechen", "OK=OK"}));

    whenShown([](QDialog *d) {
        d->findChild<QLineEdit *>("Edit")->setText("typed");
        d->findChild<QPushButton *>("Cancel")->click();
    });
    // Cancel returns false and leaves the value as it was, even though text was typed.
    EXPECT_FALSE(form.Lang->InputQuery("Link", "Address:", value));
    EXPECT_EQ(value, "https://example.org");

    bool hidden = false;
    whenShown([&](QDialog *d) {
        hidden = d->findChild<QLineEdit *>("Edit")->echoMode() == QLineEdit::Password;
        pressEscape(d);
    });
    // A password character of '*' puts the edit into password echo mode; Escape cancels, so
    // InputBox returns the default text.
    EXPECT_EQ(form.Lang->InputBox("Password", "Password:", "default", '*'), "default");
    EXPECT_TRUE(hidden);
}

namespace {
// A window's picture under a plain title bar holding its caption.
QImage framed(const QString &Title, const QImage &Content)
{
    // The bar is 28 pixels high and every other side gets a 1-pixel border: a 300×200 grab becomes
    // 302×229, with the content drawn at (1, 28).
    const int bar = 28;
    QImage out(Content.width() + 2, Content.height() + bar + 1, QImage::Format_RGB32);
    out.fill(QColor(0x5a, 0x63, 0x70));
    QPainter painter(&out);
    painter.drawImage(1, bar, Content);
    painter.setPen(Qt::white);
    // The caption is inset 10 pixels on each side and centred in the bar's height.
    painter.drawText(QRect(10, 0, out.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft, Title);
    return out;
}
} // namespace

// Writes docs/studio.md's picture of a dialog form and a message box switched to German when
// VELTORA_SCREENSHOTS_DIR names a folder.
TEST_F(DialogTest, PictureOfAFormAndAMessageBoxInGerman)
{
    const QString dir = qEnvironmentVariable("VELTORA_SCREENSHOTS_DIR");
    // Only runs when the environment names an output folder; otherwise the test is skipped.
    if (dir.isEmpty()) GTEST_SKIP() << "VELTORA_SCREENSHOTS_DIR is not set";
    TfrmVeltoraInsertURL insert;
    setLanguages(insert.Lang, "English,German");
    insert.Lang->Captions()->Add(bars(QStringLiteral("TfrmVeltoraInsertURL|Insert link|Link einfügen")));
    insert.Lang->OtherStrings()->AddStrings({bars("Label1.Text|Address:|Adresse:"),
                                             bars("Label2.Text|Opens in the browser.|Öffnet im Browser."),
                                             bars("edURL.TextPrompt|www.example.org|www.beispiel.de"),
                                             bars("buttonOK.Text|OK|OK"), bars("buttonCancel.Text|Cancel|Abbrechen")});
    insert.Lang->MultiLines()->Add(bars("pbProtocol.Items|https://,mailto:|https://,mailto:"));
    // German is made active before the form is grabbed, so the picture shows the German texts.
    insert.Lang->SetActLang(2);
    insert.pbProtocol->setCurrentIndex(0);
    insert.resize(320, 220);
    insert.show();
    const QImage formPicture = framed(insert.windowTitle(), insert.grab().toImage());

    QImage boxPicture;
    whenShown([&](QDialog *d) {
        boxPicture = framed(d->windowTitle(), d->grab().toImage());
        // Clicking No closes the box, letting MessageDlg return and the test go on.
        d->findChild<QPushButton *>("No")->click();
    });
    form.Lang->MessageDlg(QStringLiteral("Änderungen am Projekt speichern?"), TMsgDlgType::mtConfirmation,
                          {B::mbYes, B::mbNo, B::mbCancel}, 0);

    // 20-pixel margins around and between the two pictures: a 322-wide form and a 400-wide box
    // give a 782-wide image, and the height is the taller one plus 40.
    QImage picture(formPicture.width() + boxPicture.width() + 60, qMax(formPicture.height(), boxPicture.height()) + 40,
                   QImage::Format_RGB32);
    picture.fill(QColor(0xd8, 0xdc, 0xe2));
    QPainter painter(&picture);
    painter.drawImage(20, 20, formPicture);
    painter.drawImage(formPicture.width() + 40, 20, boxPicture);
    painter.end();
    EXPECT_TRUE(picture.save(dir + "/translated-form-and-dialog.png"));
}

// Writes docs/studio.md's picture of a shopping list refused as a translation file, and the
// forms switching to German afterwards, when VELTORA_SCREENSHOTS_DIR names a folder.
TEST_F(DialogTest, PictureOfARefusedFileAndTheFormsInGerman)
{
    const QString dir = qEnvironmentVariable("VELTORA_SCREENSHOTS_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "VELTORA_SCREENSHOTS_DIR is not set";
    // Named as a user picks it, without the folder.
    const QString folder = QDir::currentPath();
    QDir::setCurrent(TestSupport::NewTempDir());
    const auto back = qScopeGuard([&] { QDir::setCurrent(folder); });
    const QString list = "shopping-list.txt";
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Milk\nBread\nApples\n");
    }
    TVerbalixDispatcher dispatcher;
    // The dispatcher is given the same language names as the main form, so language 2 means German
    // to it as well.
    dispatcher.SetLangNames(form.Lang->LangNames());
    TfrmVeltoraInsertURL insert;
    setLanguages(insert.Lang, "English,German");
    insert.Lang->Captions()->Add(bars(QStringLiteral("TfrmVeltoraInsertURL|Insert link|Link einfügen")));
    insert.Lang->OtherStrings()->AddStrings({bars("Label1.Text|Address:|Adresse:"),
                                             bars("Label2.Text|Opens in the browser.|Öffnet im Browser."),
                                             bars("buttonOK.Text|OK|OK"), bars("buttonCancel.Text|Cancel|Abbrechen")});
    // After this link, the dispatcher's language switch at SetActiveLanguage(2) reaches this
    // form's Label1.
    loadLinked(insert.Lang, &dispatcher);
    insert.resize(320, 200);
    insert.show();

    // Loading a plain text list as a translation file fails; errorOf returns the failure's
    // message, which the error box then shows.
    const QString error = errorOf([&] { dispatcher.LoadAllFromFile(list); });
    QImage boxPicture;
    whenShown([&](QDialog *d) {
        boxPicture = framed(d->windowTitle(), d->grab().toImage());
        // The box shows only OK, so the first button found is that one.
        d->findChildren<QPushButton *>().first()->click();
    });
    form.Lang->MessageDlg(error, TMsgDlgType::mtError, {B::mbOK}, 0);
    dispatcher.SetActiveLanguage(2);
    // Pending events are run before the form is grabbed.
    QCoreApplication::processEvents();
    const QImage formPicture = framed(insert.windowTitle(), insert.grab().toImage());

    QImage picture(formPicture.width() + boxPicture.width() + 60, qMax(formPicture.height(), boxPicture.height()) + 40,
                   QImage::Format_RGB32);
    picture.fill(QColor(0xd8, 0xdc, 0xe2));
    QPainter painter(&picture);
    // Here the box is drawn on the left and the form to its right, the reverse of the picture
    // above.
    painter.drawImage(20, 20, boxPicture);
    painter.drawImage(boxPicture.width() + 40, 20, formPicture);
    painter.end();
    // The refused file did not stop the switch: the linked form still shows its German label.
    EXPECT_EQ(insert.Label1->text(), "Adresse:");
    EXPECT_TRUE(picture.save(dir + "/refused-translation-file.png"));
}
