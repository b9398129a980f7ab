// The pointer-position pick from the main window under openbox, as users reach it: the
// toolbar's "Edit position" is clicked on the real display and keys are pressed while
// the picker waits in its own event loop.
#include "../designer/DesignerFixture.h"
#include "OpenboxSession.h"
#include "PickerTestSupport.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
const auto *const g_openbox = ::testing::AddGlobalTestEnvironment(new OpenboxSession);

QPoint centreOf(QWidget *W) { return W->mapToGlobal(W->rect().center()); }

// Once the picker shows, optionally has the window manager activate Activate (as it
// does when a pager or another program asks for it), then presses Keys. A picker still
// up after that is reported and closed, so a key that does not reach it fails the test
// instead of hanging it.
class KeysWhenPickerShows : public QObject
{
public:
    KeysWhenPickerShows(QString Keys, QWidget *Activate) : FKeys(std::move(Keys)), FActivate(Activate)
    {
        QObject::connect(&FTimer, &QTimer::timeout, this, [this] { poll(); });
        FTimer.start(50);
    }
    bool Sent = false;

private:
    void poll()
    {
        TfrmClickCoordinates *picker = ShownClickPicker();
        ++FTicks;
        if (!Sent) {
            if (!picker) {
                FTicks = 0;
                return;
            }
            if (FActivate && FTicks == 1) FActivate->activateWindow();
            if (FActivate && !FActivate->isActiveWindow() && FTicks < 40) return;
            Sent = true;
            FTicks = 0;
            EXPECT_TRUE(RunXdotool({QStringLiteral("key"), FKeys})) << FKeys.toStdString();
            return;
        }
        if (!picker) {
            FTimer.stop();
            return;
        }
        if (FTicks < 60) return;
        ADD_FAILURE() << FKeys.toStdString() << " left the picker up";
        FTimer.stop();
        picker->close();
    }
    QString FKeys;
    QWidget *FActivate;
    QTimer FTimer;
    int FTicks = 0;
};
} // namespace

TEST(ClickPickerUnderOpenbox, EscapeWithAnyModifierEndsThePickAndLeavesTheProjectUnchanged)
{
    if (!OpenboxSession::Active() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs openbox on an X display and xdotool";
    DesignerFixture f;
    f.Tip->SetTipPointerLeft(40);
    f.Tip->SetTipPointerTop(50);
    f.Main->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.Main.get()));
    auto *editPosition = f.Main->findChild<QToolButton *>(QStringLiteral("btClickEditor"));
    ASSERT_TRUE(editPosition && editPosition->isVisible());
    ASSERT_TRUE(editPosition->isEnabled());
    // The window manager may hand the focus back to the main window while the layer is up.
    for (const bool mainActivated : {false, true})
        for (const char *keys : {"Escape", "shift+Escape", "ctrl+Escape"}) {
            SCOPED_TRACE(std::string(keys) + (mainActivated ? ", main window activated" : ""));
            f.Main->SetProjectChanged(false);
            KeysWhenPickerShows press(QLatin1String(keys), mainActivated ? f.Main.get() : nullptr);
            const QPoint at = centreOf(editPosition);
            ASSERT_TRUE(RunXdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
            // The pick runs inside the click; it is over once the picker went and the
            // button can be pressed again.
            EXPECT_TRUE(QTest::qWaitFor([&] { return press.Sent && !ShownClickPicker() && editPosition->isEnabled(); },
                                        20000));
            QTest::qWait(200);
            EXPECT_EQ(f.Tip->TipPointerLeft(), 40);
            EXPECT_EQ(f.Tip->TipPointerTop(), 50);
            EXPECT_FALSE(f.Main->ProjectChanged());
        }
}
