/*
 * Keeps the user's tooltip template library: each item holds a template's category, name, class
 * name, data text, description and the path of its PNG preview, the item collection holds the
 * items, and the manager loads, saves, adds, deletes and looks them up. A preview lives in the
 * per-user storage folder under a file name derived from the template name by
 * SafeTemplateFileName, so renaming an item moves its own preview and deleting an item removes it.
 * Before each write, saving takes in what another studio changed in the same file. It compares
 * against the folded names and file stamp recorded by rememberNamesOnDisk after each load and
 * save.
 */
#include "app/_VeltoraTemplates.h"

#include "rtl/FileWrite.h"

#include "app/_VeltoraSettings.h"
#include "common/_VeltoraUtils.h"
#include "rtl/TypInfo.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStudioTemplates, "veltora.studio.templates")

QString StrNoCategory = QStringLiteral("<No Category>");

// Characters are replaced in place within the first 100. For example "a/b:c" becomes "a_b_c" and
// ".hidden" becomes "_hidden"; an empty name stays empty. Different names can give the same file
// name, which IsTemplateNameUsed refuses.
QString SafeTemplateFileName(const QString &Name)
{
    QString safe = Name.left(100);
    for (QChar &c : safe)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    if (safe.startsWith(QLatin1Char('.'))) safe[0] = QLatin1Char('_');
    return safe;
}

TTooltipTemplateItem::TTooltipTemplateItem(TCollection *Collection)
    : TCollectionItem(Collection), FTipData(new TStringList(this))
{}

QString TTooltipTemplateItem::CategoryDisplayName() const { return FCategory.isEmpty() ? StrNoCategory : FCategory; }

QString TTooltipTemplateItem::ImageFileName() const
{
    // Example: the name "Intro: step 1" gives "Intro_ step 1_TemplateImage.png" inside the storage
    // folder.
    return QDir(GetAppStorageFolder()).filePath(SafeTemplateFileName(FTemplateName) + ImageSuffix);
}

bool TTooltipTemplateItem::OwnsTipImage() const
{
    // The stored path comes from the templates file: it counts only where it names the
    // very file this template's name gives, inside the storage folder.
    return !FTipImage.isEmpty() &&
           QFileInfo(FTipImage).absoluteFilePath() == QFileInfo(ImageFileName()).absoluteFilePath();
}

void TTooltipTemplateItem::SetTemplateName(const QString &v)
{
    // Whether to move is decided before the name changes, because OwnsTipImage compares against
    // the file name that the old name gives. A preview that is missing or not this template's own
    // keeps its path; only the name changes.
    if (v == FTemplateName) return;
    const bool moveImage = OwnsTipImage() && QFileInfo::exists(FTipImage);
    const QString oldImage = FTipImage;
    FTemplateName = v;
    if (!moveImage) return;
    const QString target = ImageFileName();
    // Names that differ only in what SafeTemplateFileName replaces, such as "a/b" and "a:b", give
    // the same file, so the path is only restated and nothing is renamed.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(oldImage).absoluteFilePath()) {
        FTipImage = target;
        return;
    }
    // Never over another file: when the move fails the picture stays where it was.
    if (QFile::rename(oldImage, target))
        FTipImage = target;
    else
        qCWarning(lcStudioTemplates) << "Cannot move the preview" << oldImage << "to" << target;
}

bool TTooltipTemplateItem::IsSimilar(const TTooltipTemplateItem *Other) const
{
    // A null Other is never similar. The data lists are compared by their whole text.
    return Other && FCategory == Other->FCategory && FTemplateName == Other->FTemplateName &&
           FTipClassName == Other->FTipClassName && FTipImage == Other->FTipImage &&
           FTipData->Text() == Other->FTipData->Text();
}

TTooltipTemplateItems::TTooltipTemplateItems(TTooltipTemplatesManager *Owner)
    : TCollection(CollectionItemFactory<TTooltipTemplateItem>(), Owner), FOwner(Owner)
{}

TTooltipTemplatesManager::TTooltipTemplatesManager(TComponent *Owner)
    : TComponent(Owner), FTemplates(new TTooltipTemplateItems(this))
{}

void TTooltipTemplatesManager::LoadFromXMLFile(const QString &FileName)
{
    // Read into a scratch manager first: a file that fails half-way changes nothing.
    TTooltipTemplatesManager loaded;
    // A failed read leaves the templates, the remembered names and the stamp all as they were.
    if (!ReadPublishedXMLFile(&loaded, FileName, RootElement)) return;
    // Assign replaces the whole collection with the scratch copies. The names and stamp are
    // recorded afterwards so that the next save knows what the file held.
    FTemplates->Assign(loaded.Templates());
    rememberNamesOnDisk();
    m_fileOnDisk = TFileStamp::Of(FileName);
}

bool TTooltipTemplatesManager::SaveToXMLFile(const QString &FileName)
{
    // An empty file name writes nothing and reports no merge.
    if (FileName.isEmpty()) return false;
    // The merge runs before the write, so the written file keeps what another studio added. The
    // result reports the merge, not the write.
    const bool merged = mergeChangesOnDisk(FileName);
    WritePublishedXMLFile(this, FileName, RootElement);
    rememberNamesOnDisk();
    m_fileOnDisk = TFileStamp::Of(FileName);
    return merged;
}

void TTooltipTemplatesManager::rememberNamesOnDisk()
{
    m_namesOnDisk.clear();
    for (int i = 0; i < FTemplates->Count(); ++i) m_namesOnDisk.insert(FTemplates->Items(i)->TemplateName().toLower());
}

