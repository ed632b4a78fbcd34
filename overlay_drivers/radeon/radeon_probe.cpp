#include <errno.h>
#include <string.h>

#include "hwaccess/pci_probe.h"
#include "overlay_drivers/radeon/radeon_chip_table.h"
#include "overlay_drivers/radeon/radeon_formats.h"
#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_state.h"
#include "hwaccess/log.h"

namespace radeon_vid {

/* A forced probe takes the first ATI card even when the table does not
 * list it; any nonzero force counts alike. */
static int take_card(const pciinfo_s *dev, int row, void *context)
{
    const int force = *(const int *)context;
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
    return 1;
}

/* Takes the first ATI card in scan order whose chip is listed, or with
 * force the first ATI card at all, announcing an unlisted chip and giving
 * it the R100 flag word. */
int radeon_probe(int verbose, int force)
{
    radeon.verbose = verbose;

    static const uint16_t vendors[] = {ATI_VENDOR_ID};
    const pci_probe_s probe = {"[radeon]", LOG_SOURCE_RADEON, vendors, 1, find_chip, force != 0, take_card, &force};
    return pci_probe(&probe, verbose);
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
