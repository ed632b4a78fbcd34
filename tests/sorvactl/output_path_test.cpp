// SPDX-License-Identifier: LGPL-2.1-or-later
// The check of a file a command writes after its session: refused before
// the session, with the reason, and nothing left behind.
#include "tools/sorvactl/output_path.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using sorvactl::check_output_path;

// Each test builds a small tree in a private temporary directory, asks the path checks about
// entries in it and compares the returned text, where an empty string means the path is accepted.
// Some tests then list the directory through a sorted helper, to prove that a check left no file
// of its own behind. The fixture makes the directory before each test and afterwards removes a
// fixed set of names, so a test that makes any other entry has to delete it itself.
std::vector<std::string> names_in(const std::string &directory)
{
    std::vector<std::string> names;
    DIR *listing = opendir(directory.c_str());
    // A directory that cannot be opened yields null here, so the loop ends at once and the result
    // is an empty list.
    while (const dirent *entry = listing ? readdir(listing) : nullptr)
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            names.push_back(entry->d_name);
    if (listing)
        closedir(listing);
    // readdir returns entries in no fixed order; sorting lets callers compare with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

class OutputPath : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/sorvactl-output-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        // No single test makes all of these entries, so failures to remove a missing one are
        // ignored.
        for (const char *name : {"/existing", "/dangling", "/fifo"})
            std::remove((dir + name).c_str());
        chmod((dir + "/locked").c_str(), 0700);
        rmdir((dir + "/locked").c_str());
        rmdir((dir + "/sub").c_str());
        // rmdir removes only an empty directory, so this comes last, and an entry the lines above
        // do not know would keep the directory in place.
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
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"existing"}) << "the check left a file behind";
}

TEST_F(OutputPath, RefusesWithTheReason)
{
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
    std::FILE *f = std::fopen((dir + "/existing").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Mode 0500 allows listing and entering but not writing, so for an ordinary user making a file
    // inside fails with "Permission denied".
    ASSERT_EQ(mkdir((dir + "/locked").c_str(), 0500), 0);
    struct Case {
        std::string path;
        std::string why;
    };
    // The table holds only strings, so the link and the FIFO it names may be made after it, as
    // long as they exist before the loop runs the check.
    std::vector<Case> cases = {
        {"", "--screenshot needs a file name"},
        {dir + "/sub", "cannot write --screenshot file \"" + dir + "/sub\": Is a directory"},
        {dir + "/existing/x.png", "cannot write --screenshot file \"" + dir + "/existing/x.png\": Not a directory"},
        {dir + "/missing/x.png", "cannot write --screenshot file \"" + dir + "/missing/x.png\": No such file or directory"},
        {dir + "/dangling", "cannot write --screenshot file \"" + dir + "/dangling\": a dangling symbolic link"},
        {"/dev/null", "cannot write --screenshot file \"/dev/null\": not a regular file"},
        {dir + "/fifo", "cannot write --screenshot file \"" + dir + "/fifo\": not a regular file"},
    };
    // A relative target is resolved from the directory of the link, and nothing called
    // nothing-here is made there.
    ASSERT_EQ(symlink("nothing-here", (dir + "/dangling").c_str()), 0);
    // A plain open of a FIFO for writing waits for a reader, and there is none here, so a check
    // that simply opened the path would hang the test.
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    // Permission bits do not hold back root; a file system where no file can
    // be made does.
    if (geteuid() != 0)
        cases.push_back({dir + "/locked/x.png", "cannot write --screenshot file \"" + dir + "/locked/x.png\": Permission denied"});
    else
        cases.push_back({"/proc/version", "cannot write --screenshot file \"/proc/version\": no file can be made "
                                          "beside it (No such file or directory)"});
    for (const Case &c : cases)
        EXPECT_EQ(check_output_path("--screenshot", c.path), c.why) << c.path;
}

TEST_F(OutputPath, ADirectoryForStepFilesMustTakeNewFiles)
{
    // This file has two uses: it is the "Not a directory" case, and it is the one name the final
    // listing may show.
    std::FILE *f = std::fopen((dir + "/existing").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    struct Case {
        std::string path;
        std::string why;
    };
    std::vector<Case> cases = {
        {dir, ""},
        {"", "--screenshot-each needs a directory name"},
        {dir + "/existing", "cannot write --screenshot-each files into \"" + dir + "/existing\": Not a directory"},
        {dir + "/missing", "cannot write --screenshot-each files into \"" + dir + "/missing\": No such file or directory"},
    };
    // Root passes permission checks, so the root case uses /proc, a directory that exists but
    // takes no new files.
    if (geteuid() == 0)
        cases.push_back({"/proc", "cannot write --screenshot-each files into \"/proc\": no file can be made there "
                                  "(No such file or directory)"});
    for (const Case &c : cases)
        EXPECT_EQ(sorvactl::check_output_directory("--screenshot-each", c.path), c.why) << c.path;
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"existing"}) << "the check left a file behind";
}

