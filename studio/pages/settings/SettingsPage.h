#pragma once
// The settings page: behaviour, look and icons, language and translation file, and
// the automatic update check. Every control writes its setting when it changes; the
// page shows the settings anew once they have been read.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TqvPathDisplay;

namespace Veltora::Studio {

class StudioShell;

class SettingsPage final : public QWidget
{
    Q_OBJECT
public:
    // Named "LayoutSettings"; wires the icon commands to the shell's actions.
    explicit SettingsPage(StudioShell &Shell, QWidget *parent = nullptr);

    // Shows the settings just read: check boxes, update schedule, icon brushes, the
    // icons and theme choices. Changes nothing of the settings.
    void showSettings();
    // The dispatcher takes the settings' translation file (loaded when it exists);
    // the language list shows its languages with the settings' language chosen. A file
    // that does not read leaves the built-in languages: that is said at once, or with
    // Later kept for reportLanguageFileFailure (the start says it in the chosen language).
    void setupLanguageFile(bool Later = false);
    void reportLanguageFileFailure();

Q_SIGNALS:
    // The user chose another theme (already stored in the settings).
    void themeChanged();

private:
    void build();
    void connectControls();
    void connectIconCommands();
    void reflectUpdatesSettingsChange();
    void iconFillToIcons();
    void iconStrokeToIcons();
    void showStrokeWidth();
    void chooseLanguageFile();
    void resetLanguageFile();

    StudioShell &m_shell;
    // The settings are being shown: the controls' handlers leave the settings alone.
    bool m_showing = false;
    QCheckBox *m_runMaximized = nullptr, *m_reopenLast = nullptr, *m_hideOnClickEditor = nullptr,
              *m_hideOnPlay = nullptr, *m_autoUpdates = nullptr;
    QComboBox *m_theme = nullptr, *m_icons = nullptr, *m_language = nullptr, *m_updatesInterval = nullptr;
    QLineEdit *m_languageFile = nullptr;
    // Why the translation file did not read, until it is said.
    QString m_languageFileFailure;
    QPushButton *m_addLanguage = nullptr, *m_resetLanguageFile = nullptr;
    QDoubleSpinBox *m_strokeWidth = nullptr;
    TqvPathDisplay *m_iconSample = nullptr;
    QSpinBox *m_updatesDays = nullptr;
    QLabel *m_updatesIntervalLabel = nullptr, *m_updatesDaysLabel = nullptr;
};

} // namespace Veltora::Studio
