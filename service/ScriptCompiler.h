#pragma once
// Compiling one posted script into the content of a playable file, in pieces: the
// script is inflated, checked and compressed again a megabyte at a time, so a compile
// holds little more than the compressed data and one tooltip's text, however large the
// scenario. Nothing here touches widgets or other objects of the event loop's thread:
// compiles run side by side on worker threads.

#include "rtl/SysUtils.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

// A script that cannot be compiled; its message is the reason we answer.
VELTORA_DECLARE_EXCEPTION(EScriptRejected, Exception)

namespace VeltoraService {

// Checks a player-format text fed in pieces of UTF-8: the root is a scenario project
// of a version the player reads, the text is valid component text, and every tooltip
// block of a kind the player knows holds valid component texts. Holds the project's
// own properties and the tooltip block being read, never the whole text.
class TScriptChecker
{
public:
    // EScriptRejected as soon as something is wrong.
    void Feed(const char *Data, qsizetype Size);
    // The end of the text: checks what only the whole text can tell.
    void Finish();
    // Blocks of tooltip kinds the player knows, as far as the project's count reaches.
    int PlayableTooltips() const { return m_playable; }

private:
    enum class DataState
    {
        Before,
        Value,
        MaybeEnded,
        After
    };
    enum class BlockState
    {
        SeekClass,
        Tooltip,
        Form
    };

    void decodePiece(const char *Data, qsizetype Size);
    void takeText(const QString &Text);
    void outerLine(const QString &Line);
    void valueLine(const QString &Line, qsizetype From);
    void dataText(const QString &Text);
    void endData();
    void dataLine(const QString &Line);
    void finishBlock();
    [[noreturn]] void reject(const QString &Reason) const;

    QByteArray m_utf8Carry;       // the start of a character cut off by the piece's end
    bool m_started = false;       // past a byte-order mark at the very start
    QString m_line;               // the line being read
    bool m_lineEndedByCR = false; // a CR LF's LF still to skip
    int m_lineNumber = 0;
    QString m_outer; // the project's text with its tooltip data left out
    bool m_sawRoot = false;
    qint64 m_tipsCount = -1; // "ZOurTipsCount", when it comes before the data
    DataState m_dataState = DataState::Before;
    QString m_dataLine; // the tooltip data's line being read
    bool m_dataEndedByCR = false;
    BlockState m_blockState = BlockState::SeekClass;
    QString m_blockClass, m_tooltipText, m_formText;
    int m_blocks = 0;
    int m_playable = 0;
};

// Inflates the zlib-compressed Packed script (at most MaxScriptSize bytes), checks it
// and returns the playable file's content for Base64Key: the script between two "-!-"
// markers, compressed at level 9 and encrypted. EScriptRejected for a script that does
// not inflate, inflates beyond MaxScriptSize, is not UTF-8, is not a scenario project
// or holds a marker.
QByteArray CompileScript(const QByteArray &Packed, const QByteArray &Base64Key, qint64 MaxScriptSize);

} // namespace VeltoraService
