// The documentation pages (README.md and docs/*.md): every relative link and picture resolves
// to a file or folder of the repository, every picture reads as an image, and every #anchor
// names a heading of the page it points into, as GitHub makes heading anchors.
#include "PageFiles.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>

namespace {

// The page with its fenced code blocks blanked out; blanking keeps every other character
// where it was.
QString WithoutFences(const QString &Markdown)
{
    // Blanking with spaces keeps every offset and line start, which References and the
    // line-anchored patterns rely on. fence holds the opening marker's first three characters, so
    // a "~~~" line inside a ``` block does not close it.
    QStringList lines = Markdown.split(QLatin1Char('\n'));
    QString fence;
    for (QString &line : lines) {
        const QString trimmed = line.trimmed();
        const bool fenceLine = trimmed.startsWith(QLatin1String("```")) || trimmed.startsWith(QLatin1String("~~~"));
        // An opening line sets fence and a closing line clears it; both are blanked, and so is
        // every line between them. Lines outside any fence are skipped.
        if (fence.isEmpty() && fenceLine)
            fence = trimmed.left(3);
        else if (!fence.isEmpty() && fenceLine && trimmed.startsWith(fence))
            fence.clear();
        else if (fence.isEmpty())
            continue;
        line.fill(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

// The page with its code blocks and code spans blanked out: code holds no links.
QString WithoutCode(const QString &Markdown)
{
    QString text = WithoutFences(Markdown);
    // A span may cross lines. Newlines are kept so that patterns anchored at line starts still see
    // them.
    static const QRegularExpression span(QStringLiteral("`[^`]*`"));
    for (auto it = span.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
            if (text[i] != QLatin1Char('\n')) text[i] = QLatin1Char(' ');
    }
    return text;
}

// The anchor GitHub gives a heading: its text as shown, in lower case, without punctuation,
// spaces made hyphens; a repeated one gets "-1", "-2", ...
QString HeadingAnchor(QString Heading)
{
    // "Two words, and `code` [linked](docs/page.md)" loses "(docs/page.md)". Punctuation removal
    // then drops the comma, the backticks and the brackets, giving "two-words-and-code-linked".
    static const QRegularExpression destination(QStringLiteral(R"(\]\([^)]*\))")), tag(QStringLiteral("<[^>]*>"));
    // Anything other than a word character, a hyphen or a space is removed. The Unicode option
    // lets letters of any script count as word characters.
    static const QRegularExpression punctuation(QStringLiteral(R"([^\w\- ])"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    Heading.replace(destination, QStringLiteral("]")).remove(tag);
    return Heading.trimmed().toLower().remove(punctuation).replace(QLatin1Char(' '), QLatin1Char('-'));
}

QSet<QString> Anchors(const QString &Markdown)
{
    // Matches headings written with one to six #, indented at most three spaces. Captures the text
    // without any closing run of #.
    static const QRegularExpression heading(QStringLiteral(R"(^ {0,3}#{1,6}[ \t]+(.*?)(?:[ \t]+#+)?[ \t]*$)"),
                                            QRegularExpression::MultilineOption);
    static const QRegularExpression explicitAnchor(QStringLiteral(R"re(<a\s[^>]*\b(?:id|name)\s*=\s*"([^"]+)")re"));
    // A heading's code spans are part of its text.
    const QString text = WithoutFences(Markdown);
    QSet<QString> anchors;
    std::map<QString, int> seen;
    for (auto it = heading.globalMatch(text); it.hasNext();) {
        const QString anchor = HeadingAnchor(it.next().captured(1));
        // The first "Same" heading gives "same" and the second gives "same-1", as docs/page.md in
        // the last test shows.
        const int n = seen[anchor]++;
        anchors.insert(n == 0 ? anchor : anchor + QStringLiteral("-%1").arg(n));
    }
    // Anchors from <a id="..."> or <a name="..."> are added as written.
    for (auto it = explicitAnchor.globalMatch(text); it.hasNext();) anchors.insert(it.next().captured(1));
    return anchors;
}

struct TReference
{
    // Picture marks a target that must also read as an image.
    QString Target;
    bool Picture = false;
};

// The link and picture targets of a page in the order they appear: inline links and
// pictures, reference definitions, and the href and src of HTML tags.
QList<TReference> References(const QString &Markdown)
{
    // The target may sit in angle brackets and may be followed by a quoted title, as in the test's
    // picture with "title".
    static const QRegularExpression inlineLink(
            QStringLiteral(R"re(\]\(\s*<?([^\s<>()]*)>?(?:\s+(?:"[^"]*"|'[^']*'))?\s*\))re"));
    // For "![alt](x)" both patterns match at the same offset. The picture pass runs later, so its
    // entry replaces the link entry in found.
    static const QRegularExpression inlinePicture(QStringLiteral(R"(!\[[^\]]*\]\(\s*<?([^\s<>()]*))"));
    // Reference definitions of the form "[label]: target" at a line start.
    static const QRegularExpression definition(QStringLiteral(R"(^ {0,3}\[[^\]]+\]:\s*<?([^\s>]+))"),
                                               QRegularExpression::MultilineOption);
    // An href or src in any tag counts, and only an img tag's target must be a picture.
    static const QRegularExpression attribute(QStringLiteral(R"re(<(\w+)\s[^>]*\b(?:href|src)\s*=\s*"([^"]*)")re"));
    const QString text = WithoutCode(Markdown);
    // Keying by offset gives document order and keeps a single entry per target position.
    std::map<qsizetype, TReference> found;
    for (auto it = inlineLink.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found[m.capturedStart(1)] = {m.captured(1)};
    }
    for (auto it = inlinePicture.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found[m.capturedStart(1)] = {m.captured(1), true};
    }
    for (auto it = definition.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found[m.capturedStart(1)] = {m.captured(1)};
    }
    for (auto it = attribute.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found[m.capturedStart(2)] = {m.captured(2), m.captured(1).toLower() == QLatin1String("img")};
    }
    QList<TReference> refs;
    for (const auto &entry : found) refs.append(entry.second);
    return refs;
}

// Why Ref, written in the page File, does not resolve inside the folder Root; empty when it does.
QString Fault(const QString &Root, const QString &File, const TReference &Ref)
{
    const QUrl url(Ref.Target);
    const QString scheme = url.scheme().toLower();
    // Web and mail targets are accepted without any check.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return {};
    // "[]()" yields an empty target.
    if (Ref.Target.isEmpty()) return QStringLiteral("empty");
    const QString path = url.path(QUrl::FullyDecoded);
    // Absolute paths and any other scheme, such as file:, are rejected.
    if (!scheme.isEmpty() || path.startsWith(QLatin1Char('/'))) return QStringLiteral("not relative");
    // A bare "#anchor" has an empty path and refers to the page itself. Any other path is taken
    // relative to the page's folder.
    const QFileInfo target(path.isEmpty() ? File : QFileInfo(File).dir().filePath(path));
    // The trailing '/' stops a sibling folder whose name starts with the root's name from counting
    // as inside it.
    const QString root = QFileInfo(Root).canonicalFilePath() + QLatin1Char('/');
    // Existence is checked first, because a missing file has no canonical path.
    if (!target.exists()) return QStringLiteral("missing");
    if (!target.canonicalFilePath().startsWith(root)) return QStringLiteral("outside the repository");
    // A folder, or a file no image reader can decode, is not a picture.
    if (Ref.Picture && (!target.isFile() || QImageReader(target.filePath()).read().isNull()))
        return QStringLiteral("not a picture");
    // Fragments are checked only against .md files, so "notes.txt#top" fails even though the file
    // exists.
    if (url.hasFragment() && !(target.isFile() && target.suffix() == QLatin1String("md") &&
                               Anchors(ReadText(target.filePath())).contains(url.fragment(QUrl::FullyDecoded))))
        return QStringLiteral("no such anchor");
    return {};
}

// Each reference of the pages (names relative to Root) that does not resolve, as
// "page: target (why)".
QStringList BrokenLinks(const QString &Root, const QStringList &Pages)
{
    QStringList broken;
    for (const QString &page : Pages) {
        const QString file = QDir(Root).filePath(page);
        // A missing page is reported once, and its links are not checked.
        if (!QFileInfo(file).isFile()) {
            broken.append(page + QStringLiteral(": the page is missing"));
            continue;
        }
        for (const TReference &ref : References(ReadText(file)))
            if (const QString why = Fault(Root, file, ref); !why.isEmpty())
                broken.append(QStringLiteral("%1: %2 (%3)").arg(page, ref.Target, why));
    }
    return broken;
}

// README.md and every page of docs/.
QStringList DocumentationPages(const QString &Root)
{
    // README.md comes first, followed by the .md files directly in docs/, sorted by name. If there
    // is no docs folder, only README.md is returned.
    QStringList pages{QStringLiteral("README.md")};
    for (const QString &name :
         QDir(QDir(Root).filePath(QStringLiteral("docs"))).entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name))
        pages.append(QStringLiteral("docs/") + name);
    return pages;
}

// The repository is the parent folder of the test source folder.
QString RepositoryRoot() { return QDir::cleanPath(TestSupport::SourceDir() + QStringLiteral("/..")); }

} // namespace

TEST(DocumentationPages, EveryLinkPictureAndAnchorResolves)
{
    ASSERT_FALSE(TestSupport::SourceDir().isEmpty()) << "VELTORA_TEST_SOURCE_DIR names no folder";
    const QString root = RepositoryRoot();
    const QStringList pages = DocumentationPages(root);
    const QStringList broken = BrokenLinks(root, pages);
    EXPECT_TRUE(broken.isEmpty()) << broken.join(QLatin1Char('\n')).toStdString();

    // The README is the way in: it links every page of docs/.
    QStringList linked;
    // path() drops the fragment, so each link must be spelled exactly "docs/name.md" to count.
    // pages.mid(1) skips README itself.
    for (const TReference &ref : References(ReadText(QDir(root).filePath(QStringLiteral("README.md")))))
        linked.append(QUrl(ref.Target).path());
    for (const QString &page : pages.mid(1)) EXPECT_TRUE(linked.contains(page)) << page.toStdString();
}

// The check itself, on a small repository: what it must catch and what it must let pass.
TEST(DocumentationPages, BrokenLinkCheckCatchesEachKindOfFault)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // repo is the root, so outside.md sits next to it and outside the repository.
    const QString root = dir.filePath(QStringLiteral("repo"));
    WriteFile(root + QStringLiteral("/docs/notes.txt"), "not a picture");
    WriteFile(dir.filePath(QStringLiteral("outside.md")), "# Outside\n");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(root + QStringLiteral("/docs/a picture.png")));
    WriteFile(root + QStringLiteral("/docs/page.md"), "# First heading\n\n## Same\n\n## Same\n\n"
                                                      "[back](../README.md#the-title) [up](../README.md#nowhere)\n");
    WriteFile(root + QStringLiteral("/README.md"),
              "# The title\n\n## Two words, and `code` [linked](docs/page.md)\n\n"
              "[page](docs/page.md) [anchor](docs/page.md#first-heading) [second](docs/page.md#same-1) "
              "[own](#two-words-and-code-linked) [folder](docs/) ![picture](docs/a%20picture.png \"title\")\n"
              "[![picture in a link](docs/a%20picture.png)](https://example.org/x) <a href=\"mailto:a@b.c\">mail</a>\n"
              "`[in code](docs/in-code.md)` and\n\n```sh\n[in a fence](docs/in-fence.md)\n```\n\n"
              "[gone](docs/missing.md) [bad anchor](docs/page.md#nowhere) [bad own](#nowhere)\n"
              "![text as picture](docs/notes.txt) ![folder as picture](docs/) ![none](docs/none.png)\n"
              "[outside](../outside.md) [absolute](/etc/hostname) [file](file:///etc/hostname)\n"
              "[anchor of a non-page](docs/notes.txt#top) <img src=\"docs/none-html.png\"> []()\n\n"
              "[ref]: docs/missing-ref.md\n");

    // Faults follow the page order, and within a page the document order. The links in code, in
    // the fence and wrapped around a picture, the folder link, the encoded space and mailto
    // produce no entries.
    const QStringList expected = {QStringLiteral("README.md: docs/missing.md (missing)"),
                                  QStringLiteral("README.md: docs/page.md#nowhere (no such anchor)"),
                                  QStringLiteral("README.md: #nowhere (no such anchor)"),
                                  QStringLiteral("README.md: docs/notes.txt (not a picture)"),
                                  QStringLiteral("README.md: docs/ (not a picture)"),
                                  QStringLiteral("README.md: docs/none.png (missing)"),
                                  QStringLiteral("README.md: ../outside.md (outside the repository)"),
                                  QStringLiteral("README.md: /etc/hostname (not relative)"),
                                  QStringLiteral("README.md: file:///etc/hostname (not relative)"),
                                  QStringLiteral("README.md: docs/notes.txt#top (no such anchor)"),
                                  QStringLiteral("README.md: docs/none-html.png (missing)"),
                                  QStringLiteral("README.md:  (empty)"),
                                  QStringLiteral("README.md: docs/missing-ref.md (missing)"),
                                  QStringLiteral("docs/page.md: ../README.md#nowhere (no such anchor)"),
                                  QStringLiteral("docs/gone.md: the page is missing")};
    EXPECT_EQ(BrokenLinks(root, {QStringLiteral("README.md"), QStringLiteral("docs/page.md"),
                                 QStringLiteral("docs/gone.md")}),
              expected);
    // notes.txt is not listed, because only .md files count as pages.
    EXPECT_EQ(DocumentationPages(root), (QStringList{QStringLiteral("README.md"), QStringLiteral("docs/page.md")}));
}
