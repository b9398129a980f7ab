// Stored translation data ("TranslationData"): the exact bytes a form keeps, reading
// them back, merging a derived form's data into its ancestor's, and older data.
#include "TestForms.h"
#include "text/qvTextCodec.h"

#include <gtest/gtest.h>

namespace {
// The nine list headers in the order the tests expect WriteOurStrProps to write them; the
// byte-exact test compares text built from this list, so reordering it breaks that test.
const QStringList LinkedHeaders = {"stCaptions", "stHints",        "stDisplayLabels", "stFonts",   "stMultiLines",
                                   "stStrings",  "stOtherStrings", "stCollections",   "stCharSets"};

// The stored text: each header with "_Unicode" (or bare for legacy data), then its lines.
QString dataText(const QStringList &headers, const QHash<QString, QStringList> &sections, bool unicode = true)
{
    QString text;
    for (const QString &h : headers) {
        text += h + (unicode ? "_Unicode" : "") + "\r\n";
        // sections.value gives an empty list for a header that has no entry, so that header is
        // written alone; for example {"stHints"} with no section yields just
        // "stHints_Unicode\r\n".
        for (const QString &l : sections.value(h)) text += l + "\r\n";
    }
    return text;
}

// Five fields each: the key, then one text per language that setFourLanguages sets.
const QString CancelLine = line({"buttonCancel.Text", "Cancel", "Abbrechen", QStringLiteral("Отмена"), "Cancelar"});
const QString OKLine = line({"buttonOK.Text", "OK", "OK", "OK", "Aceptar"});

// The expected stored value of the dialog template holding the two button lines: every other list
// is present only as its header.
QByteArray templateData()
{
    return qvEncodeUTF16LE(dataText(LinkedHeaders, {{"stOtherStrings", {CancelLine, OKLine}}}));
}

void setFourLanguages(TqvCustomLang *lang) { setLanguages(lang, "English,German,Russian,Spanish"); }
} // namespace

TEST(StoredData, DialogTemplateValueIsByteExact)
{
    TfrmVLDialogTemplate form;
    setFourLanguages(form.Lang);
    form.Lang->OtherStrings()->AddStrings({CancelLine, OKLine});
    const QByteArray bytes = form.Lang->WriteOurStrProps();
    // 546 bytes are 273 UTF-16 units. The nine headers with "_Unicode\r\n" take 187 of them (97
    // letters plus 9 × 10), as the empty dialog's 374 bytes show, which leaves 86 units for the
    // two lines and their line breaks.
    EXPECT_EQ(bytes.size(), 546);
    // Pins the leading bytes directly, so a change in qvEncodeUTF16LE that also changed
    // templateData would still be caught.
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x73\x00\x74\x00\x43\x00", 6)));
    EXPECT_EQ(bytes, templateData());

    // A fresh form reads the bytes back; lists whose headers carry no lines stay empty.
    TfrmVLDialogTemplate again;
    setFourLanguages(again.Lang);
    again.Lang->ReadOurStrProps(bytes);
    EXPECT_EQ(again.Lang->OtherStrings()->Lines(), (QStringList{CancelLine, OKLine}));
    EXPECT_EQ(again.Lang->Captions()->Count(), 0);
}

TEST(StoredData, EmptyComponentsWriteOnlyTheirHeaders)
{
    TfrmVLDialogTemplate dialog;
    // 374 bytes = 187 UTF-16 units, exactly the nine headers, each followed by "_Unicode\r\n".
    EXPECT_EQ(dialog.Lang->WriteOurStrProps().size(), 374);
    TfrmTestMain main;
    // Cleared first so that only headers remain for the main form, whose value comes out 86 bytes
    // longer than the dialog's.
    main.Lang->DlgsCaptions()->Clear();
    const QByteArray bytes = main.Lang->WriteOurStrProps();
    EXPECT_EQ(bytes.size(), 460);
    EXPECT_TRUE(qvDecodeUTF16LE(bytes).startsWith("stCaptions_Unicode\r\nstHints_Unicode\r\n"));
    EXPECT_TRUE(qvDecodeUTF16LE(bytes).endsWith("stCollections_Unicode\r\nstCharSets_Unicode\r\n"));
}

