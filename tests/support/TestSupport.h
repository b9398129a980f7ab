#pragma once
// Helpers shared by the tests.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace TestSupport {
// The tests/ folder of the sources (fixtures live below it).
QString SourceDir();
// A fresh folder below the test's private HOME.
QString NewTempDir();
// The projects the program ships: the Help menu's intro tours, then the examples.
QStringList ShippedProjects();
// Runs xdotool with Args to its end within TimeoutMs; true when it succeeded.
bool RunXdotool(const QStringList &Args, int TimeoutMs = 5000);
// Data compressed at the best level: windowBits 15 gives the zlib wrapper, 31 gzip.
QByteArray Deflate(const QByteArray &Data, int WindowBits = 15);
// Head, then Piece repeated to Size bytes, then Tail, compressed quickly (zlib
// wrapper) without holding the whole data: texts of hundreds of megabytes, bombs.
QByteArray DeflateRepeated(const QByteArray &Head, const QByteArray &Piece, qint64 Size, const QByteArray &Tail);
// Runs Do with the process's file size limit at Bytes, so a write past it fails
// (as on a full disk) for any user, root too; the limit is restored afterwards.
void WithFileSizeLimit(long long Bytes, const std::function<void()> &Do);
} // namespace TestSupport

#include <QLoggingCategory>
#include <QStringList>
#include <ostream>

// Collects the messages logged in one category while it lives (one at a time).
class LogLines
{
public:
    explicit LogLines(const char *Category) : FPrevious(qInstallMessageHandler(&LogLines::handler))
    {
        current() = this;
        FCategory = Category;
    }
    ~LogLines()
    {
        qInstallMessageHandler(FPrevious);
        current() = nullptr;
    }
    QStringList Lines;

private:
    static LogLines *&current()
    {
        static LogLines *active = nullptr;
        return active;
    }
    static void handler(QtMsgType, const QMessageLogContext &Context, const QString &Message)
    {
        if (current() && Context.category && current()->FCategory == Context.category) current()->Lines << Message;
    }
    QtMessageHandler FPrevious;
    QByteArray FCategory;
};

// Readable failure messages for Qt strings: UTF-8 in quotes, control characters (the
// translation delimiter among them) as \xNN.
inline void PrintTo(const QString &S, std::ostream *Os)
{
    *Os << '"';
    for (QChar c : S) {
        if (c.unicode() < 0x20) {
            static const char hex[] = "0123456789ABCDEF";
            *Os << "\\x" << hex[c.unicode() >> 4] << hex[c.unicode() & 15];
        } else {
            *Os << QString(c).toUtf8().constData();
        }
    }
    *Os << '"';
}
inline void PrintTo(const QStringList &L, std::ostream *Os)
{
    *Os << '{';
    for (qsizetype i = 0; i < L.size(); ++i) {
        if (i) *Os << ", ";
        PrintTo(L.at(i), Os);
    }
    *Os << '}';
}
