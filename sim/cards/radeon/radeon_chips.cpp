// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/cards/radeon/radeon_chips.h"

#include <algorithm>
#include <initializer_list>

namespace sorva::sim {

namespace {

// Maps a PCI device id to the traits the card model and the presets branch on. Each table row
// pairs one trait record with the ids that share it, and the lookup walks the rows until one lists
// the id, then hands back a copy of its record. The table is constant, so lookups keep no state
// and need no order of calls.
struct ChipGroup {
    RadeonChip chip;
    std::initializer_list<uint16_t> devices;
};

constexpr unsigned shifted = 8;

// The trait records are filled by position: family, second CRTC, integrated, memory-size report,
// overlay shift. The two adjacent bools can be swapped without a compile error. Ids are listed
// singly because families interleave: 0x5B62 is RV380, while 0x5B60 and 0x5B63 are RV370.
const ChipGroup groups[] = {
    {{"R100", false, false, MemsizeReport::bytes, shifted}, {0x5144, 0x5145, 0x5146, 0x5147}},
    {{"RV100", true, false, MemsizeReport::bytes, shifted}, {0x5159, 0x515A}},
    {{"M6", true, false, MemsizeReport::zero, shifted}, {0x4C59, 0x4C5A}},
    {{"RV200", true, false, MemsizeReport::bytes, shifted}, {0x4C57, 0x4C58, 0x5157, 0x5158}},
    {{"RS100", true, true, MemsizeReport::bytes, shifted}, {0x4136, 0x4336}},
    {{"RS200", true, true, MemsizeReport::bytes, 0}, {0x4137, 0x4337}},
    {{"RS250", true, true, MemsizeReport::bytes, shifted}, {0x4237, 0x4437}},
    {{"R200", true, false, MemsizeReport::bytes, 0},
     {0x4242, 0x4243, 0x5148, 0x5149, 0x514A, 0x514B, 0x514C, 0x514D, 0x514E, 0x514F, 0x5168,
      0x5169, 0x516A, 0x516B, 0x516C}},
    {{"RV250", true, false, MemsizeReport::bytes, shifted},
     {0x4964, 0x4965, 0x4966, 0x4967, 0x4C64, 0x4C65, 0x4C66, 0x4C67, 0x4F72, 0x4F73}},
    {{"RV280", true, false, MemsizeReport::bytes, 0},
     {0x5940, 0x5941, 0x5944, 0x5960, 0x5961, 0x5962, 0x5964, 0x5C61, 0x5C63}},
    {{"R300", true, false, MemsizeReport::bytes, 0},
     {0x4144, 0x4145, 0x4146, 0x4147, 0x4E44, 0x4E45, 0x4E46, 0x4E47}},
    {{"RS300", true, true, MemsizeReport::bytes, shifted}, {0x5834, 0x5835}},
    {{"R350", true, false, MemsizeReport::bytes, 0},
     {0x4148, 0x4149, 0x414A, 0x414B, 0x4E48, 0x4E49, 0x4E4A, 0x4E4B}},
    {{"RV350", true, false, MemsizeReport::bytes, 0},
     {0x4150, 0x4151, 0x4152, 0x4153, 0x4154, 0x4155, 0x4156, 0x4157, 0x4173, 0x4E50, 0x4E51,
      0x4E52, 0x4E53, 0x4E54, 0x4E56, 0x4E71}},
    {{"RS482", true, true, MemsizeReport::quarter_less_1m, 0}, {0x5974, 0x5975}},
    {{"RV370", true, false, MemsizeReport::bytes, 0},
     {0x3150, 0x3152, 0x5460, 0x5462, 0x5B60, 0x5B63, 0x5B64, 0x5B65, 0x5B70, 0x5B73, 0x5B74}},
    {{"RV380", true, false, MemsizeReport::bytes, 0}, {0x3E50, 0x3E54, 0x3E70, 0x5B62, 0x5B72}},
    {{"R420", true, false, MemsizeReport::bytes, 0},
     {0x4A48, 0x4A49, 0x4A4A, 0x4A4B, 0x4A4C, 0x4A4D, 0x4A4E, 0x4A50, 0x4A54, 0x4A69, 0x4A6A,
      0x4A6B, 0x4A74, 0x5548, 0x5549, 0x554A, 0x554B, 0x5551, 0x5552, 0x5554, 0x5569, 0x556B,
      0x5D57, 0x5D77, 0x5F57}},
    {{"R520", true, false, MemsizeReport::bytes, 0}, {0x7100, 0x7101, 0x7102, 0x7103, 0x7104, 0x7105}},
};

}  // namespace

// For example, 0x4C59 matches the M6 row and yields a zero memory-size report and a shift of 8.
RadeonChip radeon_chip(uint16_t device)
{
    // The first match wins, so an id entered in two rows would silently take the earlier one.
    for (const ChipGroup &group : groups)
        if (std::find(group.devices.begin(), group.devices.end(), device) != group.devices.end())
            return group.chip;
    // An unlisted id is no error; only the family name tells the caller that nothing matched.
    return RadeonChip{"unknown", false, false, MemsizeReport::bytes, 0};
}

}  // namespace sorva::sim
