// The stored data of forms as the class library's component stream: the exact
// "TranslationData" value inside it, reading it back, the chain of an inherited form's
// data, and streams that are damaged or ask for more than translation data.
#include "TestForms.h"
#include "TestSupport.h"
#include "TranslationFuzzInput.h"
#include "qvFormTranslations.h"
#include "rtl/ComponentStream.h"
#include "text/qvTextCodec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {
// Each line is a key followed by one text per language that fillTemplate sets.
const QString CancelLine = line({"buttonCancel.Text", "Cancel", "Abbrechen", QStringLiteral("Отмена"), "Cancelar"});
const QString OKLine = line({"buttonOK.Text", "OK", "OK", "OK", "Aceptar"});

void fillTemplate(TqvCustomLang *lang)
{
    setLanguages(lang, "English,German,Russian,Spanish");
    lang->OtherStrings()->AddStrings({CancelLine, OKLine});
}

// ASSERT_TRUE in a void helper returns only from the helper. A failed open skips the write and
// fails the test, but the caller goes on.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The bytes of the "TranslationData" value: its length (little-endian) precedes them.
QByteArray translationValue(const QByteArray &stream)
{
    const qsizetype name = stream.indexOf("TranslationData");
    if (name < 0) return QByteArray();
    // "TranslationData" is 15 characters long, and one tag byte follows it. A name found at offset
    // n puts the four length bytes at n+16 to n+19 and the value from n+20.
    const qsizetype at = name + 15 + 1; // the name, then the binary tag
    // The bytes are read little-endian. For example, 22 02 00 00 gives 0x222 = 546. The top byte
    // is widened to quint32 before the 24-bit shift, so the shift is not done on a signed int.
    const quint32 size = quint8(stream[at]) | quint8(stream[at + 1]) << 8 | quint8(stream[at + 2]) << 16 |
                         quint32(quint8(stream[at + 3])) << 24;
    // QByteArray::mid stops at the end of the array, so a length larger than the rest yields only
    // what is there.
    return stream.mid(at + 4, size);
}
} // namespace

TEST(FormTranslations, TemplateStreamCarriesTheExactValueAndReadsBack)
{
    TfrmVLDialogTemplate form;
    fillTemplate(form.Lang);
    const QByteArray stream = qvWriteFormTranslationData(form.Lang);
    // The stream opens with the "TPF0" signature and names the component class. Its value must
    // equal WriteOurStrProps byte for byte, so the stream wraps that output unchanged.
    EXPECT_TRUE(stream.startsWith("TPF0"));
    EXPECT_TRUE(stream.contains("TVerbalixLinked"));
    const QByteArray value = translationValue(stream);
    EXPECT_EQ(value.size(), 546);
    EXPECT_TRUE(value.startsWith(QByteArray("\x73\x00\x74\x00\x43\x00", 6)));
    EXPECT_EQ(value, form.Lang->WriteOurStrProps());

    TfrmVLDialogTemplate again;
    // The flag is cleared first, so the true seen after reading must come from the stream.
    again.Lang->SetIsInheritedOwner(false);
    qvReadFormTranslationData(stream, again.Lang);
    EXPECT_EQ(again.Lang->OtherStrings()->Lines(), (QStringList{CancelLine, OKLine}));
    EXPECT_EQ(again.Lang->NumOfLanguages(), 4);
    EXPECT_EQ(again.Lang->LangNames()->CommaText(), "English,German,Russian,Spanish");
    EXPECT_TRUE(again.Lang->IsInheritedOwner());
    EXPECT_EQ(again.Lang->LangDelim(), 1);
}

