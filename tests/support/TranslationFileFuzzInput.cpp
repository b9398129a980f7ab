/*
 * Runs one fuzz input through a throwaway form's translation component. The lowest bit of the
 * first byte picks the binary or the text reader. The remaining bytes are read, written again, and
 * each language is made active. Exceptions pass to the caller.
 */
#include "TranslationFileFuzzInput.h"

#include "qvComp.h"
#include "qvQVBFile.h"
#include "qvQVLFile.h"

#include <QBuffer>
#include <QLabel>

namespace {
// A form (its class name is "QWidget") with a label and a translation component.
class TfrmFuzz : public QWidget
{
public:
    TfrmFuzz()
    {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("Label1"));
        Lang = new TVerbalix(this);
    }
    TVerbalix *Lang;
};
} // namespace

void ReadTranslationFileFuzzInput(const QByteArray &Input)
{
    // An empty input has no selector byte, so nothing is read.
    if (Input.isEmpty()) return;
    QBuffer in;
    // Skips the selector byte.
    in.setData(Input.mid(1));
    in.open(QIODevice::ReadOnly);
    TfrmFuzz form;
    TqvCustomLang *lang = form.Lang;
    if (quint8(Input.at(0)) & 1) {
        TQVBFileManager manager;
        // The manager reads the same bytes apart from the component, and what it saves is dropped.
        manager.ReadStreamContent(in.data());
        lang->LoadAllFromBinaryStream(in);
        manager.SaveToStream();
    } else {
        lang->LoadAllFromStream(in, true, false);
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        lang->SaveAllToStream(out, QVLDefaultDelimiter);
    }
    // Languages are numbered from 1 to NumOfLanguages.
    for (int language = 1; language <= lang->NumOfLanguages(); ++language) lang->SetActLang(language);
}
