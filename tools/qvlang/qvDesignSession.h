#pragma once
// One registered form as the form designer holds it: built from its code, its
// translation component in design mode, the stored data of its class and of its
// ancestor classes loaded (ancestors first).
//
// The texts the form's code sets are the design values, so no stored text is put on
// the form's widgets while it is loaded or its lists are built.

#include "qvDesignFormRegistry.h"

#include <QByteArray>

class TqvFormDataFolder;

class TqvDesignSession
{
public:
    // Exception for a factory that builds no form, another class or no translation
    // component owned by the form, and for data that cannot be read.
    TqvDesignSession(const TqvDesignFormRegistry &Registry, const TqvDesignFormEntry &Entry,
                     const TqvFormDataFolder &Folder);
    ~TqvDesignSession();
    TqvDesignSession(const TqvDesignSession &) = delete;
    TqvDesignSession &operator=(const TqvDesignSession &) = delete;

    const QString &ClassName() const { return FEntry.ClassName; }
    QObject *Form() const { return FDesigned.Form.get(); }
    TqvCustomLang *Lang() const { return FDesigned.Lang; }

    // BuildList, in the language the form's code writes its texts in (language 1).
    // Exception when the stored data makes another language active.
    void BuildList();
    // The data to store for the form: for an inherited form written against its
    // ancestor's component as stored, so only what differs is kept.
    QByteArray DataToStore() const;

private:
    void load();

    const TqvDesignFormRegistry &FRegistry;
    const TqvDesignFormEntry &FEntry;
    const TqvFormDataFolder &FFolder;
    TqvDesignedForm FDesigned;
};
