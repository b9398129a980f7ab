/*
 * Builds the small widgets the rich-text style dialogs share: a named spin box with a set range, a
 * read-only preview area that does not accept drops and takes the code editor's background colour
 * when one is set, and the character format of the preview's sample text.
 */
#include "richtext/RichTextPreview.h"

#include "app/FormBuilding.h"
#include "app/StudioSpinBox.h"
#include "app/_VeltoraSettings.h"
#include "richtext/RichTextArea.h"

#include <QSpinBox>
#include <QTextEdit>

QSpinBox *NewRangeSpin(QWidget *Parent, const char *Name, int Min, int Max)
{
    auto *s = NewNamed<TStudioSpinBox>(Parent, Name);
    s->setRange(Min, Max);
    return s;
}

QTextEdit *NewRichTextPreview(QWidget *Parent, const char *Name)
{
    auto *preview = NewNamed<TRichTextArea>(Parent, Name);
    preview->setReadOnly(true);
    preview->setAcceptDrops(false);
    const TAlphaColor bg = StudioAppSettings()->CodeEditorSettings()->BackgroundColor();
    // A colour value of 0 leaves the preview's own page colours in place.
    if (bg.Value) preview->SetPageColors(ToQColor(bg));
    return preview;
}

QTextCharFormat PreviewTextFormat()
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(10);
    return f;
}
