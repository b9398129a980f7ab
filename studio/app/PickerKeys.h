#pragma once
// The keyboard of a full-screen picker layer. Qt hands a key to the window it takes for
// focused, which need not be the layer: the window manager may give the focus back to
// the main window (or a dialog) while the layer is up, and the layer's keyboard grab
// then delivers keys that Qt passes on to that window. So while a picker runs, every key
// of the program is its own: Escape (with any modifier keys) cancels, the rest is
// dropped, and no shortcut of the windows below fires.

#include <QObject>

#include <functional>

class TPickerKeys final : public QObject
{
public:
    explicit TPickerKeys(std::function<void()> OnEscape, QObject *Parent = nullptr);
    ~TPickerKeys() override;
    // Takes the keys of the whole program until Stop (or destruction).
    void Start();
    void Stop();
    bool Active() const { return FActive; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    std::function<void()> FOnEscape;
    bool FActive = false;
};
