// SPDX-License-Identifier: LGPL-2.1-or-later
// The Linux host services over a made-up /sys/bus/pci/devices: a tmpfs in a
// private mount namespace, with regular files standing for each function's
// config and resourceN files.  Mappings land in those files, so where a
// write through a mapping ends up shows which file and offset were mapped.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hwaccess/pci.h"
#include "hwaccess/physmem.h"
#include "tests/hwaccess/private_mounts.h"
#include <sorva/host.h>

namespace {

// Builds a small fake PCI tree under the devices folder and drives the host services against it,
// checking what gets mapped, what gets refused and which text is printed. The fixture's SetUp
// mounts the tmpfs, writes the bridge and the card, and only then opens the services, so they work
// on these files. Tests then call request() and compare the answer with two independent witnesses:
// the bytes in the resource files and the lines of /proc/self/maps. Parameterised fixtures derive
// from the same base and change the tree between SetUp and the request. One test forks helper
// processes before mapping anything, to see the card's lock from outside.
constexpr const char *kDevices = "/sys/bus/pci/devices";
constexpr const char *kCard = "/sys/bus/pci/devices/0000:00:03.0";

// An RV100 at 00:03.0: 16 MiB of prefetchable video memory at 0xE0000000
// (BAR 0), I/O ports at 0xC000 (BAR 1), a 16 KiB register window at
// 0xFEBF0000 (BAR 2); a host bridge at 00:00.0.
constexpr uint32_t kVideoBase = 0xE0000000;
// The region ends at 0xE0FFFFFF, so 0xE1000000 is the first address outside it; the cases for
// inner, overlong and refused requests are all computed from these two constants.
constexpr uint32_t kVideoSize = 0x1000000;
constexpr uint32_t kRegisterBase = 0xFEBF0000;
// Smaller than the 64 KiB some tests ask for, which is what leaves a tail to be reserved.
constexpr uint32_t kRegisterSize = 0x4000;

// Replaces whatever the file held, which the tests that swap the region listing rely on. The
// string's own length is written, so the NUL bytes of a configuration space go out too.
bool write_file(const std::string &path, const std::string &content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
    return static_cast<bool>(out);
}

// Sets the length without writing data, so the file reads as zeros and the 16 MiB ones take no
// tmpfs pages until a test writes to them. Calling it again on an existing path empties and
// resizes that file.
bool sized_file(const std::string &path, off_t size)
{
    const int fd = open(path.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const bool ok = ftruncate(fd, size) == 0;
    close(fd);
    return ok;
}

// Registers are stored as 32-bit words in the machine's byte order, which on a little-endian
// machine is the order of PCI. In id the low half is the vendor and the high half the device:
// 0x51591002 reads back as vendor 0x1002, device 0x5159.
std::string config_space(uint32_t id, uint32_t class_rev, std::vector<uint32_t> bars)
{
    std::string cs(256, '\0');
    auto put = [&cs](unsigned reg, uint32_t value) { std::memcpy(&cs[reg], &value, 4); };
    put(0x00, id);
    // The low half is the command register, which the scan test expects as 0x0003; the high half
    // is the status register.
    put(0x04, 0x02000003);
    put(0x08, class_rev);
    // BAR i lies at 0x10 + 4 * i, so the third one, the register window, goes to 0x18. BARs not
    // given stay zero.
    for (size_t i = 0; i < bars.size(); i++)
        put(static_cast<unsigned>(0x10 + 4 * i), bars[i]);
    return cs;
}

// One line per region as the kernel writes them: start, end, flags.
std::string resource_lines(const std::vector<std::array<uint64_t, 3>> &regions)
{
    std::string out;
    // The number of lines is fixed whatever the caller passes; regions it leaves out become lines
    // of zeros, and any past the thirteenth would be dropped.
    for (size_t i = 0; i < 13; i++) {
        // Three fields of 18 characters, two spaces, the newline and the terminator come to 58
        // bytes, so no line is cut.
        char line[80];
        const auto r = i < regions.size() ? regions[i] : std::array<uint64_t, 3>{0, 0, 0};
        std::snprintf(line, sizeof line, "0x%016llx 0x%016llx 0x%016llx\n", static_cast<unsigned long long>(r[0]),
                      static_cast<unsigned long long>(r[1]), static_cast<unsigned long long>(r[2]));
        out += line;
    }
    return out;
}

// A tmpfs over the devices folder in the test's own mount namespace.
std::string enter_private_sysfs()
{
    // The tmpfs is mounted only once the private namespace has been entered; otherwise the mount
    // would cover the real devices folder for other processes too. An empty string means success,
    // any other is the reason for skipping.
    const std::string failure = test_mounts::enter_private_namespace();
    return failure.empty() ? test_mounts::mount_tmpfs(kDevices, "fake-pci", 4 << 20) : failure;
}

class LinuxSysfs : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string failure = enter_private_sysfs();
        // Without the right to make namespaces or mounts the tests are skipped, not failed. SetUp
        // returns here with host still null, which TearDown has to cope with.
        if (!failure.empty())
            GTEST_SKIP() << failure;
        const std::string bridge = std::string(kDevices) + "/0000:00:00.0";
        ASSERT_EQ(mkdir(bridge.c_str(), 0755), 0);
        ASSERT_TRUE(write_file(bridge + "/config", config_space(0x12378086, 0x06000002, {})));
        ASSERT_TRUE(write_file(bridge + "/resource", resource_lines({})));

        const std::string card = kCard;
        ASSERT_EQ(mkdir(card.c_str(), 0755), 0);
        // The BARs carry their flag bits as hardware would show them: 0x8 marks prefetchable
        // memory and the 1 in 0xC001 marks I/O ports. The scan test expects the bases with those
        // bits removed.
        ASSERT_TRUE(write_file(card + "/config",
                               config_space(0x51591002, 0x03000000, {kVideoBase | 0x8, 0xC001, kRegisterBase})));
        // Ends are inclusive, hence the - 1: video memory is listed as 0xE0000000 to 0xE0FFFFFF.
        // The order of the lines gives the BAR number and so the N of the resourceN file.
        ASSERT_TRUE(write_file(card + "/resource",
                               resource_lines({{kVideoBase, kVideoBase + kVideoSize - 1, 0x1220c},
                                               {0xC000, 0xC0FF, 0x40101},
                                               {kRegisterBase, kRegisterBase + kRegisterSize - 1, 0x40200}})));
        ASSERT_TRUE(sized_file(card + "/resource0", kVideoSize));
        // Same size as resource0 but a separate file, so a byte written through a mapping tells
        // which of the two was chosen.
        ASSERT_TRUE(sized_file(card + "/resource0_wc", kVideoSize));
        ASSERT_TRUE(sized_file(card + "/resource2", kRegisterSize));

        // Comes last because the tree must be complete before the services open. No request is
        // made unless map_open has returned 0.
        host = sorva_default_host_services();
        ASSERT_EQ(host->map_open(host->ctx), 0);
    }

