#include "dialogs/_VeltoraAbout.h"

#include "app/FormBuilding.h"
#include "app/StudioIcons.h"
#include "app/StudioLook.h"
#include "app/StudioText.h"
#include "common/qvPlatformExtensions.h"
#include "qvLngLnk.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>

TfrmVeltoraAbout::TfrmVeltoraAbout(QWidget *parent) : TfrmVLDialogTemplate(parent)
{
    setWindowTitle(QStringLiteral("About..."));
    setFixedSize(460, 380);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    buttonCancel->hide();

    ImageApp = NewNamed<QLabel>(LayoutClient, "ImageApp");
    ImageApp->setPixmap(StudioIconPixmap(TStudioIcon::Design, 96, ActiveStudioLook() == 1));
    ImageApp->setFixedSize(100, 100);
    auto *fade = new QGraphicsOpacityEffect(ImageApp);
    fade->setOpacity(0);
    ImageApp->setGraphicsEffect(fade);
    // The animation drives the opacity effect's "opacity" property and is owned by the dialog.
    FAOpacity = new QPropertyAnimation(fade, "opacity", this);
    FAOpacity->setObjectName(QStringLiteral("FAOpacity"));
    FAOpacity->setStartValue(0.0);
    FAOpacity->setEndValue(1.0);
    FAOpacity->setDuration(1500);
    LabelAppName = NewNamed<QLabel>(LayoutClient, "LabelAppName", QStringLiteral("Veltora Studio"));
    QFont big = LabelAppName->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    LabelAppName->setFont(big);
    LabelSlogan = NewNamed<QLabel>(LayoutClient, "LabelSlogan", QStringLiteral("Guided tours for any desktop program"));
    // Two lines where a translation is longer than the room beside the picture.
    LabelSlogan->setWordWrap(true);
    // The "%s" placeholder is replaced with the program version once translations are loaded.
    LabelAppVersion = NewNamed<QLabel>(LayoutClient, "LabelAppVersion", QStringLiteral("Version: %s"));
    LabelCopyright = NewNamed<QLabel>(LayoutClient, "LabelCopyright", QStringLiteral("Copyright Ornavel"));
    ButtonHomePage = NewNamed<QPushButton>(LayoutClient, "ButtonHomePage", QStringLiteral("Home page"));
    ButtonHomePage->setToolTip(QStringLiteral("Home page"));
    ButtonSupport = NewNamed<QPushButton>(LayoutClient, "ButtonSupport", QStringLiteral("Support"));
    ButtonSupport->setToolTip(QStringLiteral("Support page"));
    auto *labelMulti =
            NewNamed<QLabel>(LayoutClient, "LabelMultilanguage", QStringLiteral("Multilanguage support created with:"));
    ButtonComponentLogo = NewNamed<QPushButton>(LayoutClient, "ButtonComponentLogo");
    ButtonComponentLogo->setIcon(StudioIcon(TStudioIcon::Forum));
    ButtonComponentLogo->setIconSize(QSize(28, 28));
    ButtonComponentLogo->setFlat(true);
    ButtonComponentLogo->setToolTip(QStringLiteral("Ornavel Home Page"));
    LabelComponentName =
            NewNamed<QLabel>(LayoutClient, "LabelComponentName", QStringLiteral("Verbalix Localization Kit"));
    VBox(LayoutClient,
         {HBox(nullptr, {ImageApp, VBox(nullptr, {nullptr, LabelAppName, LabelSlogan, nullptr}, 0, 4)}, 0, 16),
          LabelAppVersion, LabelCopyright, HBox(nullptr, {ButtonHomePage, ButtonSupport, nullptr}, 0, 8), nullptr,
          labelMulti, HBox(nullptr, {ButtonComponentLogo, LabelComponentName, nullptr}, 0, 8)},
         4, 8);
    connect(ButtonHomePage, &QPushButton::clicked, this,
            [] { TPlatformExtensions::ShellOpen(GetWebPagesBaseAddress()); });
    connect(ButtonSupport, &QPushButton::clicked, this, [] { OpenSupportPage(); });
    connect(ButtonComponentLogo, &QPushButton::clicked, this,
            [] { TPlatformExtensions::ShellOpen(GetWebPagesBaseAddress() + QStringLiteral("verbalix")); });
    // The shadow goes on when the picture has faded in (drawn once it is opaque).
    connect(FAOpacity, &QPropertyAnimation::finished, this, [this] {
        auto *shadow = new QGraphicsDropShadowEffect(ImageApp);
        shadow->setBlurRadius(14);
        shadow->setOffset(3, 3);
        // Setting a new effect makes Qt delete the opacity effect, so the picture stays fully
        // opaque with only the shadow.
        ImageApp->setGraphicsEffect(shadow);
    });

    LoadDialogTranslations(false, {QStringLiteral("LabelAppVersion.Text"), QStringLiteral("LabelCopyright.Text")});
    const QString copyright = TPlatformExtensions::AppVersionCopyright();
    if (!copyright.isEmpty()) LabelCopyright->setText(copyright);
    // Every "%s" in the possibly translated text is replaced. For example "Version: %s" becomes
    // "Version: " followed by the version string.
    LabelAppVersion->setText(StudioText(Lang, QStringLiteral("IDS_0"), QStringLiteral("Version: %s"))
                                     .replace(QStringLiteral("%s"), TPlatformExtensions::AppVersionStr()));
}

void TfrmVeltoraAbout::showEvent(QShowEvent *Event)
{
    TfrmVLDialogTemplate::showEvent(Event);
    // Only an animation that has never run is started. Once finished, its current time is 1500, so
    // a later show does not fade the picture again.
    if (FAOpacity->state() == QAbstractAnimation::Stopped && FAOpacity->currentTime() == 0) {
        // The animation is the timer's context object, so a dialog destroyed within the 500 ms
        // drops the call.
        QTimer::singleShot(500, FAOpacity, [a = FAOpacity] { a->start(); });
    }
}
