// SPDX-License-Identifier: LGPL-2.1-or-later
#include <errno.h>
#include <string.h>

#include "overlay_drivers/radeon/radeon_log.h"
#include "hwaccess/pci_probe.h"
#include "overlay_drivers/radeon/radeon_chip_table.h"
#include "overlay_drivers/radeon/radeon_formats.h"
#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_state.h"

namespace radeon_vid {

/* What the probe's scan hands to take_card. */
typedef struct probe_context_s {
    radeon_device *dev;
    int force;
} probe_context_s;

/* A forced probe takes the first ATI card even when the table does not
 * list it; any nonzero force counts alike.  A device in use keeps its
 * record: the probe then only says that a card is there. */
static int take_card(const pciinfo_s *card, int row, void *context)
{
    const probe_context_s *probe = (const probe_context_s *)context;
    radeon_device *dev = probe->dev;
    if (probe->force) {
        sorva_log(SVL_LOG_WARNING, LOG_SOURCE_RADEON, "[radeon] Driver was forced. Was found %sknown chip\n", row < 0 ? "un" : "");
        if (row < 0)
            sorva_log(SVL_LOG_WARNING, LOG_SOURCE_RADEON, "[radeon] Assuming it as Radeon1\n");
    }
    if (dev->in_use)
        return 1;
    memset(&dev->besr, 0, sizeof(dev->besr));
    dev->besr.chip_flags = row >= 0 ? ati_card_ids[row].flags : CHIP_FORCED_FLAGS;
    dev->traits = radeon_chip_traits(dev->besr.chip_flags);
    dev->def_cap.device_id = card->device;
    dev->pci_info = *card;
    dev->probed = 1;
    return 1;
}

/* Takes the first ATI card in scan order whose chip is listed, or with
 * force the first ATI card at all, announcing an unlisted chip and giving
 * it the R100 flag word. */
int radeon_probe(radeon_device *dev, int verbose, int force)
{
    if (!dev->in_use)
        dev->verbose = verbose;

    static const uint16_t vendors[] = {ATI_VENDOR_ID};
    probe_context_s context = {dev, force};
    const pci_probe_s probe = {"[radeon]", LOG_SOURCE_RADEON, vendors, 1, find_chip, force != 0, take_card, &context};
    return pci_probe(&probe, verbose);
}

int radeon_get_caps(const radeon_device *dev, sorva_capability_s *to)
{
    *to = dev->def_cap;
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
