/*
 * Create returns the Linux implementation, held by shared pointer.
 */
#include "CommonClasses/TextToSpeech/VL.TextToSpeech.h"

#include "CommonClasses/TextToSpeech/VL.TextToSpeech.Linux.h"

IgoTextToSpeechRef TgoTextToSpeech::Create() { return std::make_shared<TgoTextToSpeechImplementation>(); }
