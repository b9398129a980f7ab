#pragma once
// A control that shows a text with its text settings.

#include "controls/Control.h"
#include "controls/TextSettings.h"

class TText : public TControl
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(TTextSettings *TextSettings READ TextSettings WRITE SetTextSettings)
public:
    explicit TText(TComponent *AOwner = nullptr);

    // The height (and, without word wrap, the width) follows the text.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    QString Text() const { return FText; }
    void SetText(const QString &v);
    TTextSettings *TextSettings() const { return FTextSettings; }
    void SetTextSettings(TTextSettings *v) { FTextSettings->Assign(v); }

    void Paint(QPainter &Canvas) override;

private:
    void adjustSize();
    bool FAutoSize = false;
    QString FText;
    TTextSettings *FTextSettings;
};
