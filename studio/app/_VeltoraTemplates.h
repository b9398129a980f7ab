#pragma once
// The user's library of tooltip templates, kept in memory and in one XML file in the
// per-user storage folder. The templates page and its dialogs work on it.

#include "rtl/Classes.h"

class TTooltipTemplateItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Category MEMBER FCategory)
    Q_PROPERTY(QString TemplateName MEMBER FTemplateName)
    Q_PROPERTY(QString TipClassName MEMBER FTipClassName)
    Q_PROPERTY(QString TipImage MEMBER FTipImage)
    Q_PROPERTY(TStrings *TipData READ TipData WRITE SetTipData)
    Q_PROPERTY(QString Description MEMBER FDescription)
public:
    explicit TTooltipTemplateItem(TCollection *Collection = nullptr);
    QString Category() const { return FCategory; }
    QString TemplateName() const { return FTemplateName; }
    TStrings *TipData() const { return FTipData; }
    // Copies the given list's text; a null list changes nothing.
    void SetTipData(TStrings *v)
    {
        if (v) FTipData->Assign(v);
    }

private:
    QString FCategory, FTemplateName, FTipClassName, FTipImage, FDescription;
    TStrings *FTipData;
};

class TTooltipTemplatesManager;

class TTooltipTemplateItems : public TCollection
{
    Q_OBJECT
public:
    explicit TTooltipTemplateItems(TTooltipTemplatesManager *Owner);
    TTooltipTemplateItem *Items(int i) const { return static_cast<TTooltipTemplateItem *>(TCollection::Items(i)); }
    TTooltipTemplatesManager *Owner() const { return FOwner; }

private:
    TTooltipTemplatesManager *FOwner;
};

class TTooltipTemplatesManager : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TTooltipTemplateItems *Templates READ Templates WRITE SetTemplates)
public:
    static inline const QString RootElement = QStringLiteral("VeltoraTemplates");

    explicit TTooltipTemplatesManager(TComponent *Owner = nullptr);
    TTooltipTemplateItems *Templates() const { return FTemplates; }
    void SetTemplates(TTooltipTemplateItems *v) { FTemplates->Assign(v); }

    // Nothing for a missing file or another root; EVeltoraXMLDocError for malformed XML
    // (the library is then unchanged).
    void LoadFromXMLFile(const QString &FileName);
    // Atomic; EFileError when the file cannot be written.
    void SaveToXMLFile(const QString &FileName);
    // The distinct category display names, in the order they first occur.
    void ListCategories(TStrings *Strings) const;
    bool IsTemplateNameUsed(const QString &Name) const;

private:
    TTooltipTemplateItems *FTemplates;
};

// The display name of an empty category; replaced by its translation on a language change.
extern QString StrNoCategory;
