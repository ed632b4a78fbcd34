// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * Linux host services: PCI configuration space through libpciaccess, base
 * address regions mapped through their sysfs resource files, ordinary memory
 * for the mapping list, the terminal for the key wait.
 *
 * A device whose regions the library maps is held with an advisory lock
 * (flock) on its sysfs folder for as long as the library's list of live
 * mappings has entries, so that a second process using the library is
 * refused the card instead of interleaving its register writes.
 */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <pciaccess.h>

#include "hwaccess/host/host_services.h"
#include "hwaccess/host/linux_proc_lines.h"
#include "hwaccess/host_log.h"

#define SYSFS_PCI_DEVICES "/sys/bus/pci/devices"
#define PROC_IOMEM "/proc/iomem"
#define PAGE_SIZE_BYTES 4096u

/* Mappings are never given back (the layer above only drops its list), so a
 * range asked for again is answered from here instead of being mapped anew. */
#define LIVE_MAPPINGS_MAX 32

struct live_mapping_s {
    uint64_t phys;
    uint64_t aperture; /* as asked */
    uint64_t mapped;   /* the part inside the device region */
    uintptr_t linear;
};

#define DEVICE_LOCKS_MAX 8

/* A device held for the library: its sysfs folder, open and locked. */
struct device_lock_s {
    struct pci_device *dev;
    int fd;
};

static int pciaccess_ready;
static struct live_mapping_s live_mappings[LIVE_MAPPINGS_MAX];
static unsigned live_mapping_count;
static struct device_lock_s device_locks[DEVICE_LOCKS_MAX];
static unsigned device_lock_count;
/* Entries of the library's mapping list handed out and not given back. */
static unsigned list_blocks;

/* libpciaccess scans the bus once; later opens reuse its device list. */
static int linux_pci_open(void *)
{
    if (pciaccess_ready)
        return 0;
    int err = pci_system_init();
    if (err)
        return err;
    pciaccess_ready = 1;
    return 0;
}

static int linux_pci_read(void *, unsigned bus, unsigned devfn, unsigned reg, uint32_t *value)
{
    if (!pciaccess_ready)
        return ENODEV;
    struct pci_device *dev = pci_device_find_by_slot(0, bus, devfn >> 3, devfn & 7);
    if (!dev) {
        *value = 0xFFFFFFFF;
        return 0;
    }
    return pci_device_cfg_read_u32(dev, value, reg);
}

static void linux_pci_close(void *)
{
}

static void let_go_of_devices(void)
{
    for (unsigned i = 0; i < device_lock_count; i++)
        close(device_locks[i].fd);
    device_lock_count = 0;
}

/* Locks taken for a mapping whose list entry never came (no memory for it)
 * go before the next mapping is made. */
static int linux_map_open(void *ctx)
{
    if (list_blocks == 0)
        let_go_of_devices();
    return linux_pci_open(ctx);
}

/* The memory region (base address register number) of a present device that
 * holds phys, or -1. */
static int region_holding(uint64_t phys, struct pci_device **owner)
{
    struct pci_device_iterator *it = pci_slot_match_iterator_create(NULL);
    if (!it)
        return -1;
    int found = -1;
    struct pci_device *dev;
    while (found < 0 && (dev = pci_device_next(it)) != NULL) {
        if (dev->domain != 0 || pci_device_probe(dev) != 0)
            continue;
        for (int i = 0; i < 6; i++) {
            const struct pci_mem_region *r = &dev->regions[i];
            if (!r->is_IO && r->size && phys >= r->base_addr && phys - r->base_addr < r->size) {
                found = i;
                *owner = dev;
                break;
            }
        }
    }
    pci_iterator_destroy(it);
    return found;
}

static uint64_t whole_pages(uint64_t length)
{
    return (length + PAGE_SIZE_BYTES - 1) & ~(uint64_t)(PAGE_SIZE_BYTES - 1);
}

static void device_path(char *path, size_t room, const struct pci_device *dev, const char *leaf)
{
    snprintf(path, room, SYSFS_PCI_DEVICES "/%04x:%02x:%02x.%u/%s", (unsigned)dev->domain, (unsigned)dev->bus,
             (unsigned)dev->dev, (unsigned)dev->func, leaf);
}

/* A region of /proc/iomem inside the device region other than the device's
 * own entry: a driver (vesafb, say) holds that memory.  Root sees the real
 * addresses there; others see zeros, and then no holder is found. */
