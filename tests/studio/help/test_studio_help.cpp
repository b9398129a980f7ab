// The help folder: every page the F1 table names exists and opens, the index links every
// page, and each link and picture of the pages resolves to a file inside the folder.
#include "common/_VeltoraUtils.h"
#include "platform/PlatformServices.h"

#include "PageFiles.h"
#include "PlatformFakes.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The manual's file name. The index must link it, and the resolve check excuses its absence only
// when VELTORA_PROPERTIES_MANUAL_BUILT is not defined.
const QString ManualName = QStringLiteral("PropertiesTablePDF.pdf");

// Takes the ids as the integers 0 through RichTextEditor inclusive. It therefore covers every id
// only while RichTextEditor is the last value and the values run without gaps.
QList<TVL_HelpPageID> AllHelpPages()
{
    QList<TVL_HelpPageID> ids;
    for (int i = 0; i <= int(TVL_HelpPageID::RichTextEditor); ++i) ids.append(TVL_HelpPageID(i));
    return ids;
}

// The href and src values of a page, as written.
QStringList References(const QString &Html)
{
    // Matches href or src in any case, then an equals sign with optional spaces, then a double- or
    // single-quoted value; unquoted values are not matched. Group 1 holds a double-quoted value
    // and group 2 a single-quoted one. It is static, so the pattern is built once.
    static const QRegularExpression attribute(QStringLiteral(R"re(\b(?:href|src)\s*=\s*(?:"([^"]*)"|'([^']*)'))re"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList refs;
    for (auto it = attribute.globalMatch(Html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Only the group that took part is non-null, so an empty double-quoted value stays an
        // empty reference instead of falling through to group 2.
        refs.append(m.captured(1).isNull() ? m.captured(2) : m.captured(1));
    }
    return refs;
}

// Each reference of the folder's pages that does not name a file inside the folder, as
// "page: reference". Web and mail addresses and links within a page are not files.
QStringList BrokenReferences(const QString &Folder, const QStringList &MayBeMissing = {})
{
    const QDir folder(Folder);
    // canonicalFilePath resolves links and dot segments. The trailing slash keeps a sibling such
    // as "Help2" from counting as inside "Help".
    const QString root = QFileInfo(Folder).canonicalFilePath() + QLatin1Char('/');
    QStringList broken;
    for (const QString &page : folder.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        for (const QString &ref : References(ReadText(folder.filePath(page)))) {
            const QUrl url(ref);
            const QString scheme = url.scheme().toLower();
            if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                scheme == QLatin1String("mailto"))
                continue;
            // The decoded path turns "images/a%20b.png" into "images/a b.png" as on disk, and it
            // drops the fragment, so "page.html#top" checks page.html.
            const QString path = url.path(QUrl::FullyDecoded);
            // A bare fragment such as "#local" points within the page. An empty reference also has
            // an empty path but does not start with '#', so it is reported.
            if (path.isEmpty() && ref.startsWith(QLatin1Char('#'))) continue;
            const QFileInfo target(folder.filePath(path));
            // canonicalFilePath is empty for a missing file, hence the exists test first.
            // "../outside.html" exists, but its canonical path falls outside root.
            const bool inside = target.exists() && target.canonicalFilePath().startsWith(root);
            const bool resolves = url.isRelative() && !path.isEmpty() && inside && target.isFile();
            // MayBeMissing is compared with the decoded path, not with the reference as written.
            if (!resolves && !MayBeMissing.contains(path)) broken.append(page + QStringLiteral(": ") + ref);
        }
    }
    return broken;
}

} // namespace

TEST(HelpPages, EveryTablePageExistsAndOpensAsAFileUrl)
{
    auto *opener = new TFakeDesktopOpener;
    auto previous = PlatformServices::SetOpener(std::unique_ptr<IDesktopOpener>(opener));
    for (TVL_HelpPageID id : AllHelpPages()) OpenHelpByHelpPageID(id);
    OpenHelpIndexPage();
    // Copied out while the fake is still the installed opener, before the earlier one is put back.
    const QList<QUrl> opened = opener->OpenedUrls;
    PlatformServices::SetOpener(std::move(previous));

    // One URL for each page id, plus one from OpenHelpIndexPage.
    ASSERT_EQ(opened.size(), AllHelpPages().size() + 1);
    for (const QUrl &url : opened) {
        ASSERT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        const QFileInfo page(url.toLocalFile());
        EXPECT_TRUE(page.isFile()) << "missing help page " << page.filePath().toStdString();
        // Rejects empty or near-empty page files.
        EXPECT_GT(page.size(), 200) << page.filePath().toStdString();
        EXPECT_TRUE(ReadText(page.filePath()).contains(QStringLiteral("help.css"))) << page.filePath().toStdString();
    }
    // The last URL comes from OpenHelpIndexPage, so it must be the index file in the base folder.
    EXPECT_EQ(opened.last().toLocalFile(), GetHelpBaseFolder() + QStringLiteral("Index_page.html"));
}

TEST(HelpPages, IndexLinksEveryPageAndTheManual)
{
    // References are compared as written, so the index must use exactly the name HelpPageNames
    // gives, with no folder or fragment.
    const QStringList refs = References(ReadText(GetHelpBaseFolder() + HelpPageNames(TVL_HelpPageID::HelpIndex)));
    for (TVL_HelpPageID id : AllHelpPages()) {
        if (id == TVL_HelpPageID::HelpIndex) continue;
        EXPECT_TRUE(refs.contains(HelpPageNames(id))) << HelpPageNames(id).toStdString();
    }
    EXPECT_TRUE(refs.contains(ManualName));
}

TEST(HelpPages, EveryLinkAndPictureResolvesInsideTheFolder)
{
    QStringList mayBeMissing;
#ifndef VELTORA_PROPERTIES_MANUAL_BUILT
    mayBeMissing.append(ManualName);
#endif
    const QStringList broken = BrokenReferences(GetHelpBaseFolder(), mayBeMissing);
    EXPECT_TRUE(broken.isEmpty()) << broken.join(QLatin1Char('\n')).toStdString();

    // Each picture is an image that reads, not only a file of that name.
    const QDir folder(GetHelpBaseFolder());
    int pictures = 0;
    for (const QString &page : folder.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        // Narrower than References: it is case-sensitive, covers img tags only and takes only
        // double-quoted src values.
        static const QRegularExpression src(QStringLiteral(R"re(<img\b[^>]*\bsrc\s*=\s*"([^"]*)")re"));
        // pictures counts every matched tag, including those whose image fails to read.
        for (auto it = src.globalMatch(ReadText(folder.filePath(page))); it.hasNext(); ++pictures) {
            const QString file = folder.filePath(QUrl(it.next().captured(1)).path(QUrl::FullyDecoded));
            QImageReader reader(file);
            // A missing file or one that does not decode gives a null image, so a text file named
            // .png fails here.
            EXPECT_FALSE(reader.read().isNull()) << page.toStdString() << ": " << file.toStdString();
        }
    }
    EXPECT_GE(pictures, 13);
}

// The check itself, on a small folder: what it must catch and what it must let pass.
TEST(HelpPages, BrokenReferenceCheckCatchesEachKindOfFault)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString help = dir.filePath(QStringLiteral("Help"));
    // The space in the name checks that the page's %20 is decoded before the lookup.
    WriteFile(help + QStringLiteral("/images/a b.png"), "x");
    // Sits beside Help, so it exists but lies outside the checked folder.
    WriteFile(dir.filePath(QStringLiteral("outside.html")), "x");
    WriteFile(help + QStringLiteral("/page.html"),
              R"(<a href="page.html#top">self</a> <a href='#local'>in page</a> <img src="images/a%20b.png">
                 <a href="https://example.org/x">web</a> <a href="mailto:a@b.c">mail</a>
                 <a href="missing.html">gone</a> <img SRC="images/none.png"> <a href="../outside.html">out</a>
                 <a href="images">a folder</a> <a href="file:///etc/hostname">absolute</a>
                 <a href="PropertiesTablePDF.pdf">manual</a>)");

    // In page order: the self link with a fragment, the in-page link, the encoded picture, the web
    // link and the mail link pass. The uppercase SRC is still matched.
    const QStringList expected = {
            QStringLiteral("page.html: missing.html"),         QStringLiteral("page.html: images/none.png"),
            QStringLiteral("page.html: ../outside.html"),      QStringLiteral("page.html: images"),
            QStringLiteral("page.html: file:///etc/hostname"), QStringLiteral("page.html: PropertiesTablePDF.pdf")};
    EXPECT_EQ(BrokenReferences(help), expected);
    // Excusing the manual removes only the last entry, leaving the first five.
    EXPECT_EQ(BrokenReferences(help, {ManualName}), expected.mid(0, 5));
}
