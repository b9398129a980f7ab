#pragma once
// The translated forms qvlang-tool works on. Each entry builds its form the way the
// form designer would: widgets and translation component, none of the form's start-up
// work (no settings read, no dispatcher, no timers).

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;
class TqvCustomLang;

// One form built for design-mode work; Lang belongs to Form.
struct TqvDesignedForm
{
    std::unique_ptr<QObject> Form;
    TqvCustomLang *Lang = nullptr;
};

struct TqvDesignFormEntry
{
    // The form's class name: its data file is named after it.
    QString ClassName;
    // The registered form class it inherits (its data is stored only where it
    // differs from that form's); empty for none.
    QString AncestorClassName;
    std::function<TqvDesignedForm()> Create;
};

class TqvDesignFormRegistry
{
public:
    // The registry the executable fills (RegisterStudioDesignForms).
    static TqvDesignFormRegistry &Instance();

    // Adds the form, or replaces the entry of the same class.
    void Register(const TqvDesignFormEntry &Entry);
    const TqvDesignFormEntry *Find(const QString &ClassName) const;
    // The entry of the form Entry inherits; null for none, Exception when that form
    // is not registered.
    const TqvDesignFormEntry *Ancestor(const TqvDesignFormEntry &Entry) const;
    const QList<TqvDesignFormEntry> &Entries() const { return FEntries; }
    bool IsEmpty() const { return FEntries.isEmpty(); }
    // The named forms (all when Names is empty), every ancestor before the forms that
    // inherit it, so their data is ready when theirs is built. Exception for an
    // unknown name, an ancestor that is not registered, or forms inheriting in a ring.
    QList<const TqvDesignFormEntry *> InAncestorOrder(const QStringList &Names = {}) const;

private:
    QList<TqvDesignFormEntry> FEntries;
};

// Defined by the studio's form library when it is linked in: registers every
// translated form of the studio.
void RegisterStudioDesignForms(TqvDesignFormRegistry &Registry);
