// A file dialog of the real studio, as root (CI and containers run it so), lists /proc
// with "All Files" and closes at once. Qt's own icons and types of a file look into its
// contents on the main thread, and /proc/kmsg, once the kernel's messages are taken,
// never answers a read: the studio stopped answering for good.
#include "OpenboxSession.h"
#include "RealStudio.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
const auto *const g_openbox = ::testing::AddGlobalTestEnvironment(new OpenboxSession);

bool xdotool(const QStringList &Args) { return TestSupport::RunXdotool(Args, 20000); }
} // namespace

TEST(FileDialogListing, ProcIsListedAndTheDialogClosesAtOnce)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, as CI runs the studio: only root may read /proc/kmsg";
    if (!OpenboxSession::Active()) GTEST_SKIP() << "no window manager on the display";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "xdotool is not installed";
    // The kernel's messages waiting in /proc/kmsg are taken (as a system log does), so a
    // read of it waits for the next one.
    const int kmsg = ::open("/proc/kmsg", O_RDONLY | O_NONBLOCK);
    if (kmsg < 0) GTEST_SKIP() << "/proc/kmsg cannot be opened: " << std::strerror(errno);
    char buffer[65536];
    while (::read(kmsg, buffer, sizeof buffer) > 0) {}
    ::close(kmsg);
    qputenv("VELTORA_SERVICE_URL", "http://127.0.0.1:9/"); // the first show's update check finds nothing

    RealStudio studio;
    ASSERT_TRUE(studio.Up()) << "the studio did not come up";
    ASSERT_TRUE(studio.Keys({"ctrl+o"}));
    const TWindowNumber dialog = studio.WaitForWindow(QStringLiteral("Select file name..."));
    ASSERT_NE(dialog, 0u) << "no Open dialog";
    // "/proc/" and Enter in the name field, then "All Files" in the file types after it.
    ASSERT_TRUE(xdotool({"type", "--delay", "40", "/proc/"}));
    ASSERT_TRUE(xdotool({"key", "--delay", "200", "Return", "Tab", "Down"}));
    QTest::qWait(1500); // listed
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(studio.WaitUntilGone(dialog, 1000)) << "the dialog still stands: the studio does not answer";
    // And the studio goes on: it ends as users end it.
    EXPECT_TRUE(studio.Quit()) << "the studio did not end";
}