    void TearDown() override
    {
        // host is null when SetUp skipped or failed before it was set; gtest still calls TearDown
        // then.
        if (host)
            host->map_close(host->ctx);
    }

    int request(uint32_t page, uint32_t size, uintptr_t *linear, uint32_t *mapped)
    {
        return host->map_request(host->ctx, page, size, linear, mapped);
    }

    // The byte at offset in one of the card's files.
    static int file_byte(const std::string &leaf, off_t offset)
    {
        const int fd = open((std::string(kCard) + "/" + leaf).c_str(), O_RDONLY);
        if (fd < 0)
            return -1;
        unsigned char byte = 0;
        // Mappings of the file are shared, so a byte stored through one is visible to pread at
        // once, with no msync.
        const ssize_t n = pread(fd, &byte, 1, offset);
        close(fd);
        // The byte is unsigned, so 0xA5 comes back as 165 and cannot be confused with -1, which
        // stands for a missing file or an offset past its end.
        return n == 1 ? byte : -1;
    }

    // The lines of /proc/self/maps that cover [from, to), as
    // "<start>-<end> <permissions> <file or nothing>".
    static std::vector<std::string> maps_between(uintptr_t from, uintptr_t to)
    {
        std::ifstream maps("/proc/self/maps");
        std::vector<std::string> out;
        std::string line;
        while (std::getline(maps, line)) {
            std::istringstream fields(line);
            // The path stays empty for a mapping with no file behind it, because the last
            // extraction then finds nothing.
            std::string range, perms, offset, device, inode, path;
            fields >> range >> perms >> offset >> device >> inode >> path;
            const uintptr_t start = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
            const uintptr_t end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
            // Both ranges are half open, so a neighbour that merely touches from or to is left
            // out.
            if (start < to && end > from) {
                char text[200];
                // Addresses are printed relative to from, which lets the tests compare with fixed
                // text wherever the kernel placed the mapping. A mapping that began below from
                // would wrap to a huge offset and fail the comparison.
                std::snprintf(text, sizeof text, "+%llx-+%llx %s %s", static_cast<unsigned long long>(start - from),
                              static_cast<unsigned long long>(end - from), perms.c_str(), path.c_str());
                out.push_back(text);
            }
        }
        return out;
    }

