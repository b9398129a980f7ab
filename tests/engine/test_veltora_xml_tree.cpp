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
        ASSERT_TRUE(doc.setContent(QByteArray(xml))) << xml;
        TVeltoraXMLTree tree;
        TVeltoraXMLTree::ParseError error;
        ASSERT_TRUE(tree.Parse(QByteArray(xml), error)) << xml;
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
    TVeltoraXMLTree tree;
    const int troot = tree.AppendElement(TVeltoraXMLTree::Document, "Root");
    for (const QString &text : texts) {
        const bool blank = !text.isEmpty() && text.trimmed().isEmpty();
        QDomElement d = doc.createElement("Item");
        d.setAttribute("Value", text);
        droot.appendChild(d);
        if (!text.isEmpty()) d.appendChild(blank ? doc.createCDATASection(text) : doc.createTextNode(text));
        const int t = tree.AppendElement(troot, "Item");
        tree.SetAttribute(t, "Value", text);
        if (!text.isEmpty()) tree.SetText(t, text, blank);
        // Nested and empty elements.
        d.appendChild(doc.createElement("Empty"));
        tree.AppendElement(t, "Empty");
    }
    droot.appendChild(doc.createElement("Nested")).appendChild(doc.createElement("Inner"));
    tree.AppendElement(tree.AppendElement(troot, "Nested"), "Inner");
    EXPECT_EQ(tree.ToString("version=\"1.0\" encoding=\"utf-8\""), doc.toString(2));
}
