// The compact element tree must read and write what a DOM reads and writes.
#include "common/_VeltoraXMLTree.h"

#include <gtest/gtest.h>

#include <QDomDocument>

namespace {
// Every element's text, depth first, as a DOM reports it.
QStringList domTexts(const QDomElement &e)
{
    QStringList out{e.tagName() + '=' + e.text()};
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) out += domTexts(c);
    return out;
}

QStringList treeTexts(const TVeltoraXMLTree &t, int e)
{
    QStringList out{t.TagName(e) + '=' + t.Text(e)};
    for (int c = t.FirstChildElement(e); c != TVeltoraXMLTree::NoNode; c = t.NextSiblingElement(c)) out += treeTexts(t, c);
    return out;
}
void parseBoth(const char *xml, QDomDocument &doc, TVeltoraXMLTree &tree)
{
    ASSERT_TRUE(doc.setContent(QByteArray(xml))) << xml;
    TVeltoraXMLTree::ParseError error;
    ASSERT_TRUE(tree.Parse(QByteArray(xml), error)) << xml;
}
} // namespace

TEST(XmlTree, ReadsTextAsADomDoes)
{
    const char *cases[] = {
        "<r><a>plain</a><b>  </b><c><![CDATA[  ]]></c><d>&lt;x&gt; &amp; &#xd;&#x9;</d></r>",
        "<r><a>one<!-- note -->two<?pi data?>three</a><b>x<i>y</i>z</b><c>\xc2\xa0</c></r>",
        "<!DOCTYPE r [<!ENTITY e \"expanded\">]><r><a>&e;</a><b/><b>second</b></r>",
        "<r>\n  <a\n   k=\"v\">t</a>\n</r>",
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

TEST(XmlTree, WritesWhatADomWrites)
{
    // Texts and attribute values with everything either writer escapes.
    const QString texts[] = {"", "plain", "a<b&c>d]]>e", "quote\" tab\t cr\r lf\n", "  \t ", "]]>", "\xc3\xa4\xe2\x82\xac"};
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction("xml", "version=\"1.0\" encoding=\"utf-8\""));
    QDomElement droot = doc.createElement("Root");
    doc.appendChild(droot);
    // The tree and the writer that keeps nothing take the same calls.
    TVeltoraXMLTree tree;
    TVeltoraXMLWriter writer("version=\"1.0\" encoding=\"utf-8\"");
    for (TVeltoraXMLOutput *out : {static_cast<TVeltoraXMLOutput *>(&tree), static_cast<TVeltoraXMLOutput *>(&writer)}) {
        const int troot = out->AppendElement(TVeltoraXMLOutput::Document, "Root");
        for (const QString &text : texts) {
            const bool blank = !text.isEmpty() && text.trimmed().isEmpty();
            const int t = out->AppendElement(troot, "Item");
            out->SetAttribute(t, "Value", text);
            if (!text.isEmpty()) out->SetText(t, text, blank);
            // Nested and empty elements.
            out->AppendElement(t, "Empty");
        }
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
    EXPECT_EQ(tree.ToString("version=\"1.0\" encoding=\"utf-8\""), doc.toString(2));
    EXPECT_EQ(writer.Finish(), doc.toString(2));
}

TEST(XmlTree, WritesMixedContentAsADomDoes)
{
    const char *cases[] = {
        "<r>x<b/>y<c><d/>z</c><e>t<f>u</f></e></r>",
        "<r><a><b><c/></b></a>tail</r>",
    };
    for (const char *xml : cases) {
        QDomDocument doc;
        TVeltoraXMLTree tree;
        ASSERT_NO_FATAL_FAILURE(parseBoth(xml, doc, tree));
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
    EXPECT_THROW(writer.AppendElement(a, "d"), std::logic_error);
    EXPECT_EQ(writer.Finish(), "<?xml version=\"1.0\"?>\n<r>\n  <a>\n    <b/>\n  </a>\n  <c/>\n</r>\n");
}