    // Set near the end of SetUp and only borrowed; nothing here frees it.
    const sorva_host_services_s *host = nullptr;
};

TEST_F(LinuxSysfs, ScanReadsTheConfigFiles)
{
    // pci_scan is given no length, so the list is made as long as PCI_MAX_CARDS allows for.
    std::vector<pciinfo_s> list(PCI_MAX_CARDS);
    unsigned n = 0;
    ASSERT_EQ(pci_scan(list.data(), &n), 0);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(list[0].device, 0x1237);
    EXPECT_EQ(list[1].card, 3);
    EXPECT_EQ(list[1].vendor, 0x1002);
    EXPECT_EQ(list[1].device, 0x5159);
    EXPECT_EQ(list[1].command, 0x0003);
    EXPECT_EQ(list[1].base0, kVideoBase);
    EXPECT_EQ(list[1].base1, 0xC000u);
    EXPECT_EQ(list[1].base2, kRegisterBase);
}

struct MapCase {
    const char *name;
    uint32_t page, size;
    uint32_t mapped;       // what the host reports
    const char *file;      // the resource file behind the mapping
    uint32_t file_offset;  // of the mapping's first byte
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of MapCase.
// Without it a failure would show the case as raw bytes.
void PrintTo(const MapCase &c, std::ostream *os)
{
    *os << c.name;
}

class LinuxSysfsMapping : public LinuxSysfs, public ::testing::WithParamInterface<MapCase> {};

// The region's part of the request lies on its resource file (the
// write-combining one for prefetchable memory) at the right offset; the rest
// of the request is reserved inaccessible.
TEST_P(LinuxSysfsMapping, MapsTheRegionsPartAndReservesTheRest)
{
    const MapCase &c = GetParam();
    uintptr_t linear = 0;
    uint32_t mapped = 0;
    ASSERT_EQ(request(c.page, c.size, &linear, &mapped), 0);
    EXPECT_EQ(mapped, c.mapped);

    auto *bytes = reinterpret_cast<volatile uint8_t *>(linear);
    // Touching the first and the last mapped byte pins both ends to the file: a wrong offset or a
    // short mapping shows at one of them. The pointer is volatile so that the compiler keeps both
    // stores.
    bytes[0] = 0xA5;
    bytes[c.mapped - 1] = 0x5A;
    EXPECT_EQ(file_byte(c.file, c.file_offset), 0xA5);
    EXPECT_EQ(file_byte(c.file, c.file_offset + c.mapped - 1), 0x5A);

    std::vector<std::string> expected;
    char line[200];
    std::snprintf(line, sizeof line, "+0-+%x rw-s %s/%s", c.mapped, kCard, c.file);
    expected.push_back(line);
    // The reserved tail runs to the next page boundary. For the request of 0xFFFF bytes, (0xFFFF +
    // 0xFFF) & ~0xFFF is 0x10000, so the expected line is +4000-+10000.
    if (c.size > c.mapped) {
        // The space at the end is deliberate: maps_between prints one before the path, and this
        // mapping has no path.
        std::snprintf(line, sizeof line, "+%x-+%x ---p ", c.mapped, (c.size + 0xFFF) & ~0xFFFu);
        expected.push_back(line);
    }
    EXPECT_EQ(maps_between(linear, linear + c.size), expected);
}

// The overlong case starts 0x800000 into video memory and asks for 0x1000000 bytes. Only
// 0xE0800000 to 0xE0FFFFFF belong to the region, so 0x800000 bytes are mapped and as many
// reserved.
INSTANTIATE_TEST_SUITE_P(
    Requests, LinuxSysfsMapping,
    ::testing::Values(MapCase{"video_memory", kVideoBase, kVideoSize, kVideoSize, "resource0_wc", 0},
                      MapCase{"inner_pages", kVideoBase + 0x800000, 0x3000, 0x3000, "resource0_wc", 0x800000},
                      MapCase{"more_than_video_memory", kVideoBase + 0x800000, kVideoSize, 0x800000, "resource0_wc",
                              0x800000},
                      MapCase{"register_window", kRegisterBase, kRegisterSize, kRegisterSize, "resource2", 0},
                      MapCase{"register_window_asked_for_64k", kRegisterBase, 0xFFFF, kRegisterSize, "resource2",
                              0}),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(LinuxSysfs, AccessPastTheRegionFaultsAtOnce)
{
    uintptr_t linear = 0;
    uint32_t mapped = 0;
    ASSERT_EQ(request(kRegisterBase, 0xFFFF, &linear, &mapped), 0);
    ASSERT_EQ(mapped, kRegisterSize);
    auto *registers = reinterpret_cast<volatile uint32_t *>(linear);
    // Index 0xFFF is the last register, at byte 0x3FFC, and must still be writable.
    registers[(kRegisterSize - 4) / 4] = 1;
    // Index 0x1000 is byte 0x4000, the first one in the reserved tail. EXPECT_DEATH does the store
    // in a child process, so the fault does not end the test; the empty pattern accepts any
    // output.
    EXPECT_DEATH(registers[kRegisterSize / 4] = 1, "");
}

TEST_F(LinuxSysfs, WithoutAWriteCombiningFileTheUncachedOneIsMapped)
{
    // The file disappears after map_open has run, so the fallback to resource0 has to happen at
    // the time of the request.
    ASSERT_EQ(unlink((std::string(kCard) + "/resource0_wc").c_str()), 0);
    uintptr_t linear = 0;
    uint32_t mapped = 0;
    ASSERT_EQ(request(kVideoBase, 0x1000, &linear, &mapped), 0);
    *reinterpret_cast<volatile uint8_t *>(linear + 7) = 0x77;
    EXPECT_EQ(file_byte("resource0", 7), 0x77);
}

TEST_F(LinuxSysfs, SameRequestAgainGivesTheSameMapping)
{
    uintptr_t first = 0, second = 0;
    uint32_t mapped_first = 0, mapped_second = 0;
    ASSERT_EQ(request(kRegisterBase, 0x10000, &first, &mapped_first), 0);
    ASSERT_EQ(request(kRegisterBase, 0x10000, &second, &mapped_second), 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(mapped_second, kRegisterSize);
    // One line is the 0x4000 bytes of the file, the other the 0xC000 bytes of reserve; the
    // repeated request must leave both as they were.
    EXPECT_EQ(maps_between(first, first + 0x10000).size(), 2u);
}

TEST_F(LinuxSysfs, DeviceBoundToAKernelDriverIsStillMapped)
{
    // The link's target need not exist. Its last component, radeon, is the driver name that the
    // refusal test expects to see in the message.
    ASSERT_EQ(symlink("../../../bus/pci/drivers/radeon", (std::string(kCard) + "/driver").c_str()), 0);
    uintptr_t linear = 0;
    uint32_t mapped = 0;
    EXPECT_EQ(request(kRegisterBase, kRegisterSize, &linear, &mapped), 0);
    EXPECT_EQ(mapped, kRegisterSize);
}

// A refused mapping (here: a resource file that cannot be opened) is
// reported with what holds the memory: the kernel driver bound to the
// device, or else a region of /proc/iomem inside the BAR, such as vesafb's.
struct RefusalCase {
    const char *name;
    bool bound_to_driver;
    // Full text put in place of /proc/iomem for this case.
    const char *iomem;
    // Everything the request prints, compared exactly, newline included.
    const char *message;
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class LinuxSysfsRefusal : public LinuxSysfs, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LinuxSysfsRefusal, NamesTheFileAndWhatHoldsTheMemory)
{
    const RefusalCase &c = GetParam();
    const std::string card = kCard;
    if (c.bound_to_driver) {
        ASSERT_EQ(symlink("../../../bus/pci/drivers/radeon", (card + "/driver").c_str()), 0);
    }
    const std::string iomem = card + "/iomem-standin";
    ASSERT_TRUE(write_file(iomem, c.iomem));
    // The bind mount is visible only in the private namespace. Where the system does not allow
    // mounting over /proc the case is skipped, since the real iomem would give a different
    // message.
    if (mount(iomem.c_str(), "/proc/iomem", nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot put a stand-in over /proc/iomem: " << std::strerror(errno);
    // Both files have to go: with only the write-combining one missing, the request would succeed
    // through resource0. The expected message names resource0, the one tried last.
    ASSERT_EQ(unlink((card + "/resource0_wc").c_str()), 0);
    ASSERT_EQ(unlink((card + "/resource0").c_str()), 0);

    // A marker value; finding it unchanged afterwards shows that a refused request does not touch
    // the caller's address.
    uintptr_t linear = 0x1234;
    uint32_t mapped = 0;
    // Anything still buffered from before would otherwise be counted as the request's output; the
    // second flush pushes the request's own text out before it is read.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    const int rc = request(kVideoBase, kVideoSize, &linear, &mapped);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    EXPECT_EQ(rc, ENOENT);
    EXPECT_EQ(linear, 0x1234u);
}

// In the first case the bound driver is named. In the second, vesafb lies inside the BAR and is
// named with its range, while the entry bearing the card's own address is not taken for a holder.
// In the last, efifb at 0xFE000000 is beyond the BAR's end at 0xE0FFFFFF, so the line ends without
// a holder.
INSTANTIATE_TEST_SUITE_P(
    Holders, LinuxSysfsRefusal,
    ::testing::Values(
        RefusalCase{"bound_driver", true, "e0000000-e0ffffff : 0000:00:03.0\n",
                    "cannot map /sys/bus/pci/devices/0000:00:03.0/resource0: No such file or directory"
                    " (kernel driver radeon holds the device)\n"},
        RefusalCase{"framebuffer_in_the_bar", false,
                    "00000000-00000fff : Reserved\n"
                    "c0000000-febfffff : PCI Bus 0000:00\n"
                    "  e0000000-e0ffffff : 0000:00:03.0\n"
                    "    e0000000-e05fffff : vesafb\n",
                    "cannot map /sys/bus/pci/devices/0000:00:03.0/resource0: No such file or directory"
                    " (vesafb holds e0000000-e05fffff)\n"},
        RefusalCase{"nothing_holds_it", false,
                    "c0000000-febfffff : PCI Bus 0000:00\n"
                    "  e0000000-e0ffffff : 0000:00:03.0\n"
                    "  fe000000-fe0fffff : efifb\n",
                    "cannot map /sys/bus/pci/devices/0000:00:03.0/resource0: No such file or directory\n"}),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(LinuxSysfs, RangesOutsideEveryMemoryRegionAreRefused)
{
    uintptr_t linear = 0;
    uint32_t mapped = 0;
    // These are the pages just below and just above video memory, the I/O port base, and the page
    // just above the register window. 0xC000 is listed as a region, but of ports, so it must not
    // match as memory.
    for (uint32_t page : {kVideoBase - 0x1000, kVideoBase + kVideoSize, 0x0000C000u, kRegisterBase + kRegisterSize})
        EXPECT_EQ(request(page, 0x1000, &linear, &mapped), ENXIO) << std::hex << page;
}

// While the library holds a mapping of the card, the card's sysfs folder is
// locked: another process is refused it with EBUSY and a line naming this
// one; once the list of live mappings is empty the lock is gone.
struct SecondProcess {
    // Exit status of the process, which is the return code of its request; -1 if it never ran or
    // did not exit normally.
    int status;
    std::string printed;
};

// Forks a process that waits for go, asks for the register window and
// hands back its status and what it printed.  It is forked before this
// process maps anything, so it starts with no lock of its own.
class OtherProcess {
public:
    OtherProcess()
    {
        // If a pipe cannot be made pid_ stays -1, and run() reports that as status -1.
        if (pipe(go_) != 0 || pipe(out_) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            char byte;
            close(go_[1]);
            close(out_[0]);
            // Blocks until run() sends its byte. A return of 0 means the other end was closed
            // without one, and then no request is made and the status is 99.
            const ssize_t n = read(go_[0], &byte, 1);
            dup2(out_[1], STDOUT_FILENO);
            const sorva_host_services_s *host = sorva_default_host_services();
            uintptr_t linear = 0;
            uint32_t mapped = 0;
            const int rc = n == 1 ? host->map_request(host->ctx, kRegisterBase, kRegisterSize, &linear, &mapped) : 99;
            // _exit does not flush stdio, so without this the message would be lost in the buffer.
            // _exit itself keeps the child from running the test program's exit handlers.
            std::fflush(stdout);
            _exit(rc);
        }
        close(go_[0]);
        // The parent must give up its copy of the write end, or the read loop in run() would never
        // see the end of the output.
        close(out_[1]);
    }

    SecondProcess run()
    {
        SecondProcess result{-1, ""};
        if (pid_ <= 0 || write(go_[1], "g", 1) != 1)
            return result;
        char buffer[512];
        ssize_t n;
        // Reads to the end of the output before waiting, so that the child cannot block on a full
        // pipe while this process waits for it.
        while ((n = read(out_[0], buffer, sizeof buffer)) > 0)
            result.printed.append(buffer, static_cast<size_t>(n));
        int status = 0;
        waitpid(pid_, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

private:
    int go_[2] = {-1, -1};
    int out_[2] = {-1, -1};
    pid_t pid_ = -1;
};

TEST_F(LinuxSysfs, ASecondProcessIsRefusedTheCardWhileTheLibraryHoldsIt)
{
    // Both are forked here, ahead of the mapping; the second stays blocked on its pipe until the
    // lock should be gone.
    OtherProcess while_held, after_release;
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    void *registers = map_phys_mem(kRegisterBase, kRegisterSize);
    ::testing::internal::GetCapturedStdout();
    ASSERT_NE(registers, nullptr);

    const SecondProcess refused = while_held.run();
    EXPECT_EQ(refused.status, EBUSY);
    EXPECT_EQ(refused.printed, std::string("cannot map ") + kCard + ": Device or resource busy (process " +
                                   std::to_string(getpid()) + " holds the device)\n");

    unmap_phys_mem(registers, kRegisterSize);
    // A mapping still on the list would keep the lock, and the second process would then be
    // refused for the wrong reason.
    ASSERT_EQ(sorva_host_use().live_mappings, 0u);
    const SecondProcess granted = after_release.run();
    EXPECT_EQ(granted.status, 0);
    EXPECT_EQ(granted.printed, "");
}

}  // namespace

// A resource file shorter than the region it stands for, or a region listing
// no file can honour (4 GiB, up to 2^64, an end before its start), is refused
// before anything is mapped: a mapping past a file's end would raise SIGBUS
// on the first access.
struct HostileRegionCase {
    const char *name;
    uint64_t start, end;       // of BAR 0 in the resource listing (libpciaccess
                               // drops a region that starts at 0)
    off_t file_size;           // of resource0 and resource0_wc
    uint32_t page, size;       // the request
    int rc;
    // Empty where the refusal is silent, as for a request that matches no region.
    const char *message;
};

void PrintTo(const HostileRegionCase &c, std::ostream *os)
{
    *os << c.name;
}

class LinuxSysfsHostileRegion : public LinuxSysfs, public ::testing::WithParamInterface<HostileRegionCase> {};

TEST_P(LinuxSysfsHostileRegion, IsRefusedBeforeAnythingIsMapped)
{
    const HostileRegionCase &c = GetParam();
    const std::string card = kCard;
    // Overwrites the listing from SetUp, after map_open, with a changed BAR 0; the other two
    // regions stay as they were.
    ASSERT_TRUE(write_file(card + "/resource", resource_lines({{c.start, c.end, 0x1220c},
                                                               {0xC000, 0xC0FF, 0x40101},
                                                               {kRegisterBase, kRegisterBase + kRegisterSize - 1,
                                                                0x40200}})));
    // Both files get the same size, so falling back from one to the other cannot turn the refusal
    // into a mapping.
    ASSERT_TRUE(sized_file(card + "/resource0", c.file_size));
    ASSERT_TRUE(sized_file(card + "/resource0_wc", c.file_size));

    uintptr_t linear = 0x1234;
    uint32_t mapped = 0;
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    const int rc = request(c.page, c.size, &linear, &mapped);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    EXPECT_EQ(rc, c.rc);
    EXPECT_EQ(linear, 0x1234u);
    EXPECT_EQ(mapped, 0u);
}

// A macro because the expected messages are joined from adjacent string literals, which kCard
// cannot take part in.
#define CARD_FILE "/sys/bus/pci/devices/0000:00:03.0/"

// The BAR size in the messages is end - start + 1 in 64 bits. From 0x1000 to the top that is 2^64
// - 4096, and an end 0x1000 below the start wraps to 2^64 - 4095. The 4 GiB case would come out as
// 0 in 32 bits. A region starting at 0 is dropped, so that request finds nothing and gets ENXIO
// with no text.
INSTANTIATE_TEST_SUITE_P(
    Variants, LinuxSysfsHostileRegion,
    ::testing::Values(
        HostileRegionCase{"empty_file", kVideoBase, kVideoBase + kVideoSize - 1, 0, kVideoBase, kVideoSize, EINVAL,
                          "cannot map " CARD_FILE "resource0_wc: the file holds 0 bytes, the BAR 16777216 bytes\n"},
        HostileRegionCase{"file_one_page_short", kVideoBase, kVideoBase + kVideoSize - 1, kVideoSize - 0x1000,
                          kVideoBase, kVideoSize, EINVAL,
                          "cannot map " CARD_FILE
                          "resource0_wc: the file holds 16773120 bytes, the BAR 16777216 bytes\n"},
        HostileRegionCase{"file_short_of_an_inner_request", kVideoBase, kVideoBase + kVideoSize - 1, 0x1000,
                          kVideoBase + 0x800000, 0x1000, EINVAL,
                          "cannot map " CARD_FILE "resource0_wc: the file holds 4096 bytes, the BAR 16777216 bytes\n"},
        HostileRegionCase{"bar_of_4_gib", kVideoBase, kVideoBase + 0xFFFFFFFFull, kVideoSize, kVideoBase,
                          kVideoSize, EINVAL,
                          "cannot map " CARD_FILE
                          "resource0_wc: the file holds 16777216 bytes, the BAR 4294967296 bytes\n"},
        HostileRegionCase{"bar_of_2_to_the_64", 0, ~0ull, kVideoSize, kVideoBase, kVideoSize, ENXIO, ""},
        HostileRegionCase{"bar_to_the_top_of_2_to_the_64", 0x1000, ~0ull, kVideoSize, kVideoBase, kVideoSize, EINVAL,
                          "cannot map " CARD_FILE
                          "resource0_wc: the file holds 16777216 bytes, the BAR 18446744073709547520 bytes\n"},
        HostileRegionCase{"end_before_start", kVideoBase, kVideoBase - 0x1000, kVideoSize, kVideoBase, kVideoSize,
                          EINVAL,
                          "cannot map " CARD_FILE
                          "resource0_wc: the file holds 16777216 bytes, the BAR 18446744073709547521 bytes\n"}),
    [](const auto &test) { return std::string(test.param.name); });

#undef CARD_FILE
