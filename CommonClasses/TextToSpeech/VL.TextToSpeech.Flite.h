#pragma once
// The speech synthesizer: the flite library's default English voice, turning a text
// into sound samples in memory. Speaking a text whole is then only a matter of playing
// those samples; nothing between two sentences can be dropped.

#include <QByteArray>
#include <QString>
#include <QStringList>

class TFliteSynthesizer
{
public:
    // Whether the voice could be loaded (once per process).
    static bool Available();
    // Mono 16-bit samples per second of what Synthesize returns.
    static constexpr int SampleRate = 16000;
    // The text as mono 16-bit samples in the machine's byte order; empty when the text
    // has nothing to say or the synthesizer failed. Any thread; one text at a time.
    static QByteArray Synthesize(const QString &Text);

    // The voice reads ASCII only and says nothing for other letters: a text in another
    // script is spelt in Latin letters first ("Привет" as "Privet", "très" as "tres").
    static QString SpeakableText(const QString &Text);
    // Whether the text holds a letter or digit to speak.
    static bool HasWords(const QString &Text);
    // The text in pieces of at most about MaxChars characters, cut after sentences, at
    // line breaks or, in a run without either, at a blank. Synthesized one after
    // another, they sound as the whole text does, and a long text need not be held as
    // sound all at once.
    static QStringList SplitIntoChunks(const QString &Text, int MaxChars = DefaultChunkChars);
    static constexpr int DefaultChunkChars = 400;
};
