#pragma once
// The inspector's bitmap rows: the popup under a row's button ("PopupBitmapEditor")
// that clears the bitmap or loads it from an image file.

#include <QObject>
#include <QString>

class QMenu;
class QWidget;

namespace Veltora::Studio {

class StudioShell;

class BitmapRowEditor final : public QObject
{
    Q_OBJECT
public:
    // Builds the popup under Owner and registers it as the bitmap rows' editor.
    BitmapRowEditor(StudioShell &Shell, QWidget *Owner);

    QMenu *menu() const { return m_popupBitmapEditor; }
    // Opens the popup under Under for the bitmap property PropName of Owner; true
    // when the bitmap was changed.
    bool editBitmapProperty(QObject *Owner, const QString &PropName, QWidget *Under);

private:
    void loadFile();

    StudioShell &m_shell;
    QMenu *m_popupBitmapEditor = nullptr;
};

} // namespace Veltora::Studio