// The four optional settings are absent at their defaults and appear once changed.
// ExcludedProperties works the other way: its default names are written, and an emptied list is
// not.
TEST(FormTranslations, SettingsAtTheirDefaultsAreNotStored)
{
    TfrmVLDialogTemplate form;
    const QStringList optional = {"SkipChars", "SmartExcludeProps", "DoNotTranslate", "ExtendedTranslations"};
    QByteArray stream = qvWriteFormTranslationData(form.Lang);
    for (const QString &name : optional) EXPECT_FALSE(stream.contains(name.toLatin1())) << name.toStdString();
    EXPECT_TRUE(stream.contains("ExcludedProperties")); // the default names are stored

    form.Lang->SetSkipChars(" .");
    form.Lang->SmartExcludeProps()->Add("buttonOK.Text");
    form.Lang->DoNotTranslate()->Add("buttonCancel");
    form.Lang->ExtendedTranslations()->Add()->SetIdentifier("buttonOK.Text");
    form.Lang->ExcludedProperties()->Clear();
    stream = qvWriteFormTranslationData(form.Lang);
    for (const QString &name : optional) EXPECT_TRUE(stream.contains(name.toLatin1())) << name.toStdString();
    EXPECT_FALSE(stream.contains("ExcludedProperties"));
}

TEST(FormTranslations, EmptyComponentsStoreOnlyHeaders)
{
    TfrmVLDialogTemplate dialog;
    EXPECT_EQ(translationValue(qvWriteFormTranslationData(dialog.Lang)).size(), 374);
    TfrmTestMain main;
    // The list is cleared so that it adds no lines, leaving this component's headers only.
    main.Lang->DlgsCaptions()->Clear();
    EXPECT_EQ(translationValue(qvWriteFormTranslationData(main.Lang)).size(), 460);
}

// The ancestor's data is saved under its class name. The descendant is written against that
// ancestor, and loading reads the ancestor's file before the form's own.
TEST(FormTranslations, InheritedFormLoadsItsAncestorsDataFirst)
{
    const QString folder = TestSupport::NewTempDir();
    TfrmVLDialogTemplate ancestor;
    fillTemplate(ancestor.Lang);
    writeFile(folder + "/TfrmVLDialogTemplate.dat", qvWriteFormTranslationData(ancestor.Lang));

    TfrmVeltoraInsertURL designed;
    fillTemplate(designed.Lang);
    // Only the German text of buttonOK is set here. After loading, the empty fields are filled
    // from the ancestor, giving "OK|Okay|OK|Aceptar".
    designed.Lang->OtherStrings()->SetStrings(1, line({"buttonOK.Text", "", "Okay", "", ""}));
    designed.Lang->OtherStrings()->Add(line({"Label1.Text", "URL:", "", "", ""}));
    designed.Lang->Captions()->Add(line({"TfrmVeltoraInsertURL", "Insert URL", "URL einfügen", "", ""}));
    writeFile(folder + "/TfrmVeltoraInsertURL.dat", qvWriteFormTranslationData(designed.Lang, ancestor.Lang));

    TfrmVeltoraInsertURL form;
    int applied = 0;
    form.Lang->OnChangeLanguage = [&](QObject *) { ++applied; };
    qvLoadFormTranslations(&form, form.Lang, folder);
    EXPECT_EQ(form.Lang->OtherStrings()->Lines(),
              (QStringList{CancelLine, line({"buttonOK.Text", "OK", "Okay", "OK", "Aceptar"}),
                           line({"Label1.Text", "URL:", "", "", ""})}));
    EXPECT_EQ(form.Lang->Captions()->Count(), 1);
    EXPECT_EQ(applied, 1); // Loaded ran once, after the last class's data

    // Data equal to the ancestor's is not stored again.
    EXPECT_FALSE(qvWriteFormTranslationData(ancestor.Lang, ancestor.Lang).contains("TranslationData"));
}

