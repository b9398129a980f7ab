#include "CommonClasses/TextToSpeech/VL.TextToSpeech.Base.h"

#include "rtl/LogCategories.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <exception>

void TgoTextToSpeechBase::SetOnAvailable(const TgoSpeechEvent &Value)
{
    FOnAvailable = Value;
    if (FAvailable) DoAvailable();
}

void TgoTextToSpeechBase::DoAvailable() { queueEvent(FOnAvailable); }
void TgoTextToSpeechBase::DoSpeechStarted() { queueEvent(FOnSpeechStarted); }
void TgoTextToSpeechBase::DoSpeechFinished() { queueEvent(FOnSpeechFinished); }

void TgoTextToSpeechBase::queueEvent(const TgoSpeechEvent &Event)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!Event.Assigned() || !app) return;
    // The application object lives on the main thread, so a queued call with it as
    // context runs there. Engine and receiver are held weakly: either may be freed
    // before the queue is processed, and the event is then dropped.
    QPointer<TgoTextToSpeechBase> sender(this);
    QMetaObject::invokeMethod(
            app,
            [sender, Event] {
                if (!sender || !Event.Receiver) return;
                try {
                    Event.Handler(sender.data());
                } catch (const std::exception &e) {
                    qCWarning(lcSpeech, "Speech event handler failed: %s", e.what());
                }
            },
            Qt::QueuedConnection);
}
