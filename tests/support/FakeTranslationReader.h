#pragma once
// A translation file format for tests, read through the same interface as the real
// readers:
//   "#names English,German"     the language names (comma text)
//   "[TfrmAboutBox.OtherStrings]" the lines that follow fill that form's list
//   "Label1.Text|Name:|Name (de):"  one line, fields separated by "|"
//   "#refuse TfrmFindText"      filling that form's component fails
//   "#corrupt"                  reading the file fails

#include "qvComp.h"
#include "qvTranslationFileReader.h"

#include <QHash>
#include <QIODevice>
#include <QTextStream>

class FakeTranslationFile : public TqvTranslationFile
{
public:
    void LoadInto(TqvCustomLang *c) const override
    {
        ++Loads;
        const QString owner = c->GetOwnerClassName();
        for (auto it = Lists.constBegin(); it != Lists.constEnd(); ++it) {
            if (!it.key().startsWith(owner + '.')) continue;
            TStrings *list = c->GetPropListByName(it.key().mid(owner.size() + 1));
            if (!list) continue;
            list->Clear();
            for (const QString &fields : *it)
                list->Add(QString(fields).replace('|', c->LangDelimChar()) + c->LangDelimChar());
        }
        if (Refused.contains(owner)) throw ELanguageError("refused: " + owner);
        TStringList names;
        names.SetCommaText(Names);
        c->SetLangNames(&names);
    }
    QString Names;
    QHash<QString, QStringList> Lists; // "Class.List" -> lines
    QStringList Refused;
    mutable int Loads = 0;
};

class FakeTranslationReader : public ITranslationFileReader
{
public:
    std::unique_ptr<TqvTranslationFile> Read(QIODevice &Stream, const QString &FileName) const override
    {
        ++Reads;
        auto file = std::make_unique<FakeTranslationFile>();
        QString section;
        QTextStream in(&Stream);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line == "#corrupt") throw EReadError("damaged translation file: " + FileName);
            if (line.startsWith("#names "))
                file->Names = line.mid(7);
            else if (line.startsWith("#refuse "))
                file->Refused << line.mid(8);
            else if (line.startsWith('['))
                section = line.mid(1, line.size() - 2);
            else if (!line.isEmpty())
                file->Lists[section] << line;
        }
        return file;
    }
    mutable int Reads = 0;
};
