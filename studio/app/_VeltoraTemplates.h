#pragma once
// The user's library of tooltip templates, kept in memory and in one XML file in the
// per-user storage folder, with one PNG preview per template beside it. The templates
// page and its dialogs work on it.

#include "rtl/Classes.h"
#include "rtl/FileWrite.h"
#include "rtl/SysUtils.h"

#include <QSet>

class QImage;
class TBaseToolTipObject;

// A template name that is empty, in use, or otherwise refused.
VELTORA_DECLARE_EXCEPTION(ETemplateError, Exception)

class TTooltipTemplateItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Category MEMBER FCategory)
    Q_PROPERTY(QString TemplateName READ TemplateName WRITE SetTemplateName)
    Q_PROPERTY(QString TipClassName MEMBER FTipClassName)
    Q_PROPERTY(QString TipImage MEMBER FTipImage)
    Q_PROPERTY(TStrings *TipData READ TipData WRITE SetTipData)
    Q_PROPERTY(QString Description MEMBER FDescription)
public:
    static inline const QString ImageSuffix = QStringLiteral("_TemplateImage.png");

    explicit TTooltipTemplateItem(TCollection *Collection = nullptr);
    QString Category() const { return FCategory; }
    void SetCategory(const QString &v) { FCategory = v; }
    QString TemplateName() const { return FTemplateName; }
    // Stores the name; the template's own preview file follows it to the new file name.
    void SetTemplateName(const QString &v);
    QString TipClassName() const { return FTipClassName; }
    void SetTipClassName(const QString &v) { FTipClassName = v; }
    QString TipImage() const { return FTipImage; }
    void SetTipImage(const QString &v) { FTipImage = v; }
    QString Description() const { return FDescription; }
    void SetDescription(const QString &v) { FDescription = v; }
    TStrings *TipData() const { return FTipData; }
    // Copies the given list's text; a null list changes nothing.
    void SetTipData(TStrings *v)
    {
        if (v) FTipData->Assign(v);
    }

    // Category, or StrNoCategory when it is empty.
    QString CategoryDisplayName() const;
    // Where this template's preview belongs: the storage folder, the name made safe
    // for a file name, "_TemplateImage.png".
    QString ImageFileName() const;
    // TipImage names this template's own preview file (ImageFileName): only that file
    // is ever moved or deleted with the template.
    bool OwnsTipImage() const;
    // Same category, name, class, picture and data (the description is not compared).
    bool IsSimilar(const TTooltipTemplateItem *Other) const;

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
    TTooltipTemplateItem *Add() { return static_cast<TTooltipTemplateItem *>(TCollection::Add()); }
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

    // Nothing for a missing file; EFileError for another root and EVeltoraXMLDocError for
    // malformed XML (the library is then unchanged).
    void LoadFromXMLFile(const QString &FileName);
    // Atomic; EFileError when the file cannot be written. Another studio may share the
    // file: templates it added to the file since this library last read or wrote it
    // are taken in, and those it deleted from the file are dropped, before writing.
    // True when that changed this library.
    bool SaveToXMLFile(const QString &FileName);
    // A template for Tip (its registered class name), with Data as its one-tooltip
    // project text and Image saved as its preview PNG. ETemplateError for a name of
    // blanks or one in use (IsTemplateNameUsed); EFileError when the preview cannot be
    // written (nothing is added then).
    TTooltipTemplateItem *AddTemplateItem(const TBaseToolTipObject *Tip, const QString &TemplateName,
                                          const QString &Category, const QString &Data, const QString &Description,
                                          const QImage &Image);
    // Removes Item and its own preview file; an item not in the library changes nothing.
    void DeleteTemplate(TTooltipTemplateItem *Item);
    // The distinct category display names, in the order they first occur.
    void ListCategories(TStrings *Strings) const;
    // Some template other than Except has this name, or one whose preview file name
    // would be the same (both compared without regard to case, the names also without
    // the blanks at their ends).
    bool IsTemplateNameUsed(const QString &Name, const TTooltipTemplateItem *Except = nullptr) const;
    TTooltipTemplateItem *GetSimilarTemplate(const TTooltipTemplateItem *Item) const;

private:
    // Takes in what another studio changed in the file since it was last read or written.
    bool mergeChangesOnDisk(const QString &FileName);
    void rememberNamesOnDisk();

    TTooltipTemplateItems *FTemplates;
    // The templates' names (folded) as the file held them when last read or written,
    // and that version of the file: while it is unchanged there is nothing to take in.
    QSet<QString> m_namesOnDisk;
    TFileStamp m_fileOnDisk;
};

// The display name of an empty category; replaced by its translation on a language change.
extern QString StrNoCategory;

// Name made fit to be part of a file name in the storage folder: path separators,
// characters other systems refuse and control characters become "_", a leading "."
// too, and it is held to 100 characters.
QString SafeTemplateFileName(const QString &Name);
