#pragma once
// The properties manual: every published property of every registered tooltip kind,
// with the inspector's category and display name, its type and the value a new
// tooltip of that kind holds. Read from the engine itself, so it cannot drift.

#include <QList>
#include <QString>

class QObject;

struct TManualRow
{
    QString Path;        // "Header", "TextSettings.Font"
    QString Category;    // the inspector's category, or "(Unspecified)"
    QString DisplayName; // the inspector's row text
    QString Type;        // the declared type: "int", "TAlphaColor", "TBrush*"
    QString Default;     // the value of a new object; empty for objects
    bool operator==(const TManualRow &o) const
    {
        return Path == o.Path && Category == o.Category && DisplayName == o.DisplayName && Type == o.Type &&
               Default == o.Default;
    }
};

struct TManualKind
{
    QString Name;        // the registered name ("Chat Balloon")
    QString ClassName;   // the class ("TVeltoraToolTipChatBalloon")
    QString Description; // the registry's description
    QList<TManualRow> Rows;
};

// The rows of one object's published properties, sorted by category, then path.
// Object properties are followed into their own published properties.
QList<TManualRow> ManualRowsFor(const QObject *Object);
// Every kind in the tooltip registry, in registration order (each made once to read
// its defaults).
QList<TManualKind> ManualKindsFromRegistry();
// The manual as an HTML document (the text the PDF is printed from).
QString ManualHtml(const QList<TManualKind> &Kinds);
// Prints the manual to a PDF at FileName, replacing it only when complete. False
// with Error set when it cannot be written.
bool WritePropertiesManual(const QList<TManualKind> &Kinds, const QString &FileName, QString *Error = nullptr);
