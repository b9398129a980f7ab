#pragma once
// qvlang-tool: the form designer's design-mode work on the translation data of every
// registered form, from the command line (see Usage in qvLangTool.cpp).
//
// Exit codes: 0 done, 1 check found forms whose data a rebuild would change, 2 a
// usage error or a failure (reported on Err; no data file is then written).

#include <QStringList>

class QTextStream;
class TqvDesignFormRegistry;

int qvLangToolRun(const QStringList &Args, QTextStream &Out, QTextStream &Err);
// The same on a registry of the caller's (the other works on the global one).
int qvLangToolRun(const TqvDesignFormRegistry &Registry, const QStringList &Args, QTextStream &Out, QTextStream &Err);

// The folder of the forms' data files when --data-dir is not given.
QString qvDefaultFormDataFolder();
