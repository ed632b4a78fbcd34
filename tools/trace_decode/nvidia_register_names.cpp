// SPDX-License-Identifier: LGPL-2.1-or-later
// The NVIDIA registers by name, over the virtual card's map: master
// control, frame-buffer interface, the RAMDAC word with the screen depth,
// both overlay classes' PVIDEO blocks, and the VGA CRTC and sequencer
// behind their index and data ports.  Every name comes from the card's
// register lists, the words the card keeps as plain storage (buffer
// offsets, FIFO thresholds, engine states) among them.
#include "sim/cards/nvidia/nvidia_register_map.h"
#include "tools/trace_decode/register_table.h"

namespace sorva::trace_decode {

namespace {

namespace nv = sorva::sim::nvidia;

// Both lock registers, CRTC and sequencer, share this list, so one key value reads UNLOCK in
// either file. It is built during static initialisation, so nvidia_table() must not be called
// first from another file's static initialiser.
const std::vector<EnumName> lock_keys = {{nv::unlock_key, "UNLOCK"}};

// The offsets here are indices behind the CRTC index port, not places in the aperture, so these
// entries must stay out of table.registers. build() uses the list twice: for the names INDEX can
// print, and as the registers of the CRTC file.
std::vector<RegisterInfo> crtc_registers()
{
    namespace crtc = nv::crtc;
    // Each register is decoded alone, so a number split over several registers prints in parts and
    // the reader joins them. For 480 lines the stored end is 479 (0x1DF): LINES_M1_LOW prints 223
    // and V_DISPLAY_END_8 prints 1, and 256 + 223 gives 479. The M1 fields print as stored,
    // without adding one: 79 stands for 80 characters.
    return {
        {crtc::h_display_end, crtc::register_name(crtc::h_display_end), {decimal_field("CHARACTERS_M1", {0, 8})}},
        {crtc::overflow,
         crtc::register_name(crtc::overflow),
         {decimal_field("V_DISPLAY_END_8", crtc::overflow_v_display_end_8),
          decimal_field("V_DISPLAY_END_9", crtc::overflow_v_display_end_9)}},
        {crtc::start_hi, crtc::register_name(crtc::start_hi), {}},
        {crtc::start_lo, crtc::register_name(crtc::start_lo), {}},
        {crtc::v_display_end, crtc::register_name(crtc::v_display_end), {decimal_field("LINES_M1_LOW", {0, 8})}},
        {crtc::offset, crtc::register_name(crtc::offset), {decimal_field("QWORDS_LOW", {0, 8})}},
        {crtc::ext_start_offset,
         crtc::register_name(crtc::ext_start_offset),
         {hex_field("START_16", crtc::ext_start_16), hex_field("OFFSET_8", crtc::ext_offset_8)}},
        {crtc::lock, crtc::register_name(crtc::lock), {enum_field("KEY", {0, 8}, lock_keys)}},
        {crtc::ext_offset_hi, crtc::register_name(crtc::ext_offset_hi), {hex_field("OFFSET_11", crtc::ext_offset_11)}},
        {crtc::ext_pixel_format,
         crtc::register_name(crtc::ext_pixel_format),
         {enum_field("FORMAT", crtc::pixel_format_code, {{0, "VGA"}, {1, "8BPP"}, {2, "16BPP"}, {3, "32BPP"}})}},
        {crtc::ext_start_hi, crtc::register_name(crtc::ext_start_hi), {hex_field("START_21", crtc::ext_start_21)}},
    };
}

std::vector<RegisterInfo> sequencer_registers()
{
    // The lock is the one sequencer register with a name here. The whole low byte is the key, so
    // it is a single field of eight bits from bit 0.
    return {{nv::seq::lock, nv::seq::register_name(nv::seq::lock), {enum_field("KEY", {0, 8}, lock_keys)}}};
}

// These name the halves of a word that packs two 16-bit numbers. In the entries below the
// horizontal value, such as X or WIDTH, takes the low half and the vertical one the high half.
constexpr reg_field low = nv::low_half;
constexpr reg_field high = nv::high_half;

// The constants of this block are offsets from its start: an entry needs at + offset, while
// register_name() takes the bare offset. The using directive stays inside the function because the
// NV04 block has constants of the same names, such as buffer and colour_key.
std::vector<RegisterInfo> nv10_registers()
{
    using namespace nv::nv10;
    const uint32_t at = nv::pvideo_nv10;
    // buffer and stop have the same layout, one bit per buffer at bits 0 and 4, so they share this
    // list. A value of 0x10 prints BUFFER1, and 0x11 prints both names.
    const std::vector<FieldInfo> buffers = {flag_field("BUFFER0", mask_field(bit(0))),
                                            flag_field("BUFFER1", mask_field(bit(4)))};
    // CONTRAST has 12 fraction bits, so 0x1000 is 1.0. The STEP fields fill the register with 20
    // fraction bits, so 0x00100000 is 1.0 and 0x00080000 is 0.5. COS and SIN print as signed whole
    // numbers: 0xF000 is -4096. COLOR is an enumeration and not a flag, so that a clear bit still
    // prints, as UYVY.
    return {
        {at + buffer, nv::nv10::register_name(buffer), buffers},
        {at + stop, nv::nv10::register_name(stop), buffers},
        {at + uv_base, nv::nv10::register_name(uv_base), {}},
        {at + uv_limit, nv::nv10::register_name(uv_limit), {}},
        {at + base, nv::nv10::register_name(base), {}},
        {at + limit, nv::nv10::register_name(limit), {}},
        {at + luminance, nv::nv10::register_name(luminance), {fixed_field("CONTRAST", low, 12), signed_field("BRIGHTNESS", high)}},
        {at + chrominance, nv::nv10::register_name(chrominance), {signed_field("COS", low), signed_field("SIN", high)}},
        {at + offset, nv::nv10::register_name(offset), {}},
        {at + size_in, nv::nv10::register_name(size_in), {decimal_field("WIDTH", low), decimal_field("HEIGHT", high)}},
        {at + point_in, nv::nv10::register_name(point_in), {decimal_field("S", low), decimal_field("T", high)}},
        {at + ds_dx, nv::nv10::register_name(ds_dx), {fixed_field("STEP", {0, 32}, 20)}},
        {at + dt_dy, nv::nv10::register_name(dt_dy), {fixed_field("STEP", {0, 32}, 20)}},
        {at + point_out, nv::nv10::register_name(point_out), {decimal_field("X", low), decimal_field("Y", high)}},
        {at + size_out, nv::nv10::register_name(size_out), {decimal_field("WIDTH", low), decimal_field("HEIGHT", high)}},
        {at + format,
         nv::nv10::register_name(format),
         {decimal_field("PITCH", format_pitch), enum_field("COLOR", mask_field(format_yuy2), {{0, "UYVY"}, {1, "YUY2"}}),
          flag_field("COLOR_KEY", mask_field(format_colour_key))}},
        {at + colour_key, nv::nv10::register_name(colour_key), {}},
    };
}

// This is the NV04 counterpart of nv10_registers(), with its own base and its own constants.
// Entries with an empty field list hold one number or plain storage and print as a whole.
std::vector<RegisterInfo> nv04_registers()
{
    using namespace nv::nv04;
    const uint32_t at = nv::pvideo_nv04;
    // The scale factors have 11 fraction bits, unlike the 20 of the NV10 steps: 0x04000800 gives X
    // = 0x0800 / 2048 = 1.0 and Y = 0x0400 / 2048 = 0.5. BUFFER is a decimal field so that buffer
    // 0 prints too, where a clear flag would print nothing. The last entry, the screen depth word,
    // takes its name from the shared lookup instead of the NV04 one.
    return {
        {at + scale, nv::nv04::register_name(scale), {fixed_field("X", low, 11), fixed_field("Y", high, 11)}},
        {at + control_y, nv::nv04::register_name(control_y), {}},
        {at + control_x, nv::nv04::register_name(control_x), {}},
        {at + buf0_start, nv::nv04::register_name(buf0_start), {}},
        {at + buf1_start, nv::nv04::register_name(buf1_start), {}},
        {at + buf0_pitch, nv::nv04::register_name(buf0_pitch), {}},
        {at + buf1_pitch, nv::nv04::register_name(buf1_pitch), {}},
        {at + buf0_offset, nv::nv04::register_name(buf0_offset), {}},
        {at + buf1_offset, nv::nv04::register_name(buf1_offset), {}},
        {at + oe_state, nv::nv04::register_name(oe_state), {}},
        {at + buffer, nv::nv04::register_name(buffer), {decimal_field("BUFFER", mask_field(buffer_select))}},
        {at + rm_state, nv::nv04::register_name(rm_state), {}},
        {at + window_pos, nv::nv04::register_name(window_pos), {decimal_field("X", low), decimal_field("Y", high)}},
        {at + window_size, nv::nv04::register_name(window_size), {decimal_field("WIDTH", low), decimal_field("HEIGHT", high)}},
        {at + fifo_thres, nv::nv04::register_name(fifo_thres), {}},
        {at + fifo_burst, nv::nv04::register_name(fifo_burst), {}},
        {at + colour_key, nv::nv04::register_name(colour_key), {}},
        {at + control,
         nv::nv04::register_name(control),
         {flag_field("ON", mask_field(control_on)), flag_field("COLOR_KEY", mask_field(control_colour_key)),
          enum_field("COLOR", mask_field(control_yuy2), {{0, "UYVY"}, {1, "YUY2"}})}},
        {at + red_offset, nv::nv04::register_name(red_offset), {}},
        {at + green_offset, nv::nv04::register_name(green_offset), {}},
        {at + blue_offset, nv::nv04::register_name(blue_offset), {}},
        {at + csc_adjust, nv::nv04::register_name(csc_adjust), {}},
        {at + nv::pvideo_screen_depth,
         nv::pvideo_shared_register_name(nv::pvideo_screen_depth),
         {flag_field("ALT_MODE_565", mask_field(nv::screen_depth_565))}},
    };
}

FamilyTable build()
{
    FamilyTable table;
    table.family = "nvidia";
    // Both lists must exist before the tables are filled, since the index fields copy names from
    // them and the register files copy the lists whole. Using one list for both keeps an index
    // store and the data access after it under the same register name.
    const std::vector<RegisterInfo> crtc = crtc_registers();
    const std::vector<RegisterInfo> sequencer = sequencer_registers();
    // The table does not know which chip a trace came from, so pfb_boot lists its NV03 and NV04
    // fields side by side. The sequencer index port appears twice, once under pcio and once under
    // pvio, with the same names.
    table.registers = {
        {nv::pmc_boot,
         nv::register_name(nv::pmc_boot),
         {hex_field("REVISION", {0, 8}), hex_field("ARCHITECTURE", nv::pmc_boot_architecture)}},
        {nv::pmc_enable, nv::register_name(nv::pmc_enable), {}},
        {nv::pfb_boot,
         nv::register_name(nv::pfb_boot),
         {decimal_field("RAM_AMOUNT", nv::nv03_ram_amount), flag_field("NV03_SDRAM", mask_field(nv::nv03_sdram_strap)),
          flag_field("NV04_EXT_AMOUNT", mask_field(nv::nv04_ext_amount)),
          decimal_field("NV04_EXT_STEPS", nv::nv04_ext_ram_steps)}},
        {nv::pfb_memory_size, nv::register_name(nv::pfb_memory_size), {}},
        {nv::pcio_crtc_index, nv::register_name(nv::pcio_crtc_index), {index_field("INDEX", {0, 8}, crtc)}},
        {nv::pcio_seq_index, nv::register_name(nv::pcio_seq_index), {index_field("INDEX", {0, 8}, sequencer)}},
        {nv::pvio_seq_index, nv::register_name(nv::pvio_seq_index), {index_field("INDEX", {0, 8}, sequencer)}},
    };
    // Both overlay blocks go into the one table, as the family is not split by chip. register_at()
    // returns the first match, so if two entries had the same offset, the one added earlier would
    // win.
    for (auto block : {nv10_registers(), nv04_registers()})
        table.registers.insert(table.registers.end(), block.begin(), block.end());
    // The index bits here must match those of the INDEX fields above, or a data access would be
    // put down to another register than the index store printed. SEQ has two port pairs, and since
    // each pair keeps its own index, an index stored through pcio does not select the register for
    // data read through pvio.
    table.files = {
        {"CRTC", {{nv::pcio + nv::crtc_index, nv::pcio + nv::crtc_data}}, {0, 8}, crtc},
        {"SEQ",
         {{nv::pcio + nv::seq_index, nv::pcio + nv::seq_data}, {nv::pvio + nv::seq_index, nv::pvio + nv::seq_data}},
         {0, 8},
         sequencer},
    };
    return table;
}

}  // namespace

const FamilyTable &nvidia_table()
{
    // The table is built on the first call and then kept until the program ends, so callers may
    // hold pointers into it. C++ runs this initialisation once even when several threads make the
    // first call together.
    static const FamilyTable table = build();
    return table;
}

}  // namespace sorva::trace_decode
