// The RTF and DOCX fuzz targets' seed corpora (fixtures/rtf, fixtures/docx): each
// file reads (and what we write of it reads again) or is refused, never more; the
// seeds are real documents, so each reads.
#include "RichTextFormatFuzzInput.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {
TEST(FuzzCorpora, EverySeedReads)
{
    for (const auto &[folder, format] : {std::pair{"rtf", rffRTF}, std::pair{"docx", rffDOCX}}) {
        const QDir corpus(TestSupport::SourceDir() + QStringLiteral("/studio/richtext_formats/fixtures/") +
                          QLatin1String(folder));
        const QStringList files = corpus.entryList(QDir::Files);
        EXPECT_FALSE(files.isEmpty()) << folder;
        for (const QString &name : files) {
            QFile file(corpus.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(RichTextFormatFuzzInput::Feed(format, file.readAll())) << name.toStdString();
        }
    }
}
} // namespace
