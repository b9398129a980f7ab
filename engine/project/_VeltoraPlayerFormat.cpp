// The player format of a scenario project: the project written as a component text,
// its tooltips carried in two custom properties. Publishing uploads this text; the
// player reads it back from a playable file.

#include "project/_VeltoraDesignProject.h"

#include "rtl/ComponentStream.h"
#include "rtl/FileWrite.h"

#include <QFile>
#include <QSaveFile>
#include <memory>

namespace {
const QString TooltipClassNameKey = QStringLiteral("TooltipClassName");
const QString BlockSeparator = QStringLiteral("~!@#$%^&");

// Appends a component text (lines ended by LF) with every line ended by CR LF, as the
// lines of a string list's text stand.
void appendLines(QString &Out, const QString &Text)
{
    qsizetype start = 0;
    for (qsizetype lf = Text.indexOf(QLatin1Char('\n')); lf >= 0; lf = Text.indexOf(QLatin1Char('\n'), start)) {
        Out.append(QStringView(Text).sliced(start, lf - start));
        Out.append(QLatin1StringView("\r\n"));
        start = lf + 1;
    }
    if (start < Text.size()) {
        Out.append(QStringView(Text).sliced(start));
        Out.append(QLatin1StringView("\r\n"));
    }
}

// One tooltip block, its lines ended by CR LF.
void appendTipBlock(QString &Out, TBaseToolTipObject *Tip)
{
    // The class's own registered name, also for a kind this program does not register:
    // a reader that lacks the kind then skips just this block.
    QString name = RegisteredTooltipClassNameOf(Tip->metaObject());
    if (name.isEmpty()) name = Tip->ClassName();
    const QString separatorLine = BlockSeparator + QLatin1StringView("\r\n");
    Out += TooltipClassNameKey + QLatin1Char('=') + name + QLatin1StringView("\r\n");
    appendLines(Out, ComponentToText(Tip));
    Out += separatorLine;
    if (TCommonCustomForm *form = Tip->ContainerForm()) appendLines(Out, ComponentToText(form));
    Out += separatorLine;
}

// Consumes the lines from Index up to the next separator line (trimmed) or the end,
// and the separator itself; returns them, each followed by CR LF.
QString takeSection(TStrings *Strings, int &Index, bool DeleteLines)
{
    QString text;
    auto consume = [&] {
        if (DeleteLines)
            Strings->Delete(Index);
        else
            ++Index;
    };
    while (Index < Strings->Count()) {
        const QString line = Strings->Strings(Index);
        consume();
        if (line.trimmed() == BlockSeparator) break;
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

// A player-format text larger than this is refused before it is read: it comes from
// other people and is held in memory whole.
qint64 maxPlayerFormatSize() { return TStreamLimits().MaxInputSize; }
} // namespace

// ---- the two custom properties ------------------------------------------------------

void TVeltoraDesignProject::DefineProperties(TFiler *Filer)
{
    TComponent::DefineProperties(Filer);
    Filer->DefineProperty(
            QStringLiteral("ZOurTipsCount"), [this](TReader &Reader) { ReadTipsCount(Reader); },
            [this](TWriter &Writer) { WriteTipsCount(Writer); }, true);
    Filer->DefineProperty(
            QStringLiteral("ZZOurDFMData"), [this](TReader &Reader) { ReadOurDFMData(Reader); },
            [this](TWriter &Writer) { WriteOurDFMData(Writer); }, true);
}

void TVeltoraDesignProject::WriteTipsCount(TWriter &Writer) { Writer.WriteInteger(GetTipsCount()); }

void TVeltoraDesignProject::ReadTipsCount(TReader &Reader) { ATipsCount = Reader.ReadInt64(); }

void TVeltoraDesignProject::WriteOurDFMData(TWriter &Writer)
{
    // The text of the blocks is made in one piece: the same as the string list's text
    // WriteTipToDFMList fills, without a list of every line.
    QString data;
    for (TBaseToolTipObject *tip : FTipsList) {
        appendTipBlock(data, tip);
        // Room for as many blocks as the first, and some, so that the text is seldom moved.
        if (tip == FTipsList.first()) data.reserve(data.size() * FTipsList.size() * 9 / 8);
    }
    Writer.WriteString(data);
}

void TVeltoraDesignProject::ReadOurDFMData(TReader &Reader)
{
    TStringList list;
    list.SetText(Reader.ReadString());
    // The count bounds the blocks taken, as far as blocks exist: a block that consumes
    // nothing means none is left.
    for (qint64 i = 0; i < ATipsCount && list.Count() > 0; ++i) {
        const int before = list.Count();
        TBaseToolTipObject *read = nullptr;
        try {
            ReadTipFromDFMList(&list, read, true);
        } catch (const EReadError &e) {
            // The stream's positions are those of the block's own text: say which block.
            throw EReadError(QStringLiteral("Tooltip %1: %2").arg(i + 1).arg(e.Message()));
        }
        if (read) {
            std::unique_ptr<TBaseToolTipObject> tip(read);
            AddExistingTip(tip.get(), true);
            tip.release();
        }
        if (list.Count() == before) break;
    }
}

// ---- tooltip blocks --------------------------------------------------------------------

void TVeltoraDesignProject::WriteTipToDFMList(TStrings *Strings, TBaseToolTipObject *Tip)
{
    QString block;
    appendTipBlock(block, Tip);
    QStringList lines = block.split(QStringLiteral("\r\n"));
    lines.removeLast(); // after the last line end
    Strings->AddStrings(lines);
}

void TVeltoraDesignProject::ReadTipFromDFMList(TStrings *Strings, TBaseToolTipObject *&Tip, bool DeleteLines)
{
    Tip = nullptr;
    // An empty name still has its block consumed below: only that block is skipped.
    const QString className = Strings->Values(TooltipClassNameKey);

    // The class line; the list's last line would start an empty block and is not examined.
    const QString marker = TooltipClassNameKey + QLatin1Char('=');
    int index = 0;
    for (;;) {
        if (index >= Strings->Count() - 1) return;
        if (Strings->Strings(index).contains(marker)) break;
        if (DeleteLines)
            Strings->Delete(index);
        else
            ++index;
    }
    if (DeleteLines)
        Strings->Delete(index);
    else
        ++index;

    const QString tipText = takeSection(Strings, index, DeleteLines);
    const TBaseToolTipObjectClass cls =
            className.isEmpty() ? TBaseToolTipObjectClass() : GlobalRegisteredIntroClasses().ClassByName(className);
    const QString formText = takeSection(Strings, index, DeleteLines);
    if (!cls) return;

    std::unique_ptr<TBaseToolTipObject> tip(cls.Create(nullptr));
    // The window first: the tooltip's own properties may depend on its controls.
    tip->ReadingNewTooltip = true;
    tip->ReadContainerFormFromString(formText);
    tip->ReadingNewTooltip = false;
    TextToComponent(tipText, tip.get());
    Tip = tip.release();
}

// ---- reading and writing the text --------------------------------------------------------

void TVeltoraDesignProject::WriteToPlayerFormatStream(QIODevice *Stream)
{
    // "ZZOurDFMData" holds the whole scenario: it may be as large as the text the player
    // reads, not only as large as one string of other people's streams.
    TStreamLimits limits;
    limits.MaxStringSize = limits.MaxInputSize;
    const QByteArray bytes = ObjectBinaryToText(ComponentToBinary(this), limits).toUtf8();
    if (Stream->write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Cannot write the player format: %1").arg(Stream->errorString()));
}

void TVeltoraDesignProject::WriteToPlayerFormatFile(const QString &FileName)
{
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
    WriteToPlayerFormatStream(&file);
    QString reason;
    if (!CommitSaveFile(file, &reason))
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, reason));
}

void TVeltoraDesignProject::ReadFromPlayerFormatStream(QIODevice *Stream)
{
    // In pieces: asking the device for the whole limit at once would reserve it all.
    QByteArray bytes;
    char piece[64 * 1024];
    for (;;) {
        const qint64 n = Stream->read(piece, sizeof piece);
        if (n < 0) throw EReadError(QStringLiteral("Cannot read the player format: %1").arg(Stream->errorString()));
        if (n == 0) break;
        bytes.append(piece, qsizetype(n));
        if (bytes.size() > maxPlayerFormatSize())
            throw EReadError(QStringLiteral("The player format text is too large."));
    }
    TReadOptions options;
    // "ZZOurDFMData" holds the whole scenario: it may be as large as the text itself.
    options.Limits.MaxStringSize = options.Limits.MaxInputSize;
    TextToComponent(QString::fromUtf8(bytes), this, options);
    DoVersionCheck();
}

void TVeltoraDesignProject::ReadFromPlayerFormatFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    ReadFromPlayerFormatStream(&file);
}
