#pragma once
// A picture of a whole element tree for comparing two of them: every node (text and
// comments too, by kind and data), then the tree as written, which shows attributes
// and CDATA. Two trees with the same picture hold the same document.
#include "common/_VeltoraXMLTree.h"

// Walks in document order without recursion, so a tree of any depth is pictured.
inline void XmlTreeNodes(const TVeltoraXMLTree &t, int n, QString &out)
{
    const int top = n;
    int c = t.FirstChild(top);
    while (c != TVeltoraXMLTree::NoNode) {
        if (!t.IsElement(c)) {
            out += '[' + t.TagName(c) + ']';
        } else {
            out += '<' + t.TagName(c) + '>';
            if (t.FirstChild(c) != TVeltoraXMLTree::NoNode) {
                c = t.FirstChild(c);
                continue;
            }
            out += QLatin1String("</>");
        }
        // Up past every last child, closing each element left.
        while (c != TVeltoraXMLTree::NoNode && t.NextSibling(c) == TVeltoraXMLTree::NoNode) {
            c = t.ParentNode(c);
            if (c == top)
                c = TVeltoraXMLTree::NoNode;
            else
                out += QLatin1String("</>");
        }
        if (c != TVeltoraXMLTree::NoNode) c = t.NextSibling(c);
    }
}

inline QString XmlTreePicture(const TVeltoraXMLTree &t)
{
    QString out;
    XmlTreeNodes(t, TVeltoraXMLOutput::Document, out);
    return out + '\n' + t.ToString(QStringLiteral("v"));
}
