/*
 * Builds one registered form from its factory and checks that it is the registered class with a
 * translation component it owns. It then loads into that component the stored data of each class
 * in the form's meta-object chain, base class first. Every class is read through the folder's
 * Read, so staged data replaces a class's file. BuildList and DataToStore work on the loaded
 * component. DataToStore opens a second session for the ancestor entry so the form's data is
 * written against it.
 */
#include "qvDesignSession.h"

#include "qvComp.h"
#include "qvFormDataFolder.h"
#include "qvFormTranslations.h"

namespace {
// Loaded waits until the data of every class of the form has been read.
class DeferLoaded
{
public:
    // Deferred loading stays on for the lifetime of the guard. It is switched off again even when
    // reading throws out of the scope.
    explicit DeferLoaded(TqvCustomLang *Lang) : FLang(Lang) { FLang->SetDeferLoaded(true); }
    ~DeferLoaded() { FLang->SetDeferLoaded(false); }

private:
    TqvCustomLang *FLang;
};
} // namespace

TqvDesignSession::TqvDesignSession(const TqvDesignFormRegistry &Registry, const TqvDesignFormEntry &Entry,
                                   const TqvFormDataFolder &Folder)
    : FRegistry(Registry), FEntry(Entry), FFolder(Folder)
{
    // An entry without a factory leaves FDesigned empty, and the next check then reports that no
    // form was built.
    if (Entry.Create) FDesigned = Entry.Create();
    if (!FDesigned.Form) throw Exception(QStringLiteral("The factory of %1 builds no form").arg(Entry.ClassName));
    const QString built = QString::fromLatin1(FDesigned.Form->metaObject()->className());
    if (built != Entry.ClassName)
        throw Exception(QStringLiteral("The factory of %1 builds a %2").arg(Entry.ClassName, built));
    if (!FDesigned.Lang || FDesigned.Lang->OwnerObject() != FDesigned.Form.get())
        throw Exception(QStringLiteral("%1 has no translation component of its own").arg(Entry.ClassName));
    // Design mode and the language-change block are set before load, so both are in effect while
    // the stored data is read.
    FDesigned.Lang->SetDesigning(true);
    FDesigned.Lang->BlockLanguageChanging = true;
    load();
}

TqvDesignSession::~TqvDesignSession() = default;

void TqvDesignSession::load()
{
    TqvCustomLang *lang = FDesigned.Lang;
    QList<const QMetaObject *> chain;
    // Prepending puts the root class first and the form's own class last, so a derived class's
    // data is read after its bases' data.
    for (const QMetaObject *m = FDesigned.Form->metaObject(); m; m = m->superClass()) chain.prepend(m);
    {
        const DeferLoaded deferred(lang);
        for (const QMetaObject *m : chain) {
            const QString formClass = QString::fromLatin1(m->className());
            const std::optional<QByteArray> data = FFolder.Read(formClass);
            // A class with no stored data is skipped, and the other classes still load.
            if (!data) continue;
            try {
                qvReadFormTranslationData(*data, lang);
            } catch (const Exception &e) {
                // The error names the class whose data failed, which can be an ancestor of the
                // form.
                throw FFolder.ReadError(formClass, e.Message());
            }
        }
    }
    // Loaded runs only after the scope above ends, with deferral off and every class's data in.
    try {
        lang->Loaded();
    } catch (const Exception &e) {
        throw FFolder.ReadError(ClassName(), e.Message());
    }
}

void TqvDesignSession::BuildList()
{
    // List building compares the widgets' texts with the active language's; the code
    // writes language 1's.
    if (Lang()->ActiveLanguage() != 1)
        throw Exception(QStringLiteral("Cannot build the lists of %1: its stored data makes language %2 active, "
                                       "but its code writes the texts of language 1")
                                .arg(ClassName())
                                .arg(Lang()->ActiveLanguage()));
    Lang()->BuildList();
}

QByteArray TqvDesignSession::DataToStore() const
{
    const TqvDesignFormEntry *ancestor = FRegistry.Ancestor(FEntry);
    if (!ancestor) return qvWriteFormTranslationData(Lang());
    // The ancestor session runs its own factory and reads the same folder, so a staged ancestor is
    // compared on its new data.
    const TqvDesignSession base(FRegistry, *ancestor, FFolder);
    return qvWriteFormTranslationData(Lang(), base.Lang());
}
