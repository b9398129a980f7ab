// The compact element tree must read and write what a DOM reads and writes.
#include "XmlTreePicture.h"
#include "common/_VeltoraXMLScanner.h"
#include "common/_VeltoraXMLTree.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QRandomGenerator>

namespace {
// Every element's text, depth first, as a DOM reports it.
QStringList domTexts(const QDomElement &e)
{
    // Pre-order walk, the element before its children. QDomElement::text joins the text of all
    // descendants, so a parent's entry includes its children's text.
    QStringList out{e.tagName() + '=' + e.text()};
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) out += domTexts(c);
    return out;
}

// The same walk over the tree's integer node ids, where NoNode ends a sibling chain, so the two
// lists compare entry by entry.
QStringList treeTexts(const TVeltoraXMLTree &t, int e)
{
    QStringList out{t.TagName(e) + '=' + t.Text(e)};
    for (int c = t.FirstChildElement(e); c != TVeltoraXMLTree::NoNode; c = t.NextSiblingElement(c))
        out += treeTexts(t, c);
    return out;
}
// Which parser took the document: Declined when the scanner refused it and Accepted when the
// scanner built the tree.
enum class TScanned
{
    Declined,
    Accepted
};
// Scans Xml; when the scanner takes it, the stream reader must take it too and build
// the same tree.
TScanned scanAndCompare(const QByteArray &Xml)
{
    TVeltoraXMLTree scanned;
    // A declined document returns before the stream reader runs, so declined input is compared
    // only by the callers that call Parse separately.
    if (!TVeltoraXMLScanner::Scan(Xml, scanned)) return TScanned::Declined;
    TVeltoraXMLTree reference;
    TVeltoraXMLTree::ParseError error;
    // EXPECT rather than ASSERT, so the tree comparison still runs and reports even when the
    // stream reader refused.
    EXPECT_TRUE(reference.ParseWithStreamReader(Xml, error))
            << "accepted, but the stream reader says " << error.Message.toStdString() << " at " << error.Line << ':'
            << error.Column << " in " << Xml.toStdString();
    EXPECT_EQ(XmlTreePicture(scanned), XmlTreePicture(reference)) << Xml.toStdString();
    return TScanned::Accepted;
}

void parseBoth(const char *xml, QDomDocument &doc, TVeltoraXMLTree &tree)
{
    // ASSERT inside a void helper returns only from the helper; callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    ASSERT_TRUE(doc.setContent(QByteArray(xml))) << xml;
    TVeltoraXMLTree::ParseError error;
    ASSERT_TRUE(tree.Parse(QByteArray(xml), error)) << xml;
}
} // namespace

TEST(XmlTree, ReadsTextAsADomDoes)
{
    // The cases cover whitespace-only text and CDATA, character references to CR and tab, and
    // comments and processing instructions splitting a text (the DOM reads "onetwothree"). They
    // also cover a non-breaking space, an entity from an internal DTD, a newline inside a start
    // tag and deeply mixed content.
    const char *cases[] = {
            "<r><a>plain</a><b>  </b><c><![CDATA[  ]]></c><d>&lt;x&gt; &amp; &#xd;&#x9;</d></r>",
            "<r><a>one<!-- note -->two<?pi data?>three</a><b>x<i>y</i>z</b><c>\xc2\xa0</c></r>",
            "<!DOCTYPE r [<!ENTITY e \"expanded\">]><r><a>&e;</a><b/><b>second</b></r>",
            "<r>\n  <a\n   k=\"v\">t</a>\n</r>",
            "<r><a><b><c>1</c>2</b></a>3<d/><e><f>4<g/></f></e><b>5</b></r>",
    };
    for (const char *xml : cases) {
        QDomDocument doc;
        TVeltoraXMLTree tree;
        ASSERT_NO_FATAL_FAILURE(parseBoth(xml, doc, tree));
        EXPECT_EQ(treeTexts(tree, tree.DocumentElement()), domTexts(doc.documentElement())) << xml;
        // The first of two same-named children is found, as with firstChildElement.
        const int b = tree.FirstChildElement(tree.DocumentElement(), u"b");
        EXPECT_EQ(tree.Text(b), doc.documentElement().firstChildElement("b").text()) << xml;
    }
}

