/*
 * Linux host services: PCI configuration space and base address regions
 * through libpciaccess, ordinary memory for the mapping list, the terminal
 * for the key wait.
 */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <pciaccess.h>

#include "hwaccess/host/host_services.h"

/* Mappings are never given back (the layer above only drops its list), so a
 * range asked for again is answered from here instead of being mapped anew. */
#define LIVE_MAPPINGS_MAX 32

struct live_mapping_s {
    uint64_t phys;
    uint64_t size;
    uintptr_t linear;
};

static int pciaccess_ready;
static struct live_mapping_s live_mappings[LIVE_MAPPINGS_MAX];
static unsigned live_mapping_count;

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

static int linux_map_open(void *ctx)
{
    return linux_pci_open(ctx);
}

/* The memory region of a present device that holds phys, or NULL. */
static struct pci_mem_region *region_holding(uint64_t phys, struct pci_device **owner)
{
    struct pci_device_iterator *it = pci_slot_match_iterator_create(NULL);
    if (!it)
        return NULL;
    struct pci_mem_region *found = NULL;
    struct pci_device *dev;
    while (!found && (dev = pci_device_next(it)) != NULL) {
        if (dev->domain != 0 || pci_device_probe(dev) != 0)
            continue;
        for (int i = 0; i < 6; i++) {
            struct pci_mem_region *r = &dev->regions[i];
            if (!r->is_IO && r->size && phys >= r->base_addr && phys - r->base_addr < r->size) {
                found = r;
                *owner = dev;
                break;
            }
        }
    }
    pci_iterator_destroy(it);
    return found;
}

static int linux_map_request(void *, uint32_t phys_page, uint32_t aperture_size, uintptr_t *linear)
{
    if (!pciaccess_ready)
        return ENODEV;
    if (aperture_size == 0)
        return EINVAL;
    struct pci_device *dev = NULL;
    struct pci_mem_region *region = region_holding(phys_page, &dev);
    if (!region)
        return ENXIO;

    uint64_t size = aperture_size;
    uint64_t room = region->base_addr + region->size - phys_page;
    if (size > room)
        size = room;

    for (unsigned i = 0; i < live_mapping_count; i++) {
        if (live_mappings[i].phys == phys_page && live_mappings[i].size == size) {
            *linear = live_mappings[i].linear;
            return 0;
        }
    }
    if (live_mapping_count == LIVE_MAPPINGS_MAX)
        return ENOMEM;

    /* Video memory takes write-combining; register windows must stay uncached. */
    unsigned flags = PCI_DEV_MAP_FLAG_WRITABLE;
    if (region->is_prefetchable)
        flags |= PCI_DEV_MAP_FLAG_WRITE_COMBINE;
    void *address = NULL;
    int err = pci_device_map_range(dev, phys_page, size, flags, &address);
    if (err)
        return err;

    struct live_mapping_s *m = &live_mappings[live_mapping_count++];
    m->phys = phys_page;
    m->size = size;
    m->linear = (uintptr_t)address;
    *linear = m->linear;
    return 0;
}

static void linux_map_close(void *)
{
}

static void *linux_alloc_shared(void *, size_t size)
{
    return malloc(size);
}

static void linux_free_shared(void *, void *block)
{
    free(block);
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
