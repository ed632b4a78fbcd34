// SPDX-License-Identifier: LGPL-2.1-or-later
// The Linux host services on this machine: the real PCI bus against lspci,
// the mapping service's refusals, and the key wait on pipes and terminals.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "hwaccess/pci.h"
#include <sorva/host.h>

namespace {

using Function = std::tuple<int, int, int, unsigned, unsigned>; // bus, dev, func, vendor, device

// "0000:00:1f.3 0403: 8086:a348 (rev 10)", domain 0 only.
std::vector<Function> lspci_functions()
{
    // The pointer's deleter is pclose, so the child is reaped on every way out, an exception
    // included.
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen("lspci -n -D 2>/dev/null", "r"), pclose);
    if (!pipe)
        return {};
    std::vector<Function> out;
    char line[512];
    while (std::fgets(line, sizeof line, pipe.get())) {
        unsigned domain, bus, dev, func, vendor, device;
        char cls[16];
        // For the sample line above this yields bus 0, device 31, function 3, 0x8086 and 0xa348.
        // The class is read with its colon, and the width of 15 leaves room for the terminator in
        // cls. Lines with fewer than seven fields are dropped.
        if (std::sscanf(line, "%x:%x:%x.%x %15s %x:%x", &domain, &bus, &dev, &func, cls, &vendor, &device) == 7 &&
            domain == 0)
            out.emplace_back(bus, dev, func, vendor, device);
    }
    return out;
}

// lspci_functions returns an empty list both when the tool is missing and when the bus is empty;
// this check tells the two apart.
bool lspci_runs()
{
    return std::system("lspci -n >/dev/null 2>&1") == 0;
}

// The functions of domain 0 in the kernel's device folder, as lspci lists
// them; only where that folder is empty is there no bus to compare with.
size_t sysfs_domain0_functions()
{
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen("ls /sys/bus/pci/devices 2>/dev/null", "r"), pclose);
    size_t n = 0;
    char line[64];
    while (pipe && std::fgets(line, sizeof line, pipe.get()))
        n += std::strncmp(line, "0000:", 5) == 0;
    return n;
}

TEST(LinuxHost, ScanOfTheRealBusMatchesLspci)
{
    ASSERT_TRUE(lspci_runs()) << "lspci (pciutils) is needed";
    const size_t present = sysfs_domain0_functions();
    if (present == 0)
        GTEST_SKIP() << "no PCI bus is visible";
    ASSERT_EQ(lspci_functions().size(), present) << "lspci does not list every function of the bus";
    std::vector<pciinfo_s> list(PCI_MAX_CARDS);
    unsigned n = 0;
    ASSERT_EQ(pci_scan(list.data(), &n), 0);
    std::vector<Function> scanned;
    for (unsigned i = 0; i < n; i++)
        scanned.emplace_back(list[i].bus, list[i].card, list[i].func, list[i].vendor, list[i].device);
    EXPECT_EQ(scanned, lspci_functions());
}

TEST(LinuxHost, AbsentFunctionReadsAllOnes)
{
    ASSERT_TRUE(lspci_runs());
    std::set<std::tuple<int, int, int>> present;
    for (const auto &f : lspci_functions())
        present.emplace(std::get<0>(f), std::get<1>(f), std::get<2>(f));
    // Searches downwards for a device number without a function 7. The first one found is read
    // once and ends the test.
    for (int dev = 31; dev >= 0; dev--) {
        if (!present.count({0, dev, 7})) {
            EXPECT_EQ(pci_config_read4(0, dev, 7, 0x00), 0xFFFFFFFFu);
            return;
        }
    }
    GTEST_SKIP() << "every function 7 on bus 0 is present";
}

TEST(LinuxHost, PresentFunctionReadsItsIds)
{
    const auto functions = lspci_functions();
    if (functions.empty())
        GTEST_SKIP() << "no PCI functions visible";
    const auto &[bus, dev, func, vendor, device] = functions.front();
    // Register 0 holds the device in the upper half: 8086:a348 reads as 0xa3488086.
    EXPECT_EQ(pci_config_read4(bus, dev, func, 0x00), device << 16 | vendor);
}

// Base address regions from sysfs, to find a page no device decodes.
std::vector<std::pair<uint64_t, uint64_t>> memory_regions()
{
    std::vector<std::pair<uint64_t, uint64_t>> out;
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen("cat /sys/bus/pci/devices/*/resource 2>/dev/null", "r"), pclose);
    char line[256];
    while (pipe && std::fgets(line, sizeof line, pipe.get())) {
        unsigned long long start, end, flags;
        // Unused entries are all zeros and fail end > start. I/O port ranges are kept as well,
        // which can only make the caller skip a page, not test a decoded one.
        if (std::sscanf(line, "%llx %llx %llx", &start, &end, &flags) == 3 && end > start)
            out.emplace_back(start, end);
    }
    return out;
}

