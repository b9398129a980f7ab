/*
 * Maps class names read from files or streams onto a fixed list of control-model classes and
 * builds objects of them. Each entry pairs a class's meta-object, whose class name is the lookup
 * key, with a factory made by classOf. Lookups walk the list in order and compare names without
 * regard to case. CreateControlByClassName, IsControlClassName and ControlClassNames all read the
 * same list, and RegisterControlClasses passes its factories to the component stream's registry,
 * so a class added to the list becomes known to both paths.
 */
#include "controls/ControlClasses.h"

#include "controls/Animation.h"
#include "controls/Effects.h"
#include "controls/Image.h"
#include "controls/Layout.h"
#include "controls/RichTextView.h"
#include "controls/Selection.h"
#include "controls/Shapes.h"
#include "controls/Text.h"
#include "controls/Timer.h"
#include "rtl/ComponentStream.h"

namespace {
struct TControlClass
{
    const QMetaObject *Meta;
    TFmxObject *(*Create)(TComponent *AOwner);
};

template <typename T>
TControlClass classOf()
{
    // A lambda with no captures converts to the plain function pointer Create expects; T must be
    // constructible from a TComponent owner.
    return {&T::staticMetaObject, [](TComponent *AOwner) -> TFmxObject * { return new T(AOwner); }};
}

const QList<TControlClass> &controlClasses()
{
    // Built once, on the first call, and read-only afterwards.
    static const QList<TControlClass> classes = {
            classOf<TLayout>(),       classOf<TRectangle>(),    classOf<TRoundRect>(),      classOf<TEllipse>(),
            classOf<TCircle>(),       classOf<TPath>(),         classOf<TText>(),           classOf<TImage>(),
            classOf<TSelection>(),    classOf<TShadowEffect>(), classOf<TFloatAnimation>(), classOf<TTimer>(),
            classOf<TRichTextView>(),
    };
    return classes;
}

const TControlClass *findClass(const QString &ClassName)
{
    for (const TControlClass &c : controlClasses())
        if (SameText(QString::fromLatin1(c.Meta->className()), ClassName)) return &c;
    return nullptr;
}
} // namespace

TFmxObject *CreateControlByClassName(const QString &ClassName, TComponent *AOwner)
{
    const TControlClass *c = findClass(ClassName);
    // An unknown name never yields an object; the caller gets the exception instead.
    if (!c) throw EClassNotFound(QStringLiteral("Class %1 not found").arg(ClassName));
    return c->Create(AOwner);
}

bool IsControlClassName(const QString &ClassName) { return findClass(ClassName) != nullptr; }

QStringList ControlClassNames()
{
    QStringList names;
    for (const TControlClass &c : controlClasses()) names << QString::fromLatin1(c.Meta->className());
    return names;
}

void RegisterControlClasses()
{
    for (const TControlClass &c : controlClasses()) {
        // Copies the function pointer so the lambda holds it by value; the wrapper only widens the
        // result from TFmxObject to TComponent.
        auto create = c.Create;
        RegisterComponentClass(QString::fromLatin1(c.Meta->className()),
                               [create](TComponent *AOwner) -> TComponent * { return create(AOwner); });
    }
}