// In a sticky world-writable directory a link is followed only when it is
// this user's or the directory owner's (the kernel's protected_symlinks
// rule), so a root run cannot be led to replace a file of its own.
TEST_F(OutputPath, ALinkOfAnotherUserInAStickySharedDirectoryIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making a link of another user needs root";
    // Ownership is stored as a plain number, so no account with this id has to exist.
    constexpr uid_t other = 12345;
    const std::string shared = dir + "/sub";
    const std::string target = dir + "/existing";
    const std::string link = shared + "/link.trace";
    std::FILE *f = std::fopen(target.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    struct Case {
        const char *name;
        mode_t directory_mode;
        uid_t directory_owner, link_owner;
        bool refused;
    };
    // A refusal needs a directory that is both sticky and world-writable, and a link owned by
    // neither the running user (0 here) nor the directory's owner. The first row meets all of
    // this; each later row breaks one condition, for example 01775 keeps the sticky bit but lacks
    // write permission for others.
    const Case cases[] = {
        {"sticky_shared_foreign_link", 01777, 0, other, true},
        {"sticky_shared_own_link", 01777, 0, 0, false},
        {"sticky_shared_link_of_the_directory_owner", 01777, other, other, false},
        {"shared_not_sticky", 0777, 0, other, false},
        {"sticky_not_world_writable", 01775, 0, other, false},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(chown(shared.c_str(), c.directory_owner, 0), 0);
        ASSERT_EQ(chmod(shared.c_str(), c.directory_mode), 0);
        // lchown changes the link itself; chown would follow it and change the owner of the
        // target.
        ASSERT_EQ(lchown(link.c_str(), c.link_owner, 0), 0);
        EXPECT_EQ(check_output_path("--trace", link),
                  c.refused ? "cannot write --trace file \"" + link +
                                  "\": a symbolic link of another user in a sticky world-writable directory"
                            : "")
            << c.name;
    }
    // A folder reached through such a link is refused the same way.
    const std::string folder_link = shared + "/folder";
    // This link points back to the fixture directory, the parent of the shared one, so a file left
    // behind through it would show in the last listing.
    ASSERT_EQ(symlink(dir.c_str(), folder_link.c_str()), 0);
    ASSERT_EQ(lchown(folder_link.c_str(), other, 0), 0);
    ASSERT_EQ(chown(shared.c_str(), 0, 0), 0);
    // The last row of the table left mode 01775, under which the link would be followed, so the
    // refusing mode is set again.
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    EXPECT_EQ(check_output_path("--trace", folder_link + "/new.trace"),
              "cannot write --trace file \"" + folder_link +
                  "/new.trace\": a symbolic link of another user in a sticky world-writable directory");
    EXPECT_EQ(sorvactl::check_output_directory("--screenshot-each", folder_link),
              "cannot write --screenshot-each files into \"" + folder_link +
                  "\": no file can be made there (a symbolic link of another user in a sticky world-writable "
                  "directory)");
    // TearDown does not know these two names and could not remove the shared directory while they
    // are in it. Removing a link leaves its target alone.
    std::remove(folder_link.c_str());
    std::remove(link.c_str());
    EXPECT_EQ(names_in(shared), std::vector<std::string>{}) << "the check left a file behind";
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"existing", "sub"}));
}

// A dangling link where the directory or a parent would be is named with
// where it points; anything else is left to the making of the directory.
TEST_F(OutputPath, ADanglingLinkInTheWayOfADirectoryIsNamed)
{
    ASSERT_EQ(symlink("nowhere/at/all", (dir + "/dangling").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
    // The message names the link and not the path asked about, so one text serves the link itself,
    // a path below it and the link with a trailing slash.
    const std::string named = "\"" + dir + "/dangling\" is a symbolic link to \"nowhere/at/all\", which does not exist";
    struct Case {
        std::string path, why;
    };
    // The rows with an empty result show that a missing directory, or several missing levels, is
    // no error here as long as no dangling link stands in the way.
    const Case cases[] = {
        {dir + "/dangling", named},
        {dir + "/dangling/shots", named},
        {dir + "/dangling/", named},
        {dir + "/sub", ""},
        {dir + "/sub/new/deeper", ""},
        {dir + "/missing", ""},
        {"relative-missing/shots", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sorvactl::dangling_link_in(c.path), c.why) << c.path;
}

}  // namespace
