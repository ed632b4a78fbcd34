// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * PCI bus enumeration: every bus reachable from bus 0 through host and
 * PCI-to-PCI bridges, every device and function on it, one record each.
 */
#include <errno.h>

#include "hwaccess/host/host_services.h"
#include "hwaccess/pci.h"
#include "hwaccess/pci_config.h"

#define PCI_BUS_LIST_MAX 16
#define PCI_ABSENT 0xFFFF
/* Base class and sub-class as they stand in the class/revision register. */
#define PCI_CLASS_HOST_BRIDGE (PCI_CLASS_CODE_HOST_BRIDGE << 8)
#define PCI_CLASS_PCI_BRIDGE (PCI_CLASS_CODE_PCI_BRIDGE << 8)

/* One register read, a whole open/request/close of the configuration
 * service.  A request that fails reads as all ones, like an absent function;
 * only a service that cannot be opened is reported, as its error number. */
static int config_read(int bus, int dev, int func, unsigned cmd, uint32_t *value)
{
    const sorva_host_services_s *host = sorva_host_services();
    *value = 0xFFFFFFFF;
    int err = host->pci_open(host->ctx);
    if (err)
        return err;
    uint32_t data;
    if (host->pci_read(host->ctx, (unsigned)bus & 0xFF, ((unsigned)dev << 3 | (unsigned)func) & 0xFF,
                       cmd & 0xFF, &data) == 0)
        *value = data;
    host->pci_close(host->ctx);
    return 0;
}

uint32_t pci_config_read4(int bus, int dev, int func, unsigned cmd)
{
    uint32_t value;
    config_read(bus, dev, func, cmd, &value);
    return value;
}

void identify_card(const pci_config_reg_s *pcr, pciinfo_s *pci_lst, unsigned *pcicards)
{
    if (*pcicards >= PCI_MAX_CARDS)
        return;
    pciinfo_s *info = &pci_lst[*pcicards];
    info->bus = pcr->pcibus;
    info->card = pcr->pcicard;
    info->func = pcr->pcifunc;
    info->vendor = (uint16_t)(pcr->dv_id.device_vendor & 0xFFFF);
    info->device = (uint16_t)(pcr->dv_id.device_vendor >> 16);
    info->command = (uint16_t)(pcr->stat_cmd.status_command & 0xFFFF);

    const uint32_t bars[3] = {pcr->bc.dv_base0, pcr->bc.dv_base1, pcr->bc.dv_base2};
    uint32_t *bases[3] = {&info->base0, &info->base1, &info->base2};
    for (int i = 0; i < 3; i++) {
        if (bars[i] == 0)
            *bases[i] = 0xFFFFFFFF;
        else if (bars[i] & 1)
            *bases[i] = bars[i] & ~3u; /* I/O range */
        else
            *bases[i] = bars[i] & ~15u; /* memory range */
    }
    info->baserom = pcr->_baserom ? pcr->_baserom : 0x000C0000;
    ++*pcicards;
}

/* The header registers after the id register, in the order they are read. */
static int read_snapshot(pci_config_reg_s *pcr)
{
    static const unsigned regs[] = {PCI_CFG_COMMAND,         PCI_CFG_CLASS_REVISION,  PCI_CFG_BHLC,
                                    PCI_CFG_BASE_ADDRESS(0), PCI_CFG_BASE_ADDRESS(1), PCI_CFG_BASE_ADDRESS(2),
                                    PCI_CFG_BASE_ADDRESS(3), PCI_CFG_BASE_ADDRESS(4), PCI_CFG_BASE_ADDRESS(5),
                                    PCI_CFG_ROM_ADDRESS,     PCI_CFG_INTERRUPT,       PCI_CFG_USER_CONFIG};
    uint32_t *dest[] = {&pcr->stat_cmd.status_command, &pcr->class_rev.class_revision,
                        &pcr->bhlc.bist_header_latency_cache, &pcr->bc.dv_base0, &pcr->bc.dv_base1,
                        &pcr->bc.dv_base2, &pcr->bc.dv_base3, &pcr->bc.dv_base4, &pcr->bc.dv_base5,
                        &pcr->_baserom, &pcr->mmii.max_min_ipin_iline, &pcr->uc.user_config};
    for (unsigned i = 0; i < sizeof(regs) / sizeof(regs[0]); i++) {
        int err = config_read(pcr->pcibus, pcr->pcicard, pcr->pcifunc, regs[i], dest[i]);
        if (err)
            return err;
    }
    return 0;
}

/* Appends a bus to the list; a bus found once the list is full is not scanned. */
static void add_bus(int *buses, int *bus_count, int bus)
{
    if (*bus_count < PCI_BUS_LIST_MAX)
        buses[(*bus_count)++] = bus;
}

int pci_scan(pciinfo_s *pci_list, unsigned *num_card)
{
    if (!pci_list || !num_card)
        return EINVAL;
    *num_card = 0;
    int buses[PCI_BUS_LIST_MAX] = {0};
    int bus_count = 1;
    int host_bridges = 0;
    pci_config_reg_s pcr = {};

    for (int b = 0; b < bus_count; b++) {
        for (int dev = 0; dev < 32; dev++) {
            int func = 0;
            while (func < 8) {
                uint32_t id;
                int err = config_read(buses[b], dev, func, PCI_CFG_VENDOR_ID, &id);
                if (err)
                    return err;
                if ((id & 0xFFFF) == PCI_ABSENT || (id >> 16) == PCI_ABSENT) {
                    /* No function 0: no device.  A multi-function device may
                     * leave gaps (a PIIX3 has functions 0, 1 and 3), so an
                     * absent later function is skipped, not the end. */
                    if (func == 0)
                        break;
                    func++;
                    continue;
                }

                pcr.pcibus = buses[b];
                pcr.pcicard = dev;
                pcr.pcifunc = func;
                pcr.dv_id.device_vendor = id;
                err = read_snapshot(&pcr);
                if (err)
                    return err;

                uint32_t class_code = pcr.class_rev.class_revision & 0xFFFF0000u;
                if (class_code == PCI_CLASS_HOST_BRIDGE) {
                    /* Each host bridge after the first roots the next bus. */
                    if (++host_bridges > 1)
                        add_bus(buses, &bus_count, bus_count);
                } else if (class_code == PCI_CLASS_PCI_BRIDGE) {
                    int secondary = pcr.bc.secondary_bus_number;
                    if (secondary != 0)
                        add_bus(buses, &bus_count, secondary);
                }

                unsigned header_type = pcr.bhlc.header_type;
                int next = (func == 0 && !(header_type & PCI_HEADER_MULTI_FUNCTION)) ? 8 : func + 1;
                identify_card(&pcr, pci_list, num_card);
                func = next;
            }
        }
    }
    return 0;
}