TEST(LinuxHost, MappingOutsideEveryBaseAddressRegionIsRefused)
{
    const sorva_host_services_s *host = sorva_default_host_services();
    ASSERT_EQ(host->map_open(host->ctx), 0);
    const auto regions = memory_regions();
    for (uint32_t page : {0x00000000u, 0x000A0000u, 0x00100000u, 0xFFFFF000u}) {
        bool decoded = false;
        for (const auto &[start, end] : regions)
            decoded |= page + 0xFFFull >= start && page <= end;
        if (decoded)
            continue;
        // A marker value: a refused request must leave the caller's address untouched.
        uintptr_t linear = 0x1234;
        uint32_t mapped = 0;
        EXPECT_EQ(host->map_request(host->ctx, page, 0x1000, &linear, &mapped), ENXIO) << std::hex << page;
        EXPECT_EQ(linear, 0x1234u);
    }
    uintptr_t linear = 0;
    uint32_t mapped = 0;
    // A length of zero is an invalid argument, reported differently from an address that no region
    // covers.
    EXPECT_EQ(host->map_request(host->ctx, 0x00100000, 0, &linear, &mapped), EINVAL);
    host->map_close(host->ctx);
}

// Each block is memory of its own over its whole length: what is written
// into one survives writes into the other (the sanitizers catch a short one).
TEST(LinuxHost, SharedBlocksAreSeparateMemoryOfTheirWholeLength)
{
    const sorva_host_services_s *host = sorva_default_host_services();
    constexpr size_t kSize = 4096 + 16;
    auto *first = static_cast<unsigned char *>(host->alloc_shared(host->ctx, kSize));
    auto *second = static_cast<unsigned char *>(host->alloc_shared(host->ctx, kSize));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    std::memset(first, 0xA5, kSize);
    std::memset(second, 0x5A, kSize);
    EXPECT_EQ(std::count(first, first + kSize, 0xA5), static_cast<std::ptrdiff_t>(kSize));
    EXPECT_EQ(std::count(second, second + kSize, 0x5A), static_cast<std::ptrdiff_t>(kSize));
    host->free_shared(host->ctx, first);
    host->free_shared(host->ctx, second);
}

// Puts fd in place of standard input for the lifetime of the object.
class StdinFrom {
public:
    // The original input is duplicated before dup2 replaces it, otherwise nothing would be left to
    // restore. The caller still owns fd and closes it.
    explicit StdinFrom(int fd) : saved_(dup(STDIN_FILENO)) { dup2(fd, STDIN_FILENO); }
    ~StdinFrom()
    {
        dup2(saved_, STDIN_FILENO);
        close(saved_);
    }
    StdinFrom(const StdinFrom &) = delete;
    StdinFrom &operator=(const StdinFrom &) = delete;

private:
    int saved_;
};

TEST(LinuxHostKey, PipeGivesUpOneByte)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "xy", 2), 2);
    // With the write end closed, a wait that swallowed both bytes would make the read below return
    // 0 instead of blocking forever.
    close(fds[1]);
    StdinFrom in(fds[0]);
    sorva_console_wait_key();
    char rest[4] = {};
    // Four bytes are asked for but one arrives, which shows that the wait consumed exactly the
    // 'x'.
    EXPECT_EQ(read(STDIN_FILENO, rest, sizeof rest), 1);
    EXPECT_EQ(rest[0], 'y');
    close(fds[0]);
}

TEST(LinuxHostKey, EndOfInputReturnsAtOnce)
{
    int null_fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(null_fd, 0);
    StdinFrom in(null_fd);
    // Two calls in a row show that reaching the end of input does not make a later wait block
    // either.
    sorva_console_wait_key();
    sorva_console_wait_key();
    close(null_fd);
}

TEST(LinuxHostKey, TerminalTakesOneKeyWithoutEchoAndIsRestored)
{
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    // Line mode and echo must be on to begin with, or the checks for switching and restoring would
    // pass without proving anything.
    ASSERT_TRUE(before.c_lflag & ICANON);
    ASSERT_TRUE(before.c_lflag & ECHO);

    // The key is typed once the wait has switched the terminal; should it
    // never switch, a line end ends the wait and the test fails.
    std::atomic<bool> saw_raw{false};
    // Polls up to 5000 times with a sleep of 1 ms, so it gives up after roughly five seconds. It
    // borrows local variables by reference and must be joined before they or the descriptors go
    // away.
    std::thread typist([&] {
        for (int i = 0; i < 5000 && !saw_raw; i++) {
            termios now{};
            if (tcgetattr(slave, &now) == 0 && !(now.c_lflag & (ICANON | ECHO)))
                saw_raw = true;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const char *keys = saw_raw ? "k" : "k\n";
        ssize_t len = static_cast<ssize_t>(std::strlen(keys));
        EXPECT_EQ(write(master, keys, static_cast<size_t>(len)), len);
    });
    {
        StdinFrom in(slave);
        sorva_console_wait_key();
    }
    typist.join();
    EXPECT_TRUE(saw_raw);

    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    // VMIN is compared too, because reading without line mode depends on it and a wait may have
    // changed it.
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);

    // Echoed characters would be readable on the master side. A zero timeout makes poll report
    // only what is already there.
    pollfd echoed{master, POLLIN, 0};
    EXPECT_EQ(poll(&echoed, 1, 0), 0) << "the key was echoed";
    close(slave);
    close(master);
}

} // namespace