TEST(StoredData, DerivedDialogMergesIntoItsAncestorsData)
{
    TfrmVeltoraInsertURL form;
    setFourLanguages(form.Lang);
    const QString caption = line({"TfrmVeltoraInsertURL", "Insert URL", QStringLiteral("URL einfügen"),
                                  QStringLiteral("Вставить URL"), "Insertar URL"});
    const QString protocols = line({"pbProtocol.Items", "https://,http://,mailto:,ftp://,file://", "", "", ""});
    const QString label1 = line({"Label1.Text", "URL:", "", "", ""});
    const QString label2 = line({"Label2.Text", "Target", "", QStringLiteral("Цель"), ""});
    const QString own =
            dataText(LinkedHeaders,
                     {{"stCaptions", {line({"Label9", "x", "", "", ""}), caption}},
                      {"stMultiLines", {protocols}},
                      {"stStrings",
                       {line({"IDS_0", "Edit URL", "URL bearbeiten", QStringLiteral("Изменить URL"), "Editar URL"})}},
                      {"stOtherStrings",
                       {line({"buttonCancel.Text", "Cancel", "", "", ""}), line({"buttonok.text", "", "Okay", "", ""}),
                        label1, label2}}});

    // The ancestor's data is read first, then the derived form's own; with the inherited-owner
    // mark, the second read merges line by line instead of replacing.
    form.Lang->ReadOurStrProps(templateData());
    form.Lang->ReadOurStrProps(qvEncodeUTF16LE(own));

    // Merged by key without letter case: "buttonok.text" updates "buttonOK.Text" and keeps the
    // ancestor's key and English "OK", and only the non-empty German "Okay" overrides. The Cancel
    // line, whose translations are all empty, keeps the ancestor's texts, and the two labels
    // unknown to the ancestor are appended.
    EXPECT_EQ(form.Lang->OtherStrings()->Lines(),
              (QStringList{CancelLine, line({"buttonOK.Text", "OK", "Okay", "OK", "Aceptar"}), label1, label2}));
    // ASSERT, so that the indexed access below never runs on a shorter list.
    ASSERT_EQ(form.Lang->Captions()->Count(), 2);
    EXPECT_EQ(form.Lang->Captions()->Strings(0), caption);
    EXPECT_EQ(form.Lang->MultiLines()->Lines(), QStringList{protocols});
    EXPECT_EQ(form.Lang->Strings()->Count(), 1);

    // Without the inherited-owner mark the second value replaces the lists instead.
    TfrmVeltoraInsertURL plain;
    plain.Lang->SetIsInheritedOwner(false);
    plain.Lang->ReadOurStrProps(templateData());
    plain.Lang->ReadOurStrProps(qvEncodeUTF16LE(own));
    // Replaced: the list holds all four of its own lines and none of the ancestor's, with the
    // lowercase key and the empty fields kept verbatim.
    EXPECT_EQ(plain.Lang->OtherStrings()->Count(), 4);
    EXPECT_EQ(plain.Lang->OtherStrings()->Strings(1), line({"buttonok.text", "", "Okay", "", ""}));
}