static int iomem_holder(const struct pci_mem_region *region, const char *device, char *holder, size_t room)
{
    FILE *iomem = fopen(PROC_IOMEM, "r");
    if (!iomem)
        return 0;
    /* A region listed as running past the top of the address space ends there. */
    const uint64_t last = region->size > UINT64_MAX - region->base_addr ? UINT64_MAX
                                                                          : region->base_addr + region->size - 1;
    char line[256];
    int found = 0;
    while (!found && fgets(line, sizeof line, iomem)) {
        unsigned long long start, end;
        char name[128];
        if (!parse_iomem_line(line, &start, &end, name, sizeof name))
            continue;
        if (start >= region->base_addr && end <= last && strcmp(name, device) != 0) {
            snprintf(holder, room, "%s holds %llx-%llx", name, start, end);
            found = 1;
        }
    }
    fclose(iomem);
    return found;
}

/* The kernel refuses a region a driver holds: the message names the kernel
 * driver bound to the device, or the holder of the memory. */
static void report_refusal(const char *path, int err, const struct pci_device *dev, int bar)
{
    char link[256];
    char target[256];
    char device[16];
    char holder[200];
    device_path(link, sizeof link, dev, "driver");
    snprintf(device, sizeof device, "%04x:%02x:%02x.%u", (unsigned)dev->domain, (unsigned)dev->bus,
             (unsigned)dev->dev, (unsigned)dev->func);
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (n > 0) {
        target[n] = '\0';
        const char *name = strrchr(target, '/');
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_HOST, "cannot map %s: %s (kernel driver %s holds the device)\n", path, strerror(err),
               name ? name + 1 : target);
    } else if (iomem_holder(&dev->regions[bar], device, holder, sizeof holder)) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_HOST, "cannot map %s: %s (%s)\n", path, strerror(err), holder);
    } else {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_HOST, "cannot map %s: %s\n", path, strerror(err));
    }
}

/* The process that holds the flock on fd's file, as /proc/locks lists it
 * ("1: FLOCK  ADVISORY  WRITE 1234 00:17:5678 0 EOF"); 0 when not found. */
static long lock_holder(int fd)
{
    struct stat info;
    if (fstat(fd, &info) != 0)
        return 0;
    FILE *locks = fopen("/proc/locks", "r");
    if (!locks)
        return 0;
    char line[256];
    long holder = 0;
    while (holder == 0 && fgets(line, sizeof line, locks)) {
        struct proc_lock_s lock;
        if (parse_lock_line(line, &lock) && strcmp(lock.kind, "FLOCK") == 0 && lock.dev_major == major(info.st_dev) &&
            lock.dev_minor == minor(info.st_dev) && lock.inode == info.st_ino)
            holder = lock.pid;
    }
    fclose(locks);
    return holder;
}

/* Takes the device's lock for the library unless it holds it already; a
 * device another process holds is refused with EBUSY, naming the holder. */
static int hold_device(struct pci_device *dev)
{
    for (unsigned i = 0; i < device_lock_count; i++)
        if (device_locks[i].dev == dev)
            return 0;
    if (device_lock_count == DEVICE_LOCKS_MAX)
        return ENOMEM;
    char folder[256];
    snprintf(folder, sizeof folder, SYSFS_PCI_DEVICES "/%04x:%02x:%02x.%u", (unsigned)dev->domain,
             (unsigned)dev->bus, (unsigned)dev->dev, (unsigned)dev->func);
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_HOST, "cannot map %s: %s\n", folder, strerror(err));
        return err;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno == EWOULDBLOCK ? EBUSY : errno;
        long holder = err == EBUSY ? lock_holder(fd) : 0;
        if (holder > 0)
            sorva_log(SVL_LOG_ERROR, LOG_SOURCE_HOST, "cannot map %s: %s (process %ld holds the device)\n", folder,
                      strerror(err), holder);
        else
            sorva_log(SVL_LOG_ERROR, LOG_SOURCE_HOST, "cannot map %s: %s (cannot lock the device)\n", folder,
                      strerror(err));
        close(fd);
        return err;
    }
    device_locks[device_lock_count].dev = dev;
    device_locks[device_lock_count].fd = fd;
    device_lock_count++;
    return 0;
}

/* Maps length bytes of the region's resource file from offset at the fixed
 * address at: the write-combining file for a prefetchable region where the
 * kernel offers one, the uncached one otherwise. */