bool TTooltipTemplatesManager::mergeChangesOnDisk(const QString &FileName)
{
    const TFileStamp stamp = TFileStamp::Of(FileName);
    // A default stamp, or the stamp recorded at the last read or write, leaves nothing to take in.
    if (stamp == TFileStamp() || stamp == m_fileOnDisk) return false;
    TTooltipTemplatesManager onDisk;
    try {
        if (!ReadPublishedXMLFile(&onDisk, FileName, RootElement)) return false;
    } catch (const Exception &E) {
        // A file that cannot be read has nothing to keep: this library replaces it.
        qCWarning(lcStudioTemplates) << "The templates file cannot be read before writing:" << E.Message();
        return false;
    }
    QSet<QString> namesNow;
    bool changed = false;
    // Example: the names remembered are {a, b}, the file now holds {a, c} and the library holds
    // {a, b, d}. Then c is added, b is dropped and d, created here since the last save, is kept. A
    // name added both here and there keeps the local template.
    for (int i = 0; i < onDisk.Templates()->Count(); ++i) {
        const TTooltipTemplateItem *theirs = onDisk.Templates()->Items(i);
        const QString name = theirs->TemplateName().toLower();
        namesNow.insert(name);
        // Added by another studio (its picture is already in the storage folder).
        if (!m_namesOnDisk.contains(name) && !IsTemplateNameUsed(theirs->TemplateName())) {
            CopyPublishedProperties(theirs, FTemplates->Add());
            changed = true;
        }
    }
    // Deleted by another studio (which removed its picture too).
    for (int i = FTemplates->Count() - 1; i >= 0; --i) {
        // The loop walks from the end so that Delete does not shift the indexes still to be
        // visited. These deletions leave preview files alone.
        const QString name = FTemplates->Items(i)->TemplateName().toLower();
        if (m_namesOnDisk.contains(name) && !namesNow.contains(name)) {
            FTemplates->Delete(i);
            changed = true;
        }
    }
    return changed;
}

TTooltipTemplateItem *TTooltipTemplatesManager::AddTemplateItem(const TBaseToolTipObject *Tip,
                                                                const QString &TemplateName, const QString &Category,
                                                                const QString &Data, const QString &Description,
                                                                const QImage &Image)
{
    if (TemplateName.trimmed().isEmpty()) throw ETemplateError(QStringLiteral("A template needs a name."));
    if (IsTemplateNameUsed(TemplateName))
        throw ETemplateError(QStringLiteral("A template named \"%1\" already exists.").arg(TemplateName));
    // A scratch item outside the library gives the preview path for this name. Having no TipImage,
    // its SetTemplateName moves nothing.
    TTooltipTemplateItem probe;
    probe.SetTemplateName(TemplateName);
    const QString image = probe.ImageFileName();
    QDir().mkpath(QFileInfo(image).absolutePath());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, "PNG");
    // The storage folder is the user's: a link planted in a picture's place is replaced,
    // never written through.
    WriteFileAtomically(image, png, false);

    // The item is created only after the preview was written, so a write that throws leaves the
    // library unchanged.
    TTooltipTemplateItem *item = FTemplates->Add();
    if (Tip) item->SetTipClassName(GlobalRegisteredIntroClasses().NameByClass(Tip->metaObject()));
    // The name is set before TipImage, so SetTemplateName finds no preview of its own to move.
    item->SetTemplateName(TemplateName);
    item->SetCategory(Category);
    item->TipData()->SetText(Data);
    item->SetTipImage(image);
    item->SetDescription(Description);
    return item;
}

void TTooltipTemplatesManager::DeleteTemplate(TTooltipTemplateItem *Item)
{
    for (int i = 0; i < FTemplates->Count(); ++i) {
        if (FTemplates->Items(i) != Item) continue;
        // Only the item's own preview is removed; a TipImage naming any other file stays on disk.
        if (Item->OwnsTipImage() && QFileInfo::exists(Item->TipImage())) QFile::remove(Item->TipImage());
        FTemplates->Delete(i);
        return;
    }
}

void TTooltipTemplatesManager::ListCategories(TStrings *Strings) const
{
    // Names are listed in the order they first occur. For example the categories "", "Intro", ""
    // give "<No Category>" and then "Intro".
    Strings->Clear();
    for (int i = 0; i < FTemplates->Count(); ++i) {
        const QString name = FTemplates->Items(i)->CategoryDisplayName();
        if (!Strings->Lines().contains(name)) Strings->Add(name);
    }
}

bool TTooltipTemplatesManager::IsTemplateNameUsed(const QString &Name, const TTooltipTemplateItem *Except) const
{
    // As a tile shows the names: blanks at either end are not seen ("Dup" and "Dup ").
    const QString shown = Name.trimmed();
    // The file name is taken from the untrimmed name while the shown name is trimmed. For example
    // "Dup " matches "dup" through the trimmed comparison, and "a/b" matches "a:b" through the
    // shared file name "a_b".
    const QString file = SafeTemplateFileName(Name);
    for (int i = 0; i < FTemplates->Count(); ++i) {
        const TTooltipTemplateItem *item = FTemplates->Items(i);
        if (item == Except) continue;
        if (item->TemplateName().trimmed().compare(shown, Qt::CaseInsensitive) == 0 ||
            SafeTemplateFileName(item->TemplateName()).compare(file, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

TTooltipTemplateItem *TTooltipTemplatesManager::GetSimilarTemplate(const TTooltipTemplateItem *Item) const
{
    // A null item finds nothing. Otherwise the first similar item in collection order is returned,
    // which is Item itself when it belongs to this library.
    if (!Item) return nullptr;
    for (int i = 0; i < FTemplates->Count(); ++i)
        if (FTemplates->Items(i)->IsSimilar(Item)) return FTemplates->Items(i);
    return nullptr;
}