TEST(StoredData, HeadersAndLines)
{
    TfrmVLDialogTemplate form;
    // Without the mark, each read replaces lists rather than merging into them.
    form.Lang->SetIsInheritedOwner(false);
    form.Lang->CharSets()->Add("kept");
    const QString multi = QString("Memo1.Lines") + D + "one" + QChar(0x19) + QChar(0x1A) + "two" + D;
    // Text before the first header is dropped, and header names match without letter case; the
    // empty line after the Label1 line is skipped rather than stored.
    const QString text = QString("before any header\r\n") + "STOTHERSTRINGS_unicode\r\n" + line({"Label1.Text", "a"}) +
                         "\r\n\r\n" + "stOtherString_Unicode\r\n" +                   // one letter missing: a line
                         "stDlgsCaptions_Unicode\r\n" + line({"OK", "OK"}) + "\r\n" + // no such list
                         "stMultiLines_Unicode\r\n" + multi + "\r\n" + "stCharSets_Unicode\r\n";
    form.Lang->ReadOurStrProps(qvEncodeUTF16LE(text));
    // The misspelled header is stored as an ordinary line, and the line under the stDlgsCaptions
    // header is dropped because this form has no such list.
    EXPECT_EQ(form.Lang->OtherStrings()->Lines(), (QStringList{line({"Label1.Text", "a"}), "stOtherString_Unicode"}));
    // The stored escapes 0x19 0x1A become "\r\n" when read.
    EXPECT_EQ(form.Lang->MultiLines()->Strings(0), QString("Memo1.Lines") + D + "one\r\ntwo" + D);
    EXPECT_EQ(form.Lang->CharSets()->Lines(), QStringList{"kept"}); // header on the last line
    EXPECT_EQ(form.Lang->GetPropListByType(TStringsType::stDlgsCaptions), nullptr);

    // A stored multi-line text writes back with its escapes.
    EXPECT_TRUE(qvDecodeUTF16LE(form.Lang->WriteOurStrProps())
                        .contains(QString("one") + QChar(0x19) + QChar(0x1A) + "two"));

    form.Lang->ReadOurStrProps(QByteArray());
    EXPECT_EQ(form.Lang->OtherStrings()->Count(), 2); // empty data changes nothing
    form.Lang->ReadOurStrProps("s");
    EXPECT_EQ(form.Lang->OtherStrings()->Count(), 2); // one byte: 8-bit text, no header
}

TEST(StoredData, LegacyEightBitDataIsConverted)
{
    TfrmTestMain form;
    setFourLanguages(form.Lang);
    // The literals are split after each \x01 so that a following hex-digit letter ("A", "a", "d")
    // is not swallowed into the hex escape.
    QByteArray legacy("stCaptions\r\nK\x01K\xE4se\x01\r\nstFonts\r\nF\x01"
                      "Arial\x01\r\nstOtherStrings\r\nL\x01"
                      "a");
    // Appended separately because a QByteArray built from a C string stops at the first NUL, so
    // the NUL cannot sit inside the literal.
    legacy.append('\0');
    legacy.append("b\x01"
                  "de\x01\r\nstCharSets\r\n");
    form.Lang->ReadOurStrProps(legacy);
    // The 0xE4 byte is taken as Latin-1, and the caption line is widened to all four languages
    // with empty texts.
    EXPECT_EQ(form.Lang->Captions()->Strings(0), line({"K", QString::fromLatin1("K\xE4se"), "", "", ""}));
    EXPECT_EQ(form.Lang->OtherStrings()->Strings(0), line({"L", "ab", "de", "", ""})); // NUL removed
    EXPECT_EQ(form.Lang->Fonts()->Strings(0), line({"F", "Arial"}));                   // as read

    // One "_Unicode" header makes the whole value 16-bit data: nothing is converted.
    TfrmTestMain unicode;
    setFourLanguages(unicode.Lang);
    unicode.Lang->ReadOurStrProps(qvEncodeUTF16LE("stCaptions\r\n" + line({"K", "x"}) + "\r\nstHints_Unicode\r\n"));
    // The bare stCaptions header still fills Captions, and its two-field line is not widened.
    EXPECT_EQ(unicode.Lang->Captions()->Strings(0), line({"K", "x"}));
}

TEST(StoredData, WrittenAgainstAnAncestorOnlyWhenDifferent)
{
    TfrmVLDialogTemplate ancestor, derived;
    for (TqvCustomLang *l : {static_cast<TqvCustomLang *>(ancestor.Lang), static_cast<TqvCustomLang *>(derived.Lang)})
        l->OtherStrings()->AddStrings({CancelLine, OKLine});
    // With no ancestor there is nothing to compare against, so the data is written.
    EXPECT_TRUE(derived.Lang->NeedWriteTranslation(nullptr));
    EXPECT_FALSE(derived.Lang->NeedWriteTranslation(ancestor.Lang));
    // Only the letter case differs, and that is enough to count as a change.
    derived.Lang->OtherStrings()->SetStrings(1, OKLine.toLower());
    EXPECT_TRUE(derived.Lang->NeedWriteTranslation(ancestor.Lang));
    // With inherited data in use, nothing is written even though the lists differ.
    derived.Lang->SetUseInheritedData(true);
    EXPECT_FALSE(derived.Lang->NeedWriteTranslation(ancestor.Lang));
}
