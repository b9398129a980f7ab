// Every file dialog of the studio, opened as its user opens it, in the four languages:
// its title and the descriptions of its file types are in the studio's language, while
// the patterns ("*.wav") stay as they are. Only the project dialogs followed the
// language; the others showed "Waveform Audio File", "All images", "Pictures", ... And
// a picture chosen that cannot be used is reported in the language too.
#include "TestSupport.h"

#include "../list_and_play/StudioTestSupport.h"
#include "app/_VeltoraSettings.h"
#include "controls/Brush.h"
#include "editors/_VeltoraAudioSettings.h"
#include "editors/_VeltoraBrushEditor.h"
#include "editors/_VeltoraMultiResBitmapEditor.h"
#include "inspector/InspectorEditors.h"
#include "pages/design/DesignPage.h"
#include "qvVerbalixDispatcher.h"
#include "richtext/_VeltoraRTFEditor.h"
#include "rtl/Graphics.h"
#include "rtl/TypInfo.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using Veltora::Studio::Command;

namespace {
// What a file dialog shows of a "Description (*.a)|*.a|..." request.
struct Shown
{
    // These are the title and the descriptions and patterns taken from the request.
    QString Title;
    QStringList Descriptions, Patterns;
};
// The filter is split on '|' into description/pattern pairs, and each description is cut at its
// last " (". "MP3 File (*.mp3)|*.mp3" gives "MP3 File" and "*.mp3"; an unpaired last part is
// dropped by the i + 1 bound.
Shown shownOf(const TFileDialogRequest &Request)
{
    Shown s{Request.Title, {}, {}};
    const QStringList parts = Request.Filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const int open = parts[i].lastIndexOf(QStringLiteral(" ("));
        s.Descriptions << (open < 0 ? parts[i] : parts[i].left(open));
        s.Patterns << parts[i + 1];
    }
    return s;
}

// Opens one dialog of the studio as its user does, with Main in the language wanted.
using Opener = std::function<void(TfrmVeltoraStudioMain &Main)>;

// The editor is built for a brush bitmap held here, and Written does nothing. The load command is
// queued at 0 ms so that it fires while the button's click is being handled, and the test finds
// its dialog request once this function returns.
void openBitmapRow(TfrmVeltoraStudioMain &Main)
{
    // The bitmap of a bitmap brush, one of the rows the inspector shows.
    TBrushBitmap holder;
    TInspectorEditorContext c;
    c.Owner = &holder;
    c.Prop = *GetPropInfo(&holder, "Bitmap");
    c.Written = [] {};
    std::unique_ptr<QWidget> panel(CreateInspectorEditor(TInspectorEditorKind::Bitmap, c, nullptr));
    QTimer::singleShot(0, &Main, [&Main] { Main.action(Command::BitmapEditorLoadFile)->trigger(); });
    panel->findChild<QToolButton *>(QStringLiteral("InspectorBitmapButton"))->click();
}

void openRichTextFile(bool Save)
{
    TfrmVLRTFEditor editor;
    (Save ? editor.acRTFEditorSaveToFile : editor.acRTFEditorLoadFile)->trigger();
}

// This is the exact English filter the audio dialog must request.
const QString AudioFilter = QStringLiteral(
        "Waveform Audio File (*.wav)|*.wav|Windows Media Audio File (*.wma)|*.wma|MP3 File (*.mp3)|*.mp3|"
        "MPEG-4 Audio Files (*.m4a)|*.m4a|Core Audio File (*.caf)|*.caf|"
        "All Supported Files (*.wav; *.wma; *.mp3; *.m4a; *.caf)|*.wav;*.wma;*.mp3;*.m4a;*.caf");
const QString RichTextFilter = QStringLiteral(
        "Rich Text Format Files (*.rtf)|*.rtf|Microsoft Word Files (*.docx)|*.docx|RichView Format Files (*.rvf)|*.rvf|"
        "HTML Files (*.htm; *.html)|*.htm;*.html|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");

// Patterns stay empty because the test compares patterns between languages, not against these
// values.
const Shown RichTextEnglish{"Select file name...",
                            {"Rich Text Format Files", "Microsoft Word Files", "RichView Format Files", "HTML Files",
                             "Text Files", "All Files"},
                            {}};
const Shown RichTextGerman{"Dateinamen wählen...",
                           {"Rich-Text-Format-Dateien", "Microsoft-Word-Dateien", "RichView-Format-Dateien",
                            "HTML-Dateien", "Textdateien", "Alle Dateien"},
                           {}};

