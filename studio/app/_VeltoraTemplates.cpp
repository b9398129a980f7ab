#include "app/_VeltoraTemplates.h"

#include "app/_VeltoraSettings.h"

#include <QDomDocument>

QString StrNoCategory = QStringLiteral("<No Category>");

TTooltipTemplateItem::TTooltipTemplateItem(TCollection *Collection)
    : TCollectionItem(Collection), FTipData(new TStringList(this))
{
}

TTooltipTemplateItems::TTooltipTemplateItems(TTooltipTemplatesManager *Owner)
    : TCollection(CollectionItemFactory<TTooltipTemplateItem>(), Owner), FOwner(Owner)
{
}

TTooltipTemplatesManager::TTooltipTemplatesManager(TComponent *Owner)
    : TComponent(Owner), FTemplates(new TTooltipTemplateItems(this))
{
}

void TTooltipTemplatesManager::LoadFromXMLFile(const QString &FileName)
{
    // Read into a scratch manager first: a file that fails half-way changes nothing.
    TTooltipTemplatesManager loaded;
    if (!ReadPublishedXMLFile(&loaded, FileName, RootElement)) return;
    FTemplates->Assign(loaded.Templates());
}

void TTooltipTemplatesManager::SaveToXMLFile(const QString &FileName)
{
    if (FileName.isEmpty()) return;
    WritePublishedXMLFile(this, FileName, RootElement);
}

void TTooltipTemplatesManager::ListCategories(TStrings *Strings) const
{
    Strings->Clear();
    for (int i = 0; i < FTemplates->Count(); ++i) {
        const QString c = FTemplates->Items(i)->Category();
        const QString name = c.isEmpty() ? StrNoCategory : c;
        if (!Strings->Lines().contains(name)) Strings->Add(name);
    }
}

bool TTooltipTemplatesManager::IsTemplateNameUsed(const QString &Name) const
{
    for (int i = 0; i < FTemplates->Count(); ++i)
        if (FTemplates->Items(i)->TemplateName().compare(Name, Qt::CaseInsensitive) == 0) return true;
    return false;
}
