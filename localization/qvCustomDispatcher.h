#pragma once
// What a translation component needs of the dispatcher it is linked to. The
// application's dispatcher (TVerbalixDispatcher) implements it: it registers the
// components of every form, switches them together and owns test mode, the
// translation memory and the global exclusion list.

#include "rtl/Classes.h"

class TqvCustomLang;
class TTestModeInfo;

class TqvCustomDispatcher : public TComponent
{
    Q_OBJECT
public:
    using TComponent::TComponent;

    // Registration; a component already registered is left alone.
    virtual void AddReference(TqvCustomLang *Component) = 0;
    virtual void RemovePossibleReference(TqvCustomLang *Component) = 0;
    // The registered components in registration order.
    virtual int GetVerbalixsCount() const = 0;
    virtual TqvCustomLang *GetVerbalixs(int Index) const = 0;

    // Taken over by a component linked while it is being loaded.
    virtual int NumOfLanguages() const = 0;
    virtual int DefaultLanguage() const = 0;
    virtual bool UseDefaultLanguage() const = 0;

    virtual const TTestModeInfo *TestModeInfo() const = 0;
    // Whether components ask the translation memory for their empty texts (its options
    // Active and AutoUseForComponents), and the memory's answer for one text.
    virtual bool UseTranslationMemoryForComponents() const = 0;
    virtual bool TranslationMemory(const QString &BaseText, const QString &LanguageName, QString &Translation) = 0;
    // Whether the global exclusion list excludes the object (may be null) or its property.
    virtual bool ShallSkipObjectOrProperty(const QObject *Object, const QString &PropName) const = 0;
};
