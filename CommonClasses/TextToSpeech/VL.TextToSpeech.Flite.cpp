#include "CommonClasses/TextToSpeech/VL.TextToSpeech.Flite.h"

#include "rtl/LogCategories.h"

#include <QRegularExpression>
#include <algorithm>
#include <csetjmp>
#include <memory>
#include <mutex>

#include <flite/flite.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

extern "C" {
cst_voice *register_cmu_us_kal16(const char *voxdir);
void usenglish_init(cst_voice *v);
cst_lexicon *cmulex_init(void);
}

namespace {
// flite keeps its state in globals (the voice, the error jump): one text at a time.
std::mutex &synthesisLock()
{
    static std::mutex lock;
    return lock;
}

cst_voice *voice()
{
    static cst_voice *const loaded = [] {
        flite_init();
        flite_add_lang("eng", usenglish_init, cmulex_init);
        flite_add_lang("usenglish", usenglish_init, cmulex_init);
        cst_voice *v = register_cmu_us_kal16(nullptr);
        if (!v) qCWarning(lcSpeech, "The speech voice could not be loaded.");
        return v;
    }();
    return loaded;
}

// flite ends the process on an internal error unless an error jump is set. Kept free of
// objects with destructors, which the jump would skip.
cst_wave *synthesizeOrNull(const char *Text, cst_voice *Voice)
{
    jmp_buf onError;
    cst_errjmp = &onError;
    cst_wave *wave = nullptr;
    if (setjmp(onError) == 0) wave = flite_text_to_wave(Text, Voice);
    cst_errjmp = nullptr;
    return wave;
}

const icu::Transliterator *toLatin()
{
    static const std::unique_ptr<icu::Transliterator> t = [] {
        UErrorCode error = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
                icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, error));
        if (U_FAILURE(error)) made.reset();
        return made;
    }();
    return t.get();
}
} // namespace

bool TFliteSynthesizer::Available()
{
    const std::lock_guard<std::mutex> guard(synthesisLock());
    return voice() != nullptr;
}

QString TFliteSynthesizer::SpeakableText(const QString &Text)
{
    QString latin = Text;
    const bool ascii = std::all_of(Text.begin(), Text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        if (const icu::Transliterator *t = toLatin()) {
            icu::UnicodeString u(reinterpret_cast<const UChar *>(Text.utf16()), int32_t(Text.size()));
            // The transliterator's rules are read-only once built; the lock keeps its
            // lazily made sub-rules safe across threads.
            {
                static std::mutex translitLock;
                const std::lock_guard<std::mutex> guard(translitLock);
                t->transliterate(u);
            }
            latin = QString(reinterpret_cast<const QChar *>(u.getBuffer()), u.length());
        }
    }
    // What is still not ASCII (symbols, pictographs) would be read as its bytes.
    for (QChar &c : latin)
        if (c.unicode() >= 0x80 || (c.unicode() < 0x20 && c != QLatin1Char('\n'))) c = QLatin1Char(' ');
    return latin;
}

bool TFliteSynthesizer::HasWords(const QString &Text)
{
    return std::any_of(Text.begin(), Text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

QStringList TFliteSynthesizer::SplitIntoChunks(const QString &Text, int MaxChars)
{
    static const QRegularExpression boundary(QStringLiteral("[\\r\\n]+|(?<=[.!?;])\\s+"));
    QStringList chunks;
    QString current;
    const auto flush = [&] {
        if (HasWords(current)) chunks << current.trimmed();
        current.clear();
    };
    for (QString part : Text.split(boundary)) {
        part = part.simplified();
        // A run without a boundary is cut at the last blank before the limit.
        while (part.size() > MaxChars) {
            qsizetype cut = part.lastIndexOf(QLatin1Char(' '), MaxChars);
            if (cut <= 0) cut = MaxChars;
            flush();
            current = part.left(cut);
            flush();
            part = part.mid(cut).trimmed();
        }
        if (!current.isEmpty() && current.size() + 1 + part.size() > MaxChars) flush();
        if (part.isEmpty()) continue;
        if (!current.isEmpty()) current += QLatin1Char(' ');
        current += part;
    }
    flush();
    return chunks;
}

QByteArray TFliteSynthesizer::Synthesize(const QString &Text)
{
    const QString speakable = SpeakableText(Text);
    if (!HasWords(speakable)) return {};
    const QByteArray text = speakable.toLatin1();
    const std::lock_guard<std::mutex> guard(synthesisLock());
    cst_voice *v = voice();
    if (!v) return {};
    cst_wave *wave = synthesizeOrNull(text.constData(), v);
    if (!wave) {
        qCWarning(lcSpeech, "The speech synthesizer failed on a text of %d characters.", int(text.size()));
        return {};
    }
    // The voice is 16 kHz mono; resampled should another voice ever differ.
    if (wave->sample_rate != SampleRate) cst_wave_resample(wave, SampleRate);
    QByteArray samples;
    if (wave->num_channels == 1 && wave->num_samples > 0)
        samples = QByteArray(reinterpret_cast<const char *>(wave->samples), qsizetype(wave->num_samples) * 2);
    delete_wave(wave);
    return samples;
}
