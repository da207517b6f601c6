#include "platform/device/ShutdownSignal.h"

#include <gtest/gtest.h>

#include "support/WebSkip.h"

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace sk {
namespace {

// Run in a child: the flag is process-wide and must not stop the main loops of other tests.
TEST(ShutdownSignal, FirstSignalRaisesTheFlagSecondEndsTheProcess) {
    SKYKIN_SKIP_ON_WEB("a child process (fork)");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (shutdown_requested()) ::_exit(1);
        install_shutdown_signals();
        std::raise(SIGTERM);
        if (!shutdown_requested()) ::_exit(2);
        std::raise(SIGINT);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGINT);
}

}  // namespace
}  // namespace sk
