#pragma once
// The about box: the program's picture fading in, its name, version and copyright
// from the build, links to the home and support pages and to the localization
// component's page.

#include "app/_VeltoraDialogTemplate.h"

class QLabel;
class QPropertyAnimation;
class QPushButton;

class TfrmVeltoraAbout final : public TfrmVLDialogTemplate
{
    Q_OBJECT
public:
    explicit TfrmVeltoraAbout(QWidget *parent = nullptr);

    QLabel *ImageApp, *LabelAppName, *LabelSlogan, *LabelAppVersion, *LabelCopyright, *LabelComponentName;
    QPushButton *ButtonHomePage, *ButtonSupport, *ButtonComponentLogo;
    QPropertyAnimation *FAOpacity;

protected:
    void showEvent(QShowEvent *Event) override;
};