struct DialogCase
{
    const char *Name;
    Opener Open;
    // The English and German title and descriptions of the translated file types; the
    // entries after them (image formats: "PNG") are names, the same in every language.
    Shown English, German;
    // The whole English filter where the dialog's own is given word for word.
    QString EnglishFilter;
};

const QList<DialogCase> &dialogCases()
{
    // The cases are built once. An empty EnglishFilter skips the word-for-word filter check.
    static const QList<DialogCase> cases = {
            {"project Open",
             [](TfrmVeltoraStudioMain &Main) { Trigger(Main, Command::FileOpen); },
             {"Select file name...", {"Veltora Studio Project Files", "All Files"}, {}},
             {"Dateinamen wählen...", {"Veltora-Studio-Projektdateien", "Alle Dateien"}, {}},
             {}},
            {"settings page: translation file",
             [](TfrmVeltoraStudioMain &Main) {
                 // The settings page is shown before its "BAddLang" button is clicked.
                 Main.SwitchToTab(TfrmVeltoraStudioMain::Page::Settings, true);
                 Main.findChild<QPushButton *>(QStringLiteral("BAddLang"))->click();
             },
             // Untitled: Qt's dialog shows its own "Open", in the language too.
             {"", {"Translation files"}, {}},
             {"", {"Übersetzungsdateien"}, {}},
             QStringLiteral("Translation files (*.qvb)|*.qvb")},
            {"design page: bitmap row",
             openBitmapRow,
             {"Load", {"Images", "All Files"}, {}},
             {"Laden", {"Bilder", "Alle Dateien"}, {}},
             {}},
            {"audio settings",
             [](TfrmVeltoraStudioMain &) {
                 TfrmVeltoraAudioSettings dialog;
                 dialog.buttonLoadAudio->click();
             },
             {"Select an audio file...",
              {"Waveform Audio File", "Windows Media Audio File", "MP3 File", "MPEG-4 Audio Files", "Core Audio File",
               "All Supported Files"},
              {}},
             {"Audiodatei auswählen...",
              {"Waveform-Audiodatei", "Windows-Media-Audiodatei", "MP3-Datei", "MPEG-4-Audiodateien",
               "Core-Audio-Datei", "Alle unterstützten Dateien"},
              {}},
             AudioFilter},
            {"multi-resolution bitmap",
             [](TfrmVeltoraStudioMain &) {
                 TfrmVeltoraEditMultiResBmp dialog;
                 dialog.ActionBitmapItemAdd->trigger();
             },
             {"Select an image file...", {"All images"}, {}},
             {"Bilddatei auswählen...", {"Alle Bilder"}, {}},
             {}},
            {"brush bitmap",
             [](TfrmVeltoraStudioMain &) {
                 TBrush brush(TBrushKind::Bitmap, 0xFF808080u);
                 TBrushDesigner designer;
                 designer.SetCurrentBrush(&brush);
                 designer.btnSelectBitmap->click();
             },
             {"Select an image file...", {"Images"}, {}},
             {"Bilddatei auswählen...", {"Bilder"}, {}},
             {}},
            {"rich text Load", [](TfrmVeltoraStudioMain &) { openRichTextFile(false); }, RichTextEnglish,
             RichTextGerman, RichTextFilter},
            {"rich text Save", [](TfrmVeltoraStudioMain &) { openRichTextFile(true); }, RichTextEnglish, RichTextGerman,
             RichTextFilter},
            {"rich text picture",
             [](TfrmVeltoraStudioMain &) {
                 TfrmVLRTFEditor editor;
                 editor.acInsertImage->trigger();
             },
             {"Select file name...", {"Pictures", "All Files"}, {}},
             {"Dateinamen wählen...", {"Bilder", "Alle Dateien"}, {}},
             {}},
    };
    return cases;
}

