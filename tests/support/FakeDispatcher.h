/*
 * Stands in for the dispatcher. Each component is kept once, in order of first addition, for
 * GetVerbalixs to index. Translation lookups join base and language with a bar to form the Memory
 * key, and every question is counted, hit or miss.
 */
#pragma once
// A dispatcher for tests: registers components in order and answers test mode and a
// translation memory held in a map.

#include "qvComp.h"
#include "qvCustomDispatcher.h"
#include "text/qvTestModeInfo.h"

#include <QHash>

class FakeDispatcher : public TqvCustomDispatcher
{
public:
    void AddReference(TqvCustomLang *c) override
    {
        // Duplicates are ignored, so a single removeOne takes a component out completely.
        if (!Registered.contains(c)) Registered << c;
    }
    void RemovePossibleReference(TqvCustomLang *c) override { Registered.removeOne(c); }
    int GetVerbalixsCount() const override { return int(Registered.size()); }
    TqvCustomLang *GetVerbalixs(int i) const override { return Registered.at(i); }
    int NumOfLanguages() const override { return 4; }
    int DefaultLanguage() const override { return 1; }
    bool UseDefaultLanguage() const override { return false; }
    const TTestModeInfo *TestModeInfo() const override { return &TestMode; }
    // This only reports the flag; TranslationMemory answers from Memory whether or not it is set.
    bool UseTranslationMemoryForComponents() const override { return MemoryOn; }
    bool TranslationMemory(const QString &Base, const QString &Language, QString &Out) override
    {
        ++MemoryQuestions;
        const auto it = Memory.constFind(Base + '|' + Language);
        if (it == Memory.constEnd()) return false;
        // Out stays untouched on a miss.
        Out = *it;
        return true;
    }
    bool ShallSkipObjectOrProperty(const QObject *, const QString &) const override { return false; }

    QList<TqvCustomLang *> Registered;
    TTestModeInfo TestMode;
    bool MemoryOn = false;
    QHash<QString, QString> Memory; // "base|language" -> text
    int MemoryQuestions = 0;
};
