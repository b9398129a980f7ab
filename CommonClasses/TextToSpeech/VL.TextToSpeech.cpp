#include "CommonClasses/TextToSpeech/VL.TextToSpeech.h"

#include "CommonClasses/TextToSpeech/VL.TextToSpeech.Qt.h"

IgoTextToSpeechRef TgoTextToSpeech::Create() { return std::make_shared<TgoTextToSpeechImplementation>(); }