static int map_resource_file(const struct pci_device *dev, int bar, uint64_t offset, uint64_t length, void *at)
{
    char leaf[32];
    char path[256];
    int fd = -1;
    if (dev->regions[bar].is_prefetchable) {
        snprintf(leaf, sizeof leaf, "resource%d_wc", bar);
        device_path(path, sizeof path, dev, leaf);
        fd = open(path, O_RDWR | O_CLOEXEC);
    }
    if (fd < 0) {
        snprintf(leaf, sizeof leaf, "resource%d", bar);
        device_path(path, sizeof path, dev, leaf);
        fd = open(path, O_RDWR | O_CLOEXEC);
    }
    if (fd < 0) {
        int err = errno;
        report_refusal(path, err, dev, bar);
        return err;
    }
    /* The kernel's resource file is as long as the region; a shorter one
     * would map pages past its end, which fault with SIGBUS when touched. */
    struct stat info;
    if (fstat(fd, &info) != 0) {
        int err = errno;
        close(fd);
        report_refusal(path, err, dev, bar);
        return err;
    }
    if (info.st_size < 0 || (uint64_t)info.st_size < dev->regions[bar].size) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_HOST, "cannot map %s: the file holds %llu bytes, the BAR %llu bytes\n", path,
                  (unsigned long long)(info.st_size < 0 ? 0 : info.st_size),
                  (unsigned long long)dev->regions[bar].size);
        close(fd);
        return EINVAL;
    }
    void *address = mmap(at, (size_t)length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, (off_t)offset);
    int err = address == MAP_FAILED ? errno : 0;
    close(fd);
    if (err)
        report_refusal(path, err, dev, bar);
    return err;
}

static int linux_map_request(void *, uint32_t phys_page, uint32_t aperture_size, uintptr_t *linear,
                             uint32_t *mapped)
{
    if (!pciaccess_ready)
        return ENODEV;
    if (aperture_size == 0)
        return EINVAL;
    struct pci_device *dev = NULL;
    int bar = region_holding(phys_page, &dev);
    if (bar < 0)
        return ENXIO;
    int held = hold_device(dev);
    if (held)
        return held;
    const struct pci_mem_region *region = &dev->regions[bar];
    /* phys_page lies inside the region, so this neither wraps nor is 0; the
     * region's size itself is checked against its file before mapping. */
    uint64_t room = region->size - (phys_page - region->base_addr);
    uint64_t length = aperture_size < room ? aperture_size : room;

    for (unsigned i = 0; i < live_mapping_count; i++) {
        if (live_mappings[i].phys == phys_page && live_mappings[i].aperture == aperture_size) {
            *linear = live_mappings[i].linear;
            *mapped = (uint32_t)live_mappings[i].mapped;
            return 0;
        }
    }
    if (live_mapping_count == LIVE_MAPPINGS_MAX)
        return ENOMEM;

    /* The whole aperture is reserved inaccessible first and the region mapped
     * over its start, so that an access past the region faults at once
     * instead of reaching whatever else the process has mapped there. */
    const uint64_t span = whole_pages(aperture_size);
    void *reserved = mmap(NULL, (size_t)span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED)
        return errno;
    int err = map_resource_file(dev, bar, phys_page - region->base_addr, whole_pages(length), reserved);
    if (err) {
        munmap(reserved, (size_t)span);
        return err;
    }

    struct live_mapping_s *m = &live_mappings[live_mapping_count++];
    m->phys = phys_page;
    m->aperture = aperture_size;
    m->mapped = length;
    m->linear = (uintptr_t)reserved;
    *linear = m->linear;
    *mapped = (uint32_t)length;
    return 0;
}

static void linux_map_close(void *)
{
}

static void *linux_alloc_shared(void *, size_t size)
{
    void *block = malloc(size);
    if (block)
        list_blocks++;
    return block;
}

/* With the list's last entry the library lets go of the devices. */
static void linux_free_shared(void *, void *block)
{
    free(block);
    if (block && list_blocks > 0 && --list_blocks == 0)
        let_go_of_devices();
}

static void read_one_byte(void)
{
    unsigned char key;
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
}

/* On a terminal: one key, no echo, no Enter needed.  On a pipe or file: one
 * byte, or at once at end of input, so that scripted runs never hang. */
static void linux_wait_key(void *)
{
    fflush(stdout);
    struct termios saved;
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) {
        read_one_byte();
        return;
    }
    struct termios raw = saved;
    raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    /* Without raw mode the wait still happens, for a line instead of a key. */
    int switched = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    read_one_byte();
    if (switched)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

const sorva_host_services_s platform_host_services = {
    NULL,
    linux_pci_open,
    linux_pci_read,
    linux_pci_close,
    linux_map_open,
    linux_map_request,
    linux_map_close,
    linux_alloc_shared,
    linux_free_shared,
    linux_wait_key,
};
