// The check of a file a command writes after its session: refused before
// the session, with the reason, and nothing created.
#include "tools/sorvactl/output_path.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

using sorvactl::check_output_path;

class OutputPath : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sorvactl-output-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        std::remove((dir + "/existing").c_str());
        chmod((dir + "/locked").c_str(), 0700);
        rmdir((dir + "/locked").c_str());
        rmdir((dir + "/sub").c_str());
        rmdir(dir.c_str());
    }
    std::string dir;
};

TEST_F(OutputPath, AcceptsAnExistingFileOrANewOneInAWritableDirectory)
{
    std::FILE *f = std::fopen((dir + "/existing").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(check_output_path("--trace", dir + "/existing"), "");
    EXPECT_EQ(check_output_path("--trace", dir + "/new.trace"), "");
    EXPECT_NE(access((dir + "/new.trace").c_str(), F_OK), 0) << "the check created the file";
}

TEST_F(OutputPath, RefusesWithTheReason)
{
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
    std::FILE *f = std::fopen((dir + "/existing").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_EQ(mkdir((dir + "/locked").c_str(), 0500), 0);
    struct Case {
        std::string path;
        std::string why;
    };
    std::vector<Case> cases = {
        {"", "--screenshot needs a file name"},
        {dir + "/sub", "cannot write --screenshot file \"" + dir + "/sub\": Is a directory"},
        {dir + "/existing/x.png", "cannot write --screenshot file \"" + dir + "/existing/x.png\": Not a directory"},
        {dir + "/missing/x.png", "cannot write --screenshot file \"" + dir + "/missing/x.png\": No such file or directory"},
    };
    // Permission bits do not hold back root.
    if (geteuid() != 0)
        cases.push_back({dir + "/locked/x.png", "cannot write --screenshot file \"" + dir + "/locked/x.png\": Permission denied"});
    for (const Case &c : cases)
        EXPECT_EQ(check_output_path("--screenshot", c.path), c.why) << c.path;
}

}  // namespace
