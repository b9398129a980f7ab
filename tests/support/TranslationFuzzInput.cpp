/*
 * Runs one fuzz input against a translation component on a bare widget. Bit 0 of the first byte
 * picks a main-window component reading whole form data or a linked one reading its own string
 * properties; bit 1 sets the linked one's inherited-owner flag. After loading, each language is
 * made active and queried. The data is then written and read back both ways.
 */
#include "TranslationFuzzInput.h"

#include "qvFormTranslations.h"
#include "qvLngLnk.h"

#include <QWidget>

void ReadTranslationFuzzInput(const QByteArray &Input)
{
    if (Input.isEmpty()) return;
    const quint8 mode = quint8(Input.at(0));
    const QByteArray data = Input.mid(1);
    QWidget form;
    // The component is owned by form and goes with it.
    TqvCustomLang *lang = (mode & 1) ? static_cast<TqvCustomLang *>(new TVerbalix(&form))
                                     : static_cast<TqvCustomLang *>(new TVerbalixLinked(&form));
    lang->SetName(QStringLiteral("Verbalix_frmTestMain"));
    // Four languages are set before reading, so the data is read against them.
    lang->SetNumLang(4);
    if (mode & 1) {
        qvReadFormTranslationData(data, lang);
    } else {
        lang->SetIsInheritedOwner(mode & 2);
        lang->ReadOurStrProps(data);
    }
    lang->Loaded();
    for (int language = 1; language <= lang->NumOfLanguages(); ++language) {
        lang->SetActLang(language);
        lang->GetTextOrDefault(QStringLiteral("IDS_0"));
        lang->GetTextFrom(lang->OtherStrings(), QStringLiteral("buttonOK.Text"), true);
        lang->GetTextFromByIndex(lang->Captions(), 0, true);
    }
    // Writes and reads back the component's own data, then the whole form data.
    lang->ReadOurStrProps(lang->WriteOurStrProps());
    qvReadFormTranslationData(qvWriteFormTranslationData(lang), lang);
}
