#pragma once
// Forms keep their stored translation data as a Qt resource per form class: the
// translation component in the class library's binary component stream, at
// ":/translations/<form class>.dat". A form builds its widgets and its translation
// component (named as in the data), then calls qvLoadFormTranslations. Design tools
// read and write the same files in a source folder instead.

#include <QByteArray>
#include <QString>

class QObject;
class TqvCustomLang;

QString qvFormTranslationResource(const QString &FormClassName,
                                  const QString &Folder = QStringLiteral(":/translations"));
// Reads the data of Form's class and of every ancestor class that has some, ancestors
// first (an inherited owner merges its lines into its ancestor's), then runs
// Lang->Loaded() once. A class without data is skipped. EReadError for damaged data.
void qvLoadFormTranslations(QObject *Form, TqvCustomLang *Lang,
                            const QString &Folder = QStringLiteral(":/translations"));
// Reads one data block into Lang without running Loaded. Only the component's known
// properties are set; EReadError for damaged data or anything else.
void qvReadFormTranslationData(const QByteArray &Data, TqvCustomLang *Lang);
// The data to store for Lang's form; against the ancestor form's component, the lists
// are written only when they differ from the ancestor's.
QByteArray qvWriteFormTranslationData(const TqvCustomLang *Lang, const TqvCustomLang *Ancestor = nullptr);
