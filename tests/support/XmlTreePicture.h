#pragma once
// A picture of a whole element tree for comparing two of them: every node (text and
// comments too, by kind and data), then the tree as written, which shows attributes
// and CDATA. Two trees with the same picture hold the same document.
#include "common/_VeltoraXMLTree.h"

inline void XmlTreeNodes(const TVeltoraXMLTree &t, int n, QString &out)
{
    for (int c = t.FirstChild(n); c != TVeltoraXMLTree::NoNode; c = t.NextSibling(c)) {
        if (!t.IsElement(c)) {
            out += '[' + t.TagName(c) + ']';
            continue;
        }
        out += '<' + t.TagName(c) + '>';
        XmlTreeNodes(t, c, out);
        out += QLatin1String("</>");
    }
}

inline QString XmlTreePicture(const TVeltoraXMLTree &t)
{
    QString out;
    XmlTreeNodes(t, TVeltoraXMLOutput::Document, out);
    return out + '\n' + t.ToString(QStringLiteral("v"));
}
