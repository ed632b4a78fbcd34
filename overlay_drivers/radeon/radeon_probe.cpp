#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "hwaccess/pci.h"
#include "hwaccess/pci_names.h"
#include "overlay_drivers/radeon/radeon_chip_table.h"
#include "overlay_drivers/radeon/radeon_formats.h"
#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_state.h"
#include "hwaccess/log.h"

namespace radeon_vid {

/* Takes the first ATI card in scan order whose chip is listed, or with
 * force the first ATI card at all.  Any nonzero force counts alike: an
 * unlisted chip is always announced and given the R100 flag word. */
int radeon_probe(int verbose, int force)
{
    radeon.verbose = verbose;

    pciinfo_s list[PCI_MAX_CARDS];
    unsigned count = 0;
    int err = pci_scan(list, &count);
    if (err) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_RADEON, "[radeon] Error occurred during pci scan: %s\n", strerror(err));
        return err;
    }

    int result = ENXIO;
    for (unsigned i = 0; i < count; i++) {
        const pciinfo_s *dev = &list[i];
        if (dev->vendor != ATI_VENDOR_ID)
            continue;
        int row = find_chip(dev->device);
        if (row < 0 && force == 0)
            continue;

        const char *name = pci_device_name(ATI_VENDOR_ID, dev->device);
        sorva_log(SVL_LOG_INFO, LOG_SOURCE_RADEON, "[radeon] Found chip: %s\n", name ? name : "Unknown chip");
        memset(&radeon.besr, 0, sizeof(radeon.besr));
        if (force) {
            sorva_log(SVL_LOG_WARNING, LOG_SOURCE_RADEON, "[radeon] Driver was forced. Was found %sknown chip\n", row < 0 ? "un" : "");
            if (row < 0)
                sorva_log(SVL_LOG_WARNING, LOG_SOURCE_RADEON, "[radeon] Assuming it as Radeon1\n");
            radeon.besr.chip_flags = CHIP_FORCED_FLAGS;
        }
        if (row >= 0)
            radeon.besr.chip_flags = ati_card_ids[row].flags;
        radeon.traits = radeon_chip_traits(radeon.besr.chip_flags);
        radeon.def_cap.device_id = dev->device;
        radeon.pci_info = *dev;
        radeon.probed = 1;
        result = 0;
        break;
    }

    if (result != 0 && verbose)
        sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon] Can't find chip\n");
    return result;
}

int radeon_get_caps(sorva_capability_s *to)
{
    *to = radeon.def_cap;
    return 0;
}

int radeon_query_fourcc(sorva_fourcc_s *to)
{
    if (radeon_find_format(to->fourcc) != NULL) {
        to->depth = VID_DEPTH_ALL;
        to->flags = (sorva_cap)(VID_CAP_EXPAND | VID_CAP_SHRINK | VID_CAP_BLEND | VID_CAP_COLORKEY);
        return 0;
    }
    to->depth = VID_DEPTH_NONE;
    to->flags = VID_CAP_NONE;
    return ENOSYS;
}

} // namespace radeon_vid
