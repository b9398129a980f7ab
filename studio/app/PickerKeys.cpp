#include "app/PickerKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

TPickerKeys::TPickerKeys(std::function<void()> OnEscape, QObject *Parent)
    : QObject(Parent), FOnEscape(std::move(OnEscape))
{}

TPickerKeys::~TPickerKeys() { Stop(); }

void TPickerKeys::Start()
{
    if (FActive || !QCoreApplication::instance()) return;
    QCoreApplication::instance()->installEventFilter(this);
    FActive = true;
}

void TPickerKeys::Stop()
{
    if (!FActive) return;
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    FActive = false;
}

bool TPickerKeys::eventFilter(QObject *Watched, QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::ShortcutOverride:
        // Accepted, so that the window below does not run a shortcut for it.
        Event->accept();
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Escape && FOnEscape) {
            // The handler may end the picker and this filter with it.
            const auto onEscape = FOnEscape;
            onEscape();
        }
        return true;
    case QEvent::KeyRelease: return true;
    default: return QObject::eventFilter(Watched, Event);
    }
}
