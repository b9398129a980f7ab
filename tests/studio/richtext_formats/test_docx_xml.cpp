// The DOCX parts' pull reader against QXmlStreamReader, which the DOCX reader used
// before: the same elements, depths, attributes and texts from well-formed parts, and
// an error wherever the stream reader finds one.
#include "richtext/formats/DocxNames.h"
#include "richtext/formats/DocxXml.h"
#include "richtext/formats/RichTextFormatError.h"

#include <gtest/gtest.h>

#include <QStringEncoder>
#include <QXmlStreamReader>

namespace {

// The attribute local names that both readers compare; each one is reported in its w: form and in
// its r: form.
constexpr const char *Attributes[] = {"val", "id", "cx", "x"};

// Takes the attribute in the WordprocessingML namespace first and falls back to the one with no
// namespace only when the first is absent, which matches the pull reader's WordAttr.
QString wordAttrOf(const QXmlStreamAttributes &A, const char *Name)
{
    const QStringView v = A.value(QLatin1String(DocxNames::WordNs), QLatin1String(Name));
    return (v.isNull() ? A.value(QLatin1String(Name)) : v).toString();
}

// Turns one element's attributes into a string in the order of Attributes, so the two readers'
// events compare as strings. Empty values are left out, so an attribute set to an empty string
// reads like an absent one, as in the case with x="".
QString describeAttributes(const std::function<QString(const char *)> &Word,
                           const std::function<QString(const char *)> &Relationship)
{
    QString s;
    for (const char *name : Attributes) {
        const QString word = Word(name), rel = Relationship(name);
        if (!word.isEmpty()) s += QStringLiteral(" %1=%2").arg(QLatin1String(name), word);
        if (!rel.isEmpty()) s += QStringLiteral(" r:%1=%2").arg(QLatin1String(name), rel);
    }
    return s;
}

// Events as the DOCX reader sees them; the text of every "t" element is read whole.
// Rewinding, each element inside the root is first read to its end and gone back to,
// as a reader does that looks at an element's bytes before it reads it.
QStringList pullEvents(const QByteArray &Xml, bool Rewinding = false)
{
    QStringList events;
    DocxXml::TPullReader x(Xml);
    qsizetype rewound = -1; // the element read again
    while (x.Next()) {
        // TagStart only grows, so each element is rewound once. After Rewind the same start comes
        // back through Next, and rewound keeps it from being rewound again.
        if (Rewinding && x.Start() && x.Depth() > 1 && x.TagStart() > rewound) {
            // Declarations is taken before the skip and checked after it, so a rewind must also
            // restore the namespace bindings in force.
            const int declarations = x.Declarations();
            const DocxXml::TPullReader::TMark mark = x.Mark();
            x.Skip();
            x.Rewind(mark);
            EXPECT_TRUE(x.Next());
            rewound = x.TagStart();
            EXPECT_TRUE(x.Start());
            EXPECT_EQ(x.Declarations(), declarations);
        }
        if (x.End()) {
            events << QStringLiteral("end %1").arg(x.Depth());
            continue;
        }
        const QString attrs = describeAttributes([&](const char *N) { return x.WordAttr(N); },
                                                 [&](const char *N) { return x.Attr(DocxNames::RelationshipNs, N); });
        const int depth = x.Depth();
        // Text reads the whole t element past its end tag, so the end event is added here with the
        // depth that Depth gives after the read. This mirrors the stream side's --depth.
        if (x.Is("t")) {
            events << QStringLiteral("t %1%2 [%3]").arg(depth).arg(attrs, x.Text());
            events << QStringLiteral("end %1").arg(x.Depth());
        } else {
            events << QStringLiteral("start %1%2").arg(depth).arg(attrs);
        }
    }
    return events;
}

QStringList streamEvents(const QByteArray &Xml, bool *Failed)
{
    QStringList events;
    QXmlStreamReader r(Xml);
    int depth = 0;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        // A DTD stops the reading, and it is counted as a failure below, since the pull reader
        // refuses document types.
        if (token == QXmlStreamReader::DTD) break;
        // The depth drops before it is printed, so an end event carries its parent's depth: the
        // root's end is "end 0".
        if (token == QXmlStreamReader::EndElement) events << QStringLiteral("end %1").arg(--depth);
        if (token != QXmlStreamReader::StartElement) continue;
        ++depth;
        const QXmlStreamAttributes a = r.attributes();
        const QString attrs = describeAttributes(
                [&](const char *N) { return wordAttrOf(a, N); },
                [&](const char *N) {
                    return a.value(QLatin1String(DocxNames::RelationshipNs), QLatin1String(N)).toString();
                });
        if (r.name() == u"t") {
            // IncludeChildElements also gathers the text of nested elements, as in the case with
            // w:inner, and leaves the reader on the t element's end tag.
            const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements);
            events << QStringLiteral("t %1%2 [%3]").arg(depth).arg(attrs, text);
            events << QStringLiteral("end %1").arg(--depth);
        } else {
            events << QStringLiteral("start %1%2").arg(depth).arg(attrs);
        }
    }
    *Failed = r.hasError() || r.tokenType() == QXmlStreamReader::DTD;
    return events;
}