TEST(FormTranslations, OlderStreamsAreRepairedWhenLoaded)
{
    // No LangDelim (the stream default 9 left out), TAB-delimited lines, the legacy text
    // value and a forced update.
    const QString text = QStringLiteral("object Verbalix_frmTestMain: TVerbalix\n"
                                        "  NumOfLanguages = 2\n"
                                        "  LangNames.Strings = (\n"
                                        "    'English'\n"
                                        "    'German')\n"
                                        "  TextTranslationData = (\n"
                                        "    "
                                        "'stCaptions_Unicode'#13#10'Button1'#9'OK'#9'Ja'#9#13#10'stStrings_Unicode'#13#"
                                        "10'IDS_0'#9'Hi'#9'Hallo'#9)\n"
                                        "  qvForceLangUpdate = True\n"
                                        "end\n");
    TfrmTestMain form;
    (new QPushButton(&form))->setObjectName("Button1");
    int applied = 0;
    form.Lang->OnChangeLanguage = [&](QObject *) { ++applied; };
    form.Lang->DlgsCaptions()->Clear();
    qvReadFormTranslationData(ObjectTextToBinary(text), form.Lang);
    form.Lang->Loaded();
    // The TAB-delimited line comes back in the current delimiter, and its trailing empty field is
    // gone. The forced update triggers exactly one language change.
    EXPECT_EQ(form.Lang->Captions()->Strings(0), line({"Button1", "OK", "Ja"}));
    EXPECT_EQ(applied, 1);
    form.Lang->SetActLang(2);
    EXPECT_EQ(form.Lang->GetTextOrDefault("IDS_0"), "Hallo");
}

// Every refused stream throws EReadError and leaves no child translation component behind, with
// loading switched off again. The last call gives a binary stream cut off right after its
// signature.
TEST(FormTranslations, StreamsAskingForMoreAreRefused)
{
    struct Case
    {
        const char *name;
        QString text;
    } cases[] = {
            {"unknown property", "object Verbalix_frmTestMain: TVerbalix\n  Dangerous = 'x'\nend\n"},
            {"child component", "object Verbalix_frmTestMain: TVerbalix\n  object Inner: TVerbalix\n  end\nend\n"},
            {"wrong value type", "object Verbalix_frmTestMain: TVerbalix\n  NumOfLanguages = 'four'\nend\n"},
            {"text value not a list", "object Verbalix_frmTestMain: TVerbalix\n  TextTranslationData = 'x'\nend\n"},
    };
    for (const auto &c : cases) {
        TfrmTestMain form;
        EXPECT_THROW(qvReadFormTranslationData(ObjectTextToBinary(c.text), form.Lang), EReadError) << c.name;
        EXPECT_TRUE(form.Lang->findChildren<TqvCustomLang *>().isEmpty()) << c.name;
        EXPECT_FALSE(form.Lang->IsLoading()) << c.name;
    }
    TfrmTestMain form;
    EXPECT_THROW(qvReadFormTranslationData("TPF0\xF0", form.Lang), EReadError);
}

TEST(FormTranslations, RegressionCorpusLoadsOrIsRefused)
{
    const QDir dir(TestSupport::SourceDir() + "/localization/fixtures/translation_data");
    const QStringList files = dir.entryList({"*.bin"}, QDir::Files, QDir::Name);
    // The lower bound makes a missing or wrong fixture folder fail instead of passing with no
    // files.
    ASSERT_GE(files.size(), 15);
    const QStringList refused = {"cs_bad_delim.bin",   "cs_bad_language.bin",        "cs_child.bin",
                                 "cs_huge_length.bin", "cs_huge_language_count.bin", "cs_truncated.bin",
                                 "cs_unknown_prop.bin"};
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString message;
        bool failed = false;
        // Any library Exception counts as a refusal, not only EReadError, and a refusal must carry
        // a message.
        try {
            ReadTranslationFuzzInput(file.readAll());
        } catch (const Exception &e) {
            failed = true;
            message = e.Message();
        }
        EXPECT_EQ(failed, refused.contains(name)) << name.toStdString() << ": " << message.toStdString();
        if (failed) {
            EXPECT_FALSE(message.isEmpty()) << name.toStdString();
        }
    }
}