TEST(XmlTree, ReportsMalformedXmlAsADomDoes)
{
    // Malformed cases: a mismatched end tag, an undeclared entity, empty input, a repeated
    // attribute and two roots. Message, line and column must all match QDomDocument exactly.
    for (const char *xml : {"<r><a></r>", "<r>&undeclared;</r>", "", "<r a=\"1\" a=\"2\"/>", "<r/><s/>"}) {
        QDomDocument doc;
        QString message;
        int line = 0, column = 0;
        ASSERT_FALSE(doc.setContent(QByteArray(xml), &message, &line, &column)) << xml;
        TVeltoraXMLTree tree;
        TVeltoraXMLTree::ParseError error;
        ASSERT_FALSE(tree.Parse(QByteArray(xml), error)) << xml;
        EXPECT_EQ(error.Message, message) << xml;
        EXPECT_EQ(error.Line, line) << xml;
        EXPECT_EQ(error.Column, column) << xml;
    }
}

namespace {
// Levels elements deep, the innermost holding "x"; Prefix comes first (a document type
// sends the document past the scanner to the stream reader).
QByteArray nested(int Levels, const QByteArray &Prefix = {}, bool EmptyInnermost = false)
{
    // Levels counts every element: Levels-1 wrappers plus the innermost b, so nested(3) is
    // <a><a><b>x</b></a></a>. Each wrapper adds "<a>" and "</a>", 7 bytes, which is what reserve
    // allows for.
    QByteArray out = Prefix;
    out.reserve(Prefix.size() + qsizetype(Levels) * 7);
    for (int i = 1; i < Levels; ++i) out += "<a>";
    out += EmptyInnermost ? "<b/>" : "<b>x</b>";
    for (int i = 1; i < Levels; ++i) out += "</a>";
    return out;
}
} // namespace

TEST(XmlTree, RefusesNestingBeyondMaxDepthOnEveryPath)
{
    // Covers both paths, the DOCTYPE prefix sending the document to the stream reader. It covers
    // exactly MaxDepth (read), one more (refused, even when the innermost element is empty) and
    // 200000 levels.
    const int max = TVeltoraXMLTree::MaxDepth;
    const QByteArray doctype = "<!DOCTYPE a>";
    struct Case
    {
        QByteArray Xml;
        bool Reads;
    } cases[] = {
            {nested(max), true},
            {nested(max, doctype), true},
            {nested(max + 1), false},
            {nested(max + 1, doctype), false},
            {nested(max + 1, {}, true), false},
            {nested(200000), false},
            {nested(200000, doctype), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Xml.left(40).toStdString() + " ... " + std::to_string(c.Xml.size()) + " bytes");
        TVeltoraXMLTree tree;
        TVeltoraXMLTree::ParseError error;
        EXPECT_EQ(tree.Parse(c.Xml, error), c.Reads);
        // TooDeep tells a refusal for depth apart from other parse errors, and it is set only on
        // refusal.
        EXPECT_EQ(error.TooDeep, !c.Reads);
        if (c.Reads) {
            EXPECT_EQ(tree.Text(tree.DocumentElement()), "x");
        } else {
            EXPECT_EQ(error.Message, QString("The elements nest deeper than %1 levels.").arg(max));
            EXPECT_EQ(error.Line, 1);
            // Everything sits on one line, and the element that is one too deep starts after at
            // least max 3-byte "<a>" tags, so its column passes max*3.
            EXPECT_GT(error.Column, max * 3);
            // No partial tree is left after the refusal.
            EXPECT_EQ(tree.DocumentElement(), TVeltoraXMLTree::NoNode);
        }
        // The scanner declines what the stream reader refuses, so both read one way.
        TVeltoraXMLTree scanned;
        // Checks one direction only: if the scanner reads a document, it must be one the parser
        // accepts.
        if (TVeltoraXMLScanner::Scan(c.Xml, scanned)) EXPECT_TRUE(c.Reads);
    }
}

