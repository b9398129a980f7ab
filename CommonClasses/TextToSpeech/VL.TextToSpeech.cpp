#include "VL.TextToSpeech.h"

#include "VL.TextToSpeech.Qt.h"

IgoTextToSpeechRef TgoTextToSpeech::Create()
{
    return std::make_shared<TgoTextToSpeechImplementation>();
}
