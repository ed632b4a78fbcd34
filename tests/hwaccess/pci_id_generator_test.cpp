// SPDX-License-Identifier: LGPL-2.1-or-later
// The name-table generator on small lists: ordering, end rows, skipped
// sections, escaping, and the inputs it must refuse.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// What is left of one generator process once its files are deleted. status is the exit code, or -1
// if the process did not exit normally.
struct GeneratorRun {
    int status;
    std::string output; // the generated source
    std::string errors;
};

// Runs the real generator as a separate process on the given text, inside a temporary directory of
// its own, and reads back both the table and the error text.
GeneratorRun generate(const std::string &ids)
{
    // mkdtemp replaces the X characters in place, so the template has to be a writable array and
    // not a string literal.
    char dir_template[] = "/tmp/pci_id_generator_XXXXXX";
    const std::string dir = mkdtemp(dir_template);
    // The input's file name matters: the expected messages begin with "pci.ids:" and a line
    // number.
    const std::string in = dir + "/pci.ids", out = dir + "/table.cpp", err = dir + "/stderr";
    // Binary mode keeps the bytes as given. The stream is a temporary that closes at the end of
    // this statement, so the file is complete before the generator opens it.
    std::ofstream(in, std::ios::binary) << ids;
    const std::string command = std::string(SORVA_PCI_ID_GENERATOR) + " " + in + " " + out + " 2>" + err;
    GeneratorRun run;
    int raw = std::system(command.c_str());
    // system returns a wait status, which holds an exit code only if the process exited by itself.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::stringstream output, errors;
    // If the file was never created, nothing is inserted and output stays empty, which the refusal
    // test relies on.
    output << std::ifstream(out).rdbuf();
    errors << std::ifstream(err).rdbuf();
    run.output = output.str();
    run.errors = errors.str();
    // rmdir removes only an empty directory, so the files go first.
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove(err.c_str());
    rmdir(dir.c_str());
    return run;
}

TEST(PciIdGenerator, SortsVendorsAndDevicesAndClosesEveryList)
{
    // The input is deliberately out of order, with vendor 1002 before 0001 and device ffff before
    // 5144. The line with two tabs and everything after "C 03" must add no device, or ffff would
    // not end up with an empty list.
    const GeneratorRun run = generate("# comment\n"
                             "\n"
                             "1002  ATI\n"
                             "\tffff  Real FFFF\n"
                             "\t5157  RV200 \"QW\" (\?\?) back\\slash\n"
                             "\t\t1002 013a  Subsystem, not a device\n"
                             "\t5144  R100\n"
                             "0001  First\n"
                             "ffff  Illegal Vendor ID\n"
                             "C 03  Display controller\n"
                             "\t00  VGA compatible controller\n"
                             "\t\t00  VGA controller\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string expected_lists = "static const device_id_s devices_0001[] = {\n"
                                       "    {PCI_ID_LIST_END, NULL},\n"
                                       "};\n"
                                       "\n"
                                       "static const device_id_s devices_1002[] = {\n"
                                       "    {0x5144, \"R100\"},\n"
                                       "    {0x5157, \"RV200 \\\"QW\\\" (\\?\\?) back\\\\slash\"},\n"
                                       "    {0xFFFF, \"Real FFFF\"},\n"
                                       "    {PCI_ID_LIST_END, NULL},\n"
                                       "};\n"
                                       "\n"
                                       "static const device_id_s devices_FFFF[] = {\n"
                                       "    {PCI_ID_LIST_END, NULL},\n"
                                       "};\n"
                                       "\n"
                                       "const vendor_id_s vendor_ids[] = {\n"
                                       "    {0x0001, \"First\", devices_0001},\n"
                                       "    {0x1002, \"ATI\", devices_1002},\n"
                                       "    {0xFFFF, \"Illegal Vendor ID\", devices_FFFF},\n"
                                       "};\n"
                                       "\n"
                                       "const unsigned vendor_ids_count = 3;\n";
    // Without this check, a shorter output would make the unsigned subtraction below wrap. Only
    // the tail is compared, so text ahead of the lists may change freely.
    ASSERT_GE(run.output.size(), expected_lists.size());
    EXPECT_EQ(run.output.substr(run.output.size() - expected_lists.size()), expected_lists);
}

TEST(PciIdGenerator, SpellsLatinLettersInAscii)
{
    // The input is UTF-8, and one letter may become two: C3 86 turns into AE and C3 9F into ss.
    const GeneratorRun run = generate("15cf  Gesellschaft f\xC3\xBCr \xC3\x86gir \xC3\x9F\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("{0x15CF, \"Gesellschaft fur AEgir ss\", devices_15CF}"), std::string::npos);
}

TEST(PciIdGenerator, RefusesWhatItCannotRepresent)
{
    struct Case {
        const char *what;
        const char *ids;
        const char *message;
    };
    const Case cases[] = {
        {"device before any vendor", "\t1234  Orphan\n", "pci.ids:1: device line before any vendor"},
        {"vendor twice", "1002  A\n1002  B\n", "pci.ids:2: vendor listed twice"},
        {"device twice", "1002  A\n\t0001  x\n\t0001  y\n", "pci.ids:3: device listed twice"},
        {"malformed vendor", "10G2  A\n", "pci.ids:1: malformed vendor line"},
        {"malformed device", "1002  A\n\t001  x\n", "pci.ids:2: malformed device line"},
        {"no ASCII spelling", "1002  A\n\t0001  \xE2\x84\xA2\n", "pci.ids:2: name is neither ASCII"},
        {"outside Latin-1 letters", "1002  \xC2\xB2\n", "pci.ids:1: no ASCII spelling for U+00B2"},
        {"control character", "1002  A\tB\n", "pci.ids:1: name is neither ASCII"},
    };
    for (const Case &c : cases) {
        const GeneratorRun run = generate(c.ids);
        // Exactly 1 is a deliberate refusal; a crash would give another status.
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.what << ": " << run.errors;
        EXPECT_TRUE(run.output.empty()) << c.what << ": no table is left behind";
    }
}

} // namespace