TEST(XmlTree, WritesWhatADomWrites)
{
    // Texts and attribute values with everything either writer escapes.
    const QString texts[] = {"",      "plain", "a<b&c>d]]>e",         "quote\" tab\t cr\r lf\n",
                             "  \t ", "]]>",   "\xc3\xa4\xe2\x82\xac"};
    QDomDocument doc;
    // The DOM has no declaration of its own, so it is added as an "xml" processing instruction,
    // and its output starts with the same line the tree and writer emit.
    doc.appendChild(doc.createProcessingInstruction("xml", "version=\"1.0\" encoding=\"utf-8\""));
    QDomElement droot = doc.createElement("Root");
    doc.appendChild(droot);
    // The tree and the writer that keeps nothing take the same calls.
    TVeltoraXMLTree tree;
    TVeltoraXMLWriter writer("version=\"1.0\" encoding=\"utf-8\"");
    // Both objects are driven through the TVeltoraXMLOutput base pointer, so they receive the
    // identical call sequence.
    for (TVeltoraXMLOutput *out :
         {static_cast<TVeltoraXMLOutput *>(&tree), static_cast<TVeltoraXMLOutput *>(&writer)}) {
        const int troot = out->AppendElement(TVeltoraXMLOutput::Document, "Root");
        for (const QString &text : texts) {
            // Whitespace-only, non-empty texts are flagged; the DOM side puts these in a CDATA
            // section, so the flag must produce the same output.
            const bool blank = !text.isEmpty() && text.trimmed().isEmpty();
            const int t = out->AppendElement(troot, "Item");
            out->SetAttribute(t, "Value", text);
            // An empty text gets no SetText call, just as the DOM side adds no text node.
            if (!text.isEmpty()) out->SetText(t, text, blank);
            // Nested and empty elements.
            out->AppendElement(t, "Empty");
        }
        // AppendElement returns the new element's id, so Nested and its child Inner are built in
        // one expression.
        out->AppendElement(out->AppendElement(troot, "Nested"), "Inner");
    }
    for (const QString &text : texts) {
        const bool blank = !text.isEmpty() && text.trimmed().isEmpty();
        QDomElement d = doc.createElement("Item");
        d.setAttribute("Value", text);
        droot.appendChild(d);
        if (!text.isEmpty()) d.appendChild(blank ? doc.createCDATASection(text) : doc.createTextNode(text));
        d.appendChild(doc.createElement("Empty"));
    }
    droot.appendChild(doc.createElement("Nested")).appendChild(doc.createElement("Inner"));
    // The DOM indents by 2; ToString takes the declaration's contents and writes the whole <?xml
    // ...?> line.
    EXPECT_EQ(tree.ToString("version=\"1.0\" encoding=\"utf-8\""), doc.toString(2));
    EXPECT_EQ(writer.Finish(), doc.toString(2));
}

TEST(XmlTree, WritesMixedContentAsADomDoes)
{
    // Mixed content: text before, between and after child elements, at several depths.
    const char *cases[] = {
            "<r>x<b/>y<c><d/>z</c><e>t<f>u</f></e></r>",
            "<r><a><b><c/></b></a>tail</r>",
    };
    for (const char *xml : cases) {
        QDomDocument doc;
        TVeltoraXMLTree tree;
        ASSERT_NO_FATAL_FAILURE(parseBoth(xml, doc, tree));
        // This DOM has no declaration node, so the expected declaration line is prepended by hand.
        EXPECT_EQ(tree.ToString("version=\"1.0\""), "<?xml version=\"1.0\"?>\n" + doc.toString(2)) << xml;
    }
}

TEST(XmlTree, WriterRefusesContentOutOfOrder)
{
    TVeltoraXMLWriter writer("version=\"1.0\"");
    const int root = writer.AppendElement(TVeltoraXMLOutput::Document, "r");
    const int a = writer.AppendElement(root, "a");
    writer.AppendElement(a, "b");
    // a's start tag is written with its first child: it takes no attribute or text now.
    EXPECT_THROW(writer.SetAttribute(a, "k", "v"), std::logic_error);
    EXPECT_THROW(writer.SetText(a, "t"), std::logic_error);
    writer.AppendElement(root, "c"); // closes b and a
    // a was closed when its sibling c was opened, so nothing more can go into it.
    EXPECT_THROW(writer.AppendElement(a, "d"), std::logic_error);
    // The empty elements b and c come out as self-closing tags; indentation is two spaces per
    // level.
    EXPECT_EQ(writer.Finish(), "<?xml version=\"1.0\"?>\n<r>\n  <a>\n    <b/>\n  </a>\n  <c/>\n</r>\n");
}

