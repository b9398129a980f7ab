/*
 * Loads and stores a form's translation component as binary component-stream data, one file per
 * form class. qvLoadFormTranslations reads the files of the form's class chain into the same
 * component, root ancestor first. Deferred loading stays on during the reads, so the component's
 * Loaded step runs only once, at the end. FlagGuard sets a component flag for one scope and puts a
 * chosen value back on exit, exceptions included.
 */
#include "qvFormTranslations.h"

#include "qvComp.h"
#include "rtl/ComponentStream.h"

#include <QFile>

QString qvFormTranslationResource(const QString &FormClassName, const QString &Folder)
{
    return Folder + '/' + FormClassName + QStringLiteral(".dat");
}

namespace {
// Restores a flag of the component when a read ends, also by an exception.
class FlagGuard
{
public:
    FlagGuard(TqvCustomLang *lang, void (TqvCustomLang::*set)(bool), bool during, bool after)
        : FLang(lang), FSet(set), FAfter(after)
    {
        (FLang->*FSet)(during);
    }
    ~FlagGuard() { (FLang->*FSet)(FAfter); }

private:
    TqvCustomLang *FLang;
    void (TqvCustomLang::*FSet)(bool);
    bool FAfter;
};
} // namespace

void qvReadFormTranslationData(const QByteArray &Data, TqvCustomLang *Lang)
{
    RegisterTranslationComponentClasses();
    // The loading flag is restored to its earlier value, so a read nested inside a load leaves the
    // outer loading state as it was.
    FlagGuard loading(Lang, &TComponent::SetLoading, true, Lang->IsLoading());
    BinaryToComponent(Data, Lang);
}

void qvLoadFormTranslations(QObject *Form, TqvCustomLang *Lang, const QString &Folder)
{
    QList<const QMetaObject *> chain;
    // prepend reverses the superclass walk. The chain runs from the root class down to Form's own
    // class, so ancestors' data is read first.
    for (const QMetaObject *m = Form->metaObject(); m; m = m->superClass()) chain.prepend(m);
    {
        // The inner scope closes before Loaded, so the defer flag is already false when Loaded
        // runs.
        FlagGuard deferred(Lang, &TqvCustomLang::SetDeferLoaded, true, false);
        for (const QMetaObject *m : chain) {
            QFile resource(qvFormTranslationResource(QString::fromLatin1(m->className()), Folder));
            if (!resource.exists()) continue;
            if (!resource.open(QIODevice::ReadOnly))
                throw EFileError(FormatText(QString::fromLatin1(SCannotOpenFile),
                                            {resource.fileName(), resource.errorString()}));
            qvReadFormTranslationData(resource.readAll(), Lang);
        }
    }
    Lang->Loaded();
}

QByteArray qvWriteFormTranslationData(const TqvCustomLang *Lang, const TqvCustomLang *Ancestor)
{
    TWriter writer;
    if (Ancestor) writer.SetAncestor(Ancestor);
    writer.WriteRootComponent(Lang);
    return writer.Data();
}