const QByteArray W = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                     "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

QByteArray doc(const QByteArray &Body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:d " + W + ">" + Body + "</w:d>";
}

TEST(DocxXml, ReadsWellFormedPartsAsTheStreamReaderDoes)
{
    // Each case is a corner the pull reader must match: empty elements, kept spaces, entity and
    // character references up to one outside the BMP, and attributes with and without a namespace.
    // Others cover whitespace and line ends in values and text, CDATA, and comments and
    // instructions inside text. The rest are non-ASCII text, single quotes, rebound and other
    // prefixes, a default namespace, a byte-order mark, and markup before and after the root.
    const QList<QByteArray> cases{
            doc("<w:p><w:r><w:t>plain</w:t></w:r></w:p>"),
            doc("<w:p/><w:p></w:p><w:b w:val=\"0\"/>"),
            doc("<w:t xml:space=\"preserve\">  two  spaces  </w:t>"),
            doc("<w:t>a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos; &#65;&#x42;&#x1F600;</w:t>"),
            doc("<w:x w:val=\"a &amp; &#x41; b\" val=\"plain\" r:id=\"rId7\"/>"),
            doc("<w:x val=\"only plain\"/><w:x w:val=\"word first\" val=\"second\"/>"),
            doc("<w:x w:val=\"tab\there\nline\r\ncr\rend\"/>"),
            doc("<w:t>line\r\nbreaks\rand\nmore</w:t>"),
            doc("<w:t><![CDATA[<kept> & as is\r\n]]> after</w:t>"),
            doc("<w:t>be<!-- a comment -->fore<?pi data?> <w:inner>inner</w:inner> tail</w:t>"),
            doc("<w:t>Grüße, Привет, 日本語, 😀</w:t>"),
            doc("<w:x w:val='single quoted' />"),
            // A prefix bound again inside: its attributes are no longer WordprocessingML's.
            doc("<w:o xmlns:w=\"urn:other\"><w:x w:val=\"other\"/></w:o><w:x w:val=\"word\"/>"),
            doc("<q:x xmlns:q=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" q:val=\"via q\"/>"),
            doc("<x xmlns=\"urn:default\" val=\"default namespace\"><y/></x>"),
            doc("<w:ext cx=\"914400\" x=\"\"/>"),
            "\xEF\xBB\xBF" + doc("<w:t>after a byte-order mark</w:t>"),
            "<!-- first --><?xml-stylesheet x?>\n<w:d " + W + "><w:t>no declaration</w:t></w:d>\n<!-- last -->\n",
    };
    for (const QByteArray &xml : cases) {
        bool failed = false;
        const QStringList expected = streamEvents(xml, &failed);
        ASSERT_FALSE(failed) << xml.constData();
        EXPECT_EQ(pullEvents(xml), expected) << xml.constData();
        // Rewinding at every element must not change a single event.
        EXPECT_EQ(pullEvents(xml, true), expected) << xml.constData();
    }
    // Another encoding is read as its declaration says.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray utf16Doc =
            utf16.encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><w:d %1><w:t>Grüße</w:t></w:d>")
                                 .arg(QString::fromLatin1(W)));
    bool failed = false;
    const QStringList expected = streamEvents(utf16Doc, &failed);
    ASSERT_FALSE(failed);
    EXPECT_EQ(pullEvents(utf16Doc), expected);
}