TEST(XmlScanner, BuildsTheStreamReadersTree)
{
    // Each repeat is 10 bytes (ab, &amp;, the 2-byte é, a space), so 40000 of them give 400000
    // bytes for long text, CDATA and attribute values.
    const QByteArray longText = QByteArray("ab&amp;\xc3\xa9 ").repeated(40000);
    const struct
    {
        // Some cases show the line between the two parsers: CR in text goes to the stream reader,
        // while &#xd; stays with the scanner. Whitespace CDATA is scanned but empty CDATA is
        // declined, and whitespace before the declaration is malformed.
        QByteArray Xml;
        TScanned Expected;
    } cases[] = {
            // What project files hold.
            {"<r/>", TScanned::Accepted},
            {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r a=\"1\" b='2'>t</r>\n", TScanned::Accepted},
            {"<?xml version='1.0' encoding='UTF-8' ?><r/>", TScanned::Accepted},
            {"\xef\xbb\xbf<?xml version=\"1.0\"?><r/>", TScanned::Accepted},
            {"<r>\n  <a>x</a>\n  <b/>\n\t<c></c>\n</r>", TScanned::Accepted},
            {"<r><a>a &lt; b &amp;&amp; c &gt; d &quot;q&quot; &apos;s&apos;</a></r>", TScanned::Accepted},
            {"<r><a>&#x41;&#66;&#x1F600;&#xd;&#x9;&#xA;</a></r>", TScanned::Accepted},
            {"<r><a>&#32;&#x20;</a><b> &#xa0; </b><c>\xc2\xa0</c><d>&#xd;</d></r>", TScanned::Accepted},
            {"<r><a>one<!-- note -->two</a><b><!----></b></r>", TScanned::Accepted},
            {"<!-- before --><r/><!-- after -->\n", TScanned::Accepted},
            {"<r><a><![CDATA[  ]]></a><b>x<![CDATA[<y>&]]]]>z</b><c>\n  <![CDATA[ \n ]]>\n</c></r>",
             TScanned::Accepted},
            {"<r a=\"x&#xa;y&#x9;z&#xd;\" b=\"&lt;&quot;'\" c='\"&apos;'/>", TScanned::Accepted},
            {"<r>\xc3\xa9 \xc3\xbc \xe2\x82\xac \xf0\x9f\x98\x80 \xe4\xb8\xad\xef\xbf\xbd</r>", TScanned::Accepted},
            {"<r>a]b]]c&gt;>x</r>", TScanned::Accepted},
            {"<r><a\n  k = \"v\"\tl='w'  >t</a >\n</r  >", TScanned::Accepted},
            {"<r><a.b-c_d9/><A_1 x.y=\"\"/></r>", TScanned::Accepted},
            {"<r>" + longText + "</r>", TScanned::Accepted},
            {"<r><![CDATA[" + longText + "]]></r>", TScanned::Accepted},
            {"<r a=\"" + longText + "\"/>", TScanned::Accepted},
            // Valid, but the stream reader's to read.
            {"<!DOCTYPE r><r/>", TScanned::Declined},
            {"<r><?pi data?></r>", TScanned::Declined},
            {"<?pi data?><r/>", TScanned::Declined},
            {"<r>a\r\nb</r>", TScanned::Declined},
            {"<a:b xmlns:a=\"urn:x\"/>", TScanned::Declined},
            {"<r a=\"x\ny\"/>", TScanned::Declined},
            {"<r><![CDATA[]]></r>", TScanned::Declined},
            {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>", TScanned::Declined},
            {"<?xml version=\"1.0\" standalone=\"yes\"?><r/>", TScanned::Declined},
            {"<r>\x7f</r>", TScanned::Declined},
            {"<r>\xc2\x85</r>", TScanned::Declined},
            {"<\xc3\xa9/>", TScanned::Declined},
            // Malformed: always the stream reader's, for its error texts.
            {"<r><a></r>", TScanned::Declined},
            {"<r>&undeclared;</r>", TScanned::Declined},
            {"<r a=\"1\" a=\"2\"/>", TScanned::Declined},
            {"<r a=\"1\"b=\"2\"/>", TScanned::Declined},
            {"<r/><s/>", TScanned::Declined},
            {"<r/>text", TScanned::Declined},
            {"", TScanned::Declined},
            {"  <?xml version=\"1.0\"?><r/>", TScanned::Declined},
            {"<r>]]></r>", TScanned::Declined},
            {"<r><!-- a -- b --></r>", TScanned::Declined},
            {"<r><!-- a ---></r>", TScanned::Declined},
            {"<r>&#0;</r>", TScanned::Declined},
            {"<r>&#xD800;</r>", TScanned::Declined},
            {"<r>&#x110000;</r>", TScanned::Declined},
            {"<r>&#X41;</r>", TScanned::Declined},
            {"<r>\x01</r>", TScanned::Declined},
            {"<r>\xed\xa0\x80</r>", TScanned::Declined},
            {"<r>\xef\xbf\xbe</r>", TScanned::Declined},
            {"<r>\xc3</r>", TScanned::Declined},
            {"<r>\xc0\xaf</r>", TScanned::Declined},
            {"<r a=\"<\"/>", TScanned::Declined},
            {"<r a=1/>", TScanned::Declined},
            {"<1r/>", TScanned::Declined},
            {"<r", TScanned::Declined},
            {"<r>", TScanned::Declined},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(scanAndCompare(c.Xml), c.Expected) << c.Xml.left(200).toStdString();
        // Parse reads every valid one, whoever reads it.
        TVeltoraXMLTree viaParse, viaReader;
        TVeltoraXMLTree::ParseError e1, e2;
        // Parse must agree with the stream reader on success, on the tree and on the error message
        // for every case, declined or not. A malformed document therefore reports the stream
        // reader's message whichever path Parse takes.
        EXPECT_EQ(viaParse.Parse(c.Xml, e1), viaReader.ParseWithStreamReader(c.Xml, e2))
                << c.Xml.left(200).toStdString();
        EXPECT_EQ(XmlTreePicture(viaParse), XmlTreePicture(viaReader)) << c.Xml.left(200).toStdString();
        EXPECT_EQ(e1.Message, e2.Message);
    }
}

TEST(XmlScanner, ReadsEveryShippedProjectAsTheStreamReaderDoes)
{
    // The folder comes from the environment; an empty value fails the test instead of quietly
    // finding no files.
    const QString tests = qEnvironmentVariable("VELTORA_TEST_SOURCE_DIR");
    ASSERT_FALSE(tests.isEmpty());
    int shipped = 0;
    QDirIterator it(tests + "/../resources", {"*.vlproj"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // What the studio wrote never needs the stream reader.
        EXPECT_EQ(scanAndCompare(file.readAll()), TScanned::Accepted) << path.toStdString();
        ++shipped;
    }
    // Requiring at least 16 files catches a wrong folder that finds few or none.
    EXPECT_GE(shipped, 16);
}

TEST(XmlScanner, AgreesWithTheStreamReaderOnDamagedProjects)
{
    // A small project holding entities, single-quoted attributes, blank CDATA, a character
    // reference to CR, a comment and an empty element.
    const QByteArray project =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Veltora_Project>\n  <Properties>\n"
            "    <ProjectName>Tour &amp; more</ProjectName>\n    <Version>1.1.0.0</Version>\n  </Properties>\n"
            "  <Elements>\n    <IntroElement Type=\"Chat &quot;Balloon&quot;\" Name='Tip0'>\n      <Properties>\n"
            "        <Header>Caf\xc3\xa9 &lt;b&gt;&#xd;</Header>\n        <Blank><![CDATA[  ]]></Blank>\n"
            "        <Content Type=\"TStringList\" Count=\"2\">\n          <l0>AAAA</l0>\n          <l1>BB&#9;B</l1>\n"
            "        </Content>\n        <!-- kept -->\n        <Empty/>\n      </Properties>\n    </IntroElement>\n"
            "  </Elements>\n</Veltora_Project>\n";
    // The undamaged project must be scanned itself before damaged copies mean anything.
    ASSERT_EQ(scanAndCompare(project), TScanned::Accepted);
    // Fragments that push a document just past a rule when inserted at random: markup delimiters,
    // bad character references, partial or invalid UTF-8, a surrogate, control characters and a
    // colon.
    const QByteArray pieces[] = {"<",
                                 ">",
                                 "&",
                                 ";",
                                 "&amp;",
                                 "&#x0;",
                                 "&#xD800;",
                                 "&#65;",
                                 "&#xa0;",
                                 "]]>",
                                 "<!--",
                                 "-->",
                                 "--",
                                 "<![CDATA[",
                                 "\"",
                                 "'",
                                 "=",
                                 " ",
                                 "\n",
                                 "\t",
                                 "\r",
                                 "\xc3",
                                 "\xa9",
                                 "\xc3\xa9",
                                 "\xef\xbf\xbe",
                                 "\xed\xa0\x80",
                                 "\xf0\x9f\x98\x80",
                                 "\xc2\xa0",
                                 "\x01",
                                 "/",
                                 "</a>",
                                 "<a>",
                                 "<a/>",
                                 "x",
                                 ":",
                                 "?>",
                                 "<?x?>",
                                 "&lt",
                                 "&#x;",
                                 "a=\"1\"",
                                 "]"};
    // A fixed seed makes every run damage the document the same way, so a failure can be repeated.
    QRandomGenerator random(20261214);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        QByteArray xml = project;
        // One to three edits per round: insert a piece, remove 1-4 bytes, or overwrite a byte with
        // any value.
        for (int edits = 1 + random.bounded(3); edits > 0; --edits) {
            // at may equal the size, so an insert can append; an overwrite at that position is
            // skipped.
            const int at = random.bounded(int(xml.size()) + 1);
            switch (random.bounded(3)) {
            case 0: xml.insert(at, pieces[random.bounded(int(std::size(pieces)))]); break;
            case 1: xml.remove(at, 1 + random.bounded(4)); break;
            default:
                if (at < xml.size()) xml[at] = char(random.bounded(256));
            }
        }
        if (scanAndCompare(xml) == TScanned::Accepted) ++accepted;
        // Stops after the first disagreement instead of reporting thousands of repeats.
        if (HasFailure()) break;
    }
    // Most edits land in text and leave a document the scanner reads itself.
    EXPECT_GT(accepted, 1000) << accepted;
}

TEST(XmlTree, SameContentTakesAttributesInAnyOrder)
{
    struct Case
    {
        const char *A, *B;
        bool Same;
    };
    // In the first case the roots are a and c yet the result is same, so the two given elements'
    // own names are not compared. Attribute order is ignored, while extra or missing attributes,
    // attribute values in descendants and text all count.
    const Case cases[] = {
            {"<a x='1' y='2'><b z='3'/>t</a>", "<c y='2' x='1'><b z='3'/>t</c>", true},
            {"<a x='1' y='2'/>", "<a x='1' y='3'/>", false},
            {"<a x='1'/>", "<a x='1' y='2'/>", false},
            {"<a x='1' y='2'/>", "<a x='1'/>", false},
            {"<a><b z='3'/></a>", "<a><b z='4'/></a>", false},
            {"<a>t</a>", "<a>u</a>", false},
    };
    for (const Case &c : cases) {
        TVeltoraXMLTree a, b;
        TVeltoraXMLTree::ParseError error;
        ASSERT_TRUE(a.Parse(QByteArray(c.A), error));
        ASSERT_TRUE(b.Parse(QByteArray(c.B), error));
        EXPECT_EQ(a.SameContent(a.DocumentElement(), b, b.DocumentElement()), c.Same) << c.A << " / " << c.B;
    }
}

// A reader done with parts of a large document releases them: what is left reads and
// writes as the document without those parts, on both parsers' trees and on a built one.
TEST(XmlTree, ReleasedChildrenLeaveTheRestIntact)
{
    // 20 Tip elements of 300 Item children each, with strings longer than 32 characters, make a
    // document large enough to test releasing whole subtrees.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root a=\"1\">";
    for (int t = 0; t < 20; ++t) {
        xml += "<Tip" + QByteArray::number(t) + " Name=\"n" + QByteArray::number(t) + "\">";
        for (int i = 0; i < 300; ++i)
            xml += "<Item Value=\"a value longer than thirty-two characters " + QByteArray::number(i) +
                   "\"><Inner>a text longer than thirty-two characters, " + QByteArray::number(t * 1000 + i) +
                   "</Inner><Empty/></Item>";
        xml += "</Tip" + QByteArray::number(t) + ">";
    }
    xml += "</Root>\n";
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(xml));
    // The first and last Tip are among those released.
    const QList<int> released = {0, 3, 7, 19};
    for (int t : released) {
        QDomElement e = doc.documentElement().firstChildElement("Tip" + QString::number(t));
        while (!e.firstChild().isNull()) e.removeChild(e.firstChild());
    }
    const QString declaration = "version=\"1.0\" encoding=\"utf-8\"";
    TVeltoraXMLTree expected;
    TVeltoraXMLTree::ParseError error;
    // The expected tree is the DOM's output with the children removed, read back by the tree, so
    // the comparison below goes through ToString on both sides.
    ASSERT_TRUE(expected.Parse(doc.toByteArray(), error));
    const auto release = [&](TVeltoraXMLTree &tree) {
        const int root = tree.DocumentElement();
        for (int t : released) {
            const int e = tree.FirstChildElement(root, "Tip" + QString::number(t));
            ASSERT_NE(e, TVeltoraXMLTree::NoNode);
            tree.ReleaseChildren(e);
            tree.ReleaseChildren(e); // nothing left the second time
            EXPECT_EQ(tree.ChildNodeCount(e), 0);
            // Releasing children keeps the element's own attributes.
            EXPECT_EQ(tree.Attribute(e, u"Name"), "n" + QString::number(t));
        }
        // Elements found through the index of many children, and the texts beside.
        const int tip9 = tree.FirstChildElement(root, u"Tip9");
        EXPECT_EQ(tree.Text(tree.FirstChildElement(tree.FirstChildElement(tip9, u"Item"), u"Inner")),
                  "a text longer than thirty-two characters, 9000");
        EXPECT_EQ(tree.ToString(declaration), expected.ToString(declaration));
    };
    TVeltoraXMLTree scanned, streamed, built;
    // Three trees: one from Parse, one from the stream reader alone, and one built by importing
    // the DOM's element under Document.
    ASSERT_TRUE(scanned.Parse(xml, error));
    ASSERT_TRUE(streamed.ParseWithStreamReader(xml, error));
    QDomDocument original;
    ASSERT_TRUE(original.setContent(xml));
    built.ImportElement(TVeltoraXMLTree::Document, original.documentElement());
    for (TVeltoraXMLTree *tree : {&scanned, &streamed, &built}) release(*tree);
}

