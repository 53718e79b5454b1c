// Whether another copy of this executable runs: a forked child runs the same
// executable. (That none runs after it ended cannot be asserted: the other
// tests of this program may run beside it.)
#include "util/process_table.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace partcalc {
namespace {

TEST(ProcessTable, SeesAnotherCopyOfThisExecutableWhileItRuns) {
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char byte = 0;
        (void)!::write(ready[1], "x", 1);
        (void)!::read(release[0], &byte, 1); // until the parent has looked
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_TRUE(AnotherInstanceRunning()) << "the forked copy " << child << " was not seen";
    ASSERT_EQ(::write(release[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (const int fd : {ready[0], ready[1], release[0], release[1]}) {
        ::close(fd);
    }
}

} // namespace
} // namespace partcalc