bool hasCyrillic(const QString &Text)
{
    return std::any_of(Text.cbegin(), Text.cend(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}
} // namespace

TEST(FileDialogTexts, TitlesAndFileTypesAreInTheStudiosLanguage)
{
    // The app storage folder is made to exist before the window is created.
    QDir().mkpath(GetAppStorageFolder());
    auto w = NewStudioWindow();
    for (const DialogCase &d : dialogCases()) {
        SCOPED_TRACE(d.Name);
        QList<Shown> shown; // by language
        QString englishFilter;
        // Language 1 gives the English texts and 2 the German ones; the texts of 3 are expected to
        // be Cyrillic.
        for (int language = 1; language <= 4; ++language) {
            w->VerbalixDispatcher1->SetActiveLanguage(language);
            // FileAnswer records the file dialogs requested while it lives, and each opening must
            // make exactly one request.
            FileAnswer none{QString()};
            d.Open(*w);
            ASSERT_EQ(none.Requests.size(), 1) << "language " << language;
            shown << shownOf(none.Requests[0]);
            if (language == 1) englishFilter = none.Requests[0].Filter;
        }
        // Only the first translated descriptions are checked against words. Any entries after them
        // must be equal in every language.
        const qsizetype translated = d.English.Descriptions.size();
        EXPECT_EQ(shown[0].Title, d.English.Title);
        EXPECT_EQ(shown[0].Descriptions.mid(0, translated), d.English.Descriptions);
        if (!d.EnglishFilter.isEmpty()) {
            EXPECT_EQ(englishFilter, d.EnglishFilter);
        }
        EXPECT_EQ(shown[1].Title, d.German.Title);
        EXPECT_EQ(shown[1].Descriptions.mid(0, translated), d.German.Descriptions);
        for (int language = 2; language <= 4; ++language) {
            SCOPED_TRACE(language);
            const Shown &s = shown[language - 1];
            // The patterns are the same in every language.
            EXPECT_EQ(s.Patterns, shown[0].Patterns);
            EXPECT_EQ(s.Descriptions.mid(translated), shown[0].Descriptions.mid(translated));
            QStringList texts = s.Descriptions.mid(0, translated);
            // An untitled dialog shows Qt's own title, so only a titled dialog's title is checked.
            if (!d.English.Title.isEmpty()) texts.prepend(s.Title);
            for (const QString &text : texts) {
                EXPECT_FALSE(text.isEmpty());
                // Each translated text must be non-empty and must differ from every English
                // description and from the English title.
                EXPECT_FALSE(shown[0].Descriptions.contains(text) || text == shown[0].Title) << text.toStdString();
                if (language == 3) {
                    EXPECT_TRUE(hasCyrillic(text)) << text.toStdString();
                }
            }
        }
    }
    // The language goes back to the first one, and the project's changed flag is cleared.
    w->VerbalixDispatcher1->SetActiveLanguage(1);
    w->SetProjectChanged(false);
}

TEST(FileDialogTexts, APictureThatCannotBeUsedIsReportedInTheLanguage)
{
    QDir().mkpath(GetAppStorageFolder());
    const QString dir = TestSupport::NewTempDir();
    // The file has a picture's extension but holds only text.
    const QString text = dir + QStringLiteral("/notes.png");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("not a picture") > 0);
    f.close();
    auto w = NewStudioWindow();
    w->VerbalixDispatcher1->SetActiveLanguage(2);
    // messagesFor answers the file dialog with File and each message box with mrOk, then returns
    // the texts of those message boxes.
    const auto messagesFor = [](const QString &File, const std::function<void()> &Open) {
        FileAnswer answer(File);
        MessageAnswers answers(mrOk);
        Open();
        return answers.Texts;
    };
    const auto bitmapRow = [&] { openBitmapRow(*w); };
    // A folder chosen in German is reported as not being a file.
    EXPECT_EQ(messagesFor(dir, bitmapRow), QStringList{"\"" + dir + "\" ist keine Datei."});
    // The reader's reason is Qt's, in German too.
    const QStringList unread = messagesFor(text, bitmapRow);
    ASSERT_EQ(unread.size(), 1);
    const QString prefix = "Die Datei \"" + text + "\" konnte nicht als Bild gelesen werden: ";
    EXPECT_TRUE(unread[0].startsWith(prefix)) << unread[0].toStdString();
    const auto readersReason = [&text] {
        QImageReader reader(text);
        reader.read();
        return reader.errorString();
    };
    // The reason after the prefix is exactly what QImageReader gives for this file while German is
    // active.
    EXPECT_EQ(unread[0].mid(prefix.size()), readersReason());
    TfrmVeltoraEditMultiResBmp editor;
    // The multi-resolution editor reports a folder in its own words: it cannot be used as a
    // picture because it is not a regular file.
    EXPECT_EQ(messagesFor(dir, [&] { editor.ActionBitmapItemAdd->trigger(); }),
              QStringList{"Die Datei \"" + dir + "\" kann nicht als Bild verwendet werden: keine gewöhnliche Datei"});
    w->VerbalixDispatcher1->SetActiveLanguage(1);
    // With the language back to 1, the reader's reason reads differently, which shows that the
    // reason taken above followed the studio's German.
    EXPECT_NE(unread[0].mid(prefix.size()), readersReason());
    w->SetProjectChanged(false);
}