// Progress through a 2 MB document on each path: the scanner's, the stream reader's
// from the top, and the stream reader's after the scanner declined three quarters in.
// The bytes told grow, a step or so apart, to the document's size; a damaged document
// stops short of it.
TEST(XmlTree, TellsTheParsesProgressOnEveryPath)
{
    // About 2 MB of IntroElement lines, far more than one progress step.
    QByteArray body;
    for (int i = 0; body.size() < 2 * 1024 * 1024; ++i)
        body += "  <IntroElement Type=\"Chat Balloon\" Name=\"Tip" + QByteArray::number(i) +
                "\"><Properties><Header>Step &amp; more</Header></Properties></IntroElement>\n";
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Veltora_Project><Elements>\n";
    const QByteArray tail = "</Elements></Veltora_Project>\n";
    // The start of the first IntroElement past three quarters of the body, so the inserted CR
    // falls between elements and forces a late hand-over to the stream reader.
    const qsizetype late = body.indexOf("<IntroElement", body.size() * 3 / 4);
    QByteArray lateCr = body;
    lateCr.insert(late, "\r\n"); // the scanner leaves line ends with CR to the stream reader
    struct Case
    {
        const char *What;
        QByteArray Xml;
        bool Reads;
    } cases[] = {
            {"scanned", head + body + tail, true},
            {"stream reader from the top", "<!DOCTYPE Veltora_Project>\n" + head.mid(39) + body + tail, true},
            {"stream reader after a late decline", head + lateCr + tail, true},
            {"cut off", head + body.left(body.size() / 2), false},
            {"cut off after a late decline", head + lateCr + tail.left(12), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        QList<qint64> told;
        TVeltoraXMLTree tree;
        TVeltoraXMLTree::ParseError error;
        // Total must always be the full input size, whichever parser is reporting at the time.
        const bool read = tree.Parse(c.Xml, error, [&](qint64 Done, qint64 Total) {
            EXPECT_EQ(Total, c.Xml.size());
            told << Done;
        });
        EXPECT_EQ(read, c.Reads);
        ASSERT_FALSE(told.isEmpty());
        for (qsizetype i = 1; i < told.size(); ++i) {
            EXPECT_GT(told[i], told[i - 1]) << i;
            // Reports strictly increase and are never more than two steps apart, even across the
            // hand-over from scanner to stream reader.
            EXPECT_LE(told[i] - told[i - 1], 2 * TVeltoraXMLTree::ProgressStep) << i;
        }
        if (c.Reads) {
            // A successful parse ends by reporting the whole size and starts reporting within two
            // steps of the beginning.
            EXPECT_EQ(told.last(), c.Xml.size());
            EXPECT_LE(told.first(), 2 * TVeltoraXMLTree::ProgressStep);
        } else {
            // A failed parse never reports completion.
            EXPECT_LT(told.last(), c.Xml.size());
        }
    }
}