TEST(DocxXml, RefusesWhatTheStreamReaderRefuses)
{
    const QList<QByteArray> cases{
            doc("<w:p><w:r></w:p></w:r>"), // tags crossed
            doc("<w:p>").left(60),         // cut short
            doc("<w:p>"),                  // unclosed
            doc("<w:t>&nbsp;</w:t>"),      // an entity never declared
            doc("<w:t>&amp</w:t>"),        // a reference without its end
            doc("<w:t>&#0;</w:t>"),        // a character XML forbids
            doc("<w:t>&#xZZ;</w:t>"),
            doc("<w:x w:unread=\"&bogus;\"/>"),                                  //
            doc("<v:t>undeclared prefix</v:t>"),                                 //
            doc("<w:x v:val=\"undeclared\"/>"),                                  //
            doc("<w:x w:val=\"1\" w:val=\"2\"/>"),                               // the same attribute twice
            doc("<w:x w:val=1/>"),                                               // no quotes
            doc("<w:x w:val=\"a<b\"/>"),                                         //
            doc("<w:x w:val=\"1\"w:sz=\"2\"/>"),                                 // no blank between
            doc("<w:t>bad \x01 control</w:t>"),                                  //
            doc("<w:t>bad \xC3\x28 UTF-8</w:t>"),                                //
            doc("<w:t>overlong \xC0\xAF</w:t>"),                                 //
            doc("<w:t>surrogate \xED\xA0\x80</w:t>"),                            //
            doc("<w:t>not a character \xEF\xBF\xBF</w:t>"),                      //
            doc("<w:t>a comment <!-- never closed</w:t>"),                       //
            doc("<w:t><![CDATA[never closed</w:t>"),                             //
            doc("") + "<w:second " + W + "/>",                                   // two roots
            doc("") + "text after",                                              //
            "text before" + doc(""),                                             //
            "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY e \"x\">]><d>&e;</d>", // a document type
            doc("<?xml version=\"1.0\"?>"),                                      // a second declaration
            "<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><d/>",
            "",
            "   ",
    };
    for (const QByteArray &xml : cases) {
        bool failed = false;
        streamEvents(xml, &failed);
        // The stream reader's failure is asserted as well, so every case is an error both readers
        // find and not one that only the pull reader rejects.
        EXPECT_TRUE(failed) << "the stream reader takes " << xml.constData();
        EXPECT_THROW(pullEvents(xml), ERichTextFormatError) << xml.constData();
    }
}

TEST(DocxXml, NestingIsBounded)
{
    // The root counts as one level, so nested(N) holds N - 1 w:x elements inside w:d and reaches
    // exactly N levels.
    const auto nested = [](int Depth) {
        QByteArray xml = "<w:d " + W + ">";
        for (int i = 1; i < Depth; ++i) xml += "<w:x>";
        for (int i = 1; i < Depth; ++i) xml += "</w:x>";
        return xml + "</w:d>";
    };
    // Exactly the limit passes; one level more throws.
    EXPECT_NO_THROW(pullEvents(nested(RichTextFormatLimits::MaxNestingDepth)));
    EXPECT_THROW(pullEvents(nested(RichTextFormatLimits::MaxNestingDepth + 1)), ERichTextFormatError);
}

TEST(DocxXml, ReadsNumbersAsTextDoes)
{
    // Signs, spaces, leading zeros, an empty value, letters, a decimal, doubled signs, a character
    // reference, and values on both sides of qint64's largest value, 9223372036854775807.
    // WordInteger must agree with toLongLong on the text.
    for (const char *value : {"0", "42", "-17", "+5", " 12 ", "007", "", "x", "1.5", "12abc", "--1", "- 1",
                              "999999999999999999", "9999999999999999999", "99999999999999999999", "&#49;&#50;"}) {
        DocxXml::TPullReader x(doc(QByteArray("<w:x w:val=\"") + value + "\"/>"));
        // The first Next gives the root and the second gives the w:x element.
        ASSERT_TRUE(x.Next());
        ASSERT_TRUE(x.Next());
        bool ok = false;
        const qint64 expected = x.WordAttr("val").toLongLong(&ok);
        qint64 read = -1;
        EXPECT_EQ(x.WordInteger("val", &read), ok) << value;
        // The values are compared only when toLongLong succeeds; on failure WordInteger need only
        // report false.
        if (ok) {
            EXPECT_EQ(read, expected) << value;
        }
    }
}

} // namespace
