// The NVIDIA registers by name, over the virtual card's map: master
// control, frame-buffer interface, the RAMDAC word with the screen depth,
// both overlay classes' PVIDEO blocks, and the VGA CRTC and sequencer
// behind their index and data ports.  Words the overlay start writes that
// the card's map leaves nameless carry the names the chip's documentation
// gives them (buffer offsets, FIFO thresholds, engine states).
#include "sim/cards/nvidia/nvidia_register_map.h"
#include "sim/decode/register_table.h"

namespace sorva::sim::decode {

namespace {

namespace nv = sorva::sim::nvidia;

// Any other value in a lock register has no name here, so field_value_text prints it as hex.
const std::vector<EnumName> lock_keys = {{nv::unlock_key, "UNLOCK"}};

// Lists the CRTC registers by their index behind the port pair, not by bus address. The vertical
// display end is spread over two of them: 480 lines are held as 479 (0x1DF), which reads
// LINES_M1_LOW=223 in one and V_DISPLAY_END_8=1 V_DISPLAY_END_9=0 in the other. Those two bits are
// decimal fields, so a zero still prints, where a clear flag would not.
std::vector<RegisterInfo> crtc_registers()
{
    namespace crtc = nv::crtc;
    return {
        {crtc::h_display_end, "H_DISPLAY_END", {decimal_field("CHARACTERS_M1", {0, 8})}},
        {crtc::overflow,
         "OVERFLOW",
         {decimal_field("V_DISPLAY_END_8", crtc::overflow_v_display_end_8),
          decimal_field("V_DISPLAY_END_9", crtc::overflow_v_display_end_9)}},
        {crtc::start_hi, "START_HI", {}},
        {crtc::start_lo, "START_LO", {}},
        {crtc::v_display_end, "V_DISPLAY_END", {decimal_field("LINES_M1_LOW", {0, 8})}},
        {crtc::offset, "OFFSET", {decimal_field("QWORDS_LOW", {0, 8})}},
        {crtc::ext_start_offset,
         "REPAINT0",
         {hex_field("START_16", crtc::ext_start_16), hex_field("OFFSET_8", crtc::ext_offset_8)}},
        {nv::crtc_lock, "LOCK", {enum_field("KEY", {0, 8}, lock_keys)}},
        {crtc::ext_offset_hi, "EXTRA", {hex_field("OFFSET_11", crtc::ext_offset_11)}},
        {crtc::ext_pixel_format,
         "PIXEL",
         {enum_field("FORMAT", crtc::pixel_format_code, {{0, "VGA"}, {1, "8BPP"}, {2, "16BPP"}, {3, "32BPP"}})}},
        {crtc::ext_start_hi, "HEB", {hex_field("START_21", crtc::ext_start_21)}},
    };
}

std::vector<RegisterInfo> sequencer_registers()
{
    return {{nv::seq_lock, "LOCK", {enum_field("KEY", {0, 8}, lock_keys)}}};
}

// Several overlay registers pack two numbers into one word: a size of 0x00F00140 reads WIDTH=320
// HEIGHT=240.
constexpr reg_field low = nv::low_half;
constexpr reg_field high = nv::high_half;

// The using-directive stays inside the function because nv10 and nv04 share names such as buffer
// and colour_key; both directives in one scope would make those names ambiguous.
std::vector<RegisterInfo> nv10_registers()
{
    using namespace nv::nv10;
    const uint32_t at = nv::pvideo_nv10;
    // The buffer and stop registers use the same bit positions, 0 and 4, so 0x11 in either prints
    // "BUFFER0 BUFFER1".
    const std::vector<FieldInfo> buffers = {flag_field("BUFFER0", mask_field(bit(0))),
                                            flag_field("BUFFER1", mask_field(bit(4)))};
    // An empty field list means that fields_text has nothing to print for the register. The two
    // step registers have 20 fraction bits, so 0x00080000 prints "STEP=0x00080000 (0.5)".
    return {
        {at + buffer, "PVIDEO_BUFFER", buffers},
        {at + stop, "PVIDEO_STOP", buffers},
        {at + uv_base, "PVIDEO_UV_BASE0", {}},
        {at + uv_limit, "PVIDEO_UV_LIMIT0", {}},
        {at + base, "PVIDEO_BASE0", {}},
        {at + limit, "PVIDEO_LIMIT0", {}},
        {at + luminance, "PVIDEO_LUMINANCE0", {fixed_field("CONTRAST", low, 12), signed_field("BRIGHTNESS", high)}},
        {at + chrominance, "PVIDEO_CHROMINANCE0", {signed_field("COS", low), signed_field("SIN", high)}},
        {at + 0x920, "PVIDEO_OFFSET0", {}},
        {at + size_in, "PVIDEO_SIZE_IN0", {decimal_field("WIDTH", low), decimal_field("HEIGHT", high)}},
        {at + 0x930, "PVIDEO_POINT_IN0", {decimal_field("S", low), decimal_field("T", high)}},
        {at + ds_dx, "PVIDEO_DS_DX0", {fixed_field("STEP", {0, 32}, 20)}},
        {at + dt_dy, "PVIDEO_DT_DY0", {fixed_field("STEP", {0, 32}, 20)}},
        {at + point_out, "PVIDEO_POINT_OUT0", {decimal_field("X", low), decimal_field("Y", high)}},
        {at + size_out, "PVIDEO_SIZE_OUT0", {decimal_field("WIDTH", low), decimal_field("HEIGHT", high)}},
        {at + format,
         "PVIDEO_FORMAT0",
         {decimal_field("PITCH", format_pitch), enum_field("COLOR", mask_field(format_yuy2), {{0, "UYVY"}, {1, "YUY2"}}),
          flag_field("COLOR_KEY", mask_field(format_colour_key))}},
        {at + colour_key, "PVIDEO_COLOR_KEY", {}},
    };
}

std::vector<RegisterInfo> nv04_registers()
{
    using namespace nv::nv04;
    const uint32_t at = nv::pvideo_nv04;
    // The scale halves have 11 fraction bits, not the 20 of the nv10 steps: 0x0400 is 0.5. COLOR
    // is an enumeration over one bit so that its clear state shows as UYVY; a flag would print
    // nothing. The last entry holds the screen depth and stands here because its offset counts
    // from the same base.
    return {
        {at + scale, "PVIDEO_NV04_SCALE", {fixed_field("X", low, 11), fixed_field("Y", high, 11)}},
        {at + 0x204, "PVIDEO_NV04_CONTROL_Y", {}},
        {at + 0x208, "PVIDEO_NV04_CONTROL_X", {}},
        {at + buf0_start, "PVIDEO_NV04_BUF0_START", {}},
        {at + buf1_start, "PVIDEO_NV04_BUF1_START", {}},
        {at + buf0_pitch, "PVIDEO_NV04_BUF0_PITCH", {}},
        {at + buf1_pitch, "PVIDEO_NV04_BUF1_PITCH", {}},
        {at + 0x21C, "PVIDEO_NV04_BUF0_OFFSET", {}},
        {at + 0x220, "PVIDEO_NV04_BUF1_OFFSET", {}},
        {at + 0x224, "PVIDEO_NV04_OE_STATE", {}},
        {at + buffer, "PVIDEO_NV04_SU_STATE", {decimal_field("BUFFER", mask_field(buffer_select))}},
        {at + 0x22C, "PVIDEO_NV04_RM_STATE", {}},
        {at + window_pos, "PVIDEO_NV04_WINDOW_POS", {decimal_field("X", low), decimal_field("Y", high)}},
        {at + window_size, "PVIDEO_NV04_WINDOW_SIZE", {decimal_field("WIDTH", low), decimal_field("HEIGHT", high)}},
        {at + 0x238, "PVIDEO_NV04_FIFO_THRES", {}},
        {at + 0x23C, "PVIDEO_NV04_FIFO_BURST", {}},
        {at + colour_key, "PVIDEO_NV04_COLOR_KEY", {}},
        {at + control,
         "PVIDEO_NV04_CONTROL",
         {flag_field("ON", mask_field(control_on)), flag_field("COLOR_KEY", mask_field(control_colour_key)),
          enum_field("COLOR", mask_field(control_yuy2), {{0, "UYVY"}, {1, "YUY2"}})}},
        {at + red_offset, "PVIDEO_NV04_RED_OFFSET", {}},
        {at + green_offset, "PVIDEO_NV04_GREEN_OFFSET", {}},
        {at + blue_offset, "PVIDEO_NV04_BLUE_OFFSET", {}},
        {at + 0x28C, "PVIDEO_NV04_CSC_ADJUST", {}},
        {at + nv::pvideo_screen_depth,
         "PRAMDAC_GENERAL_CONTROL",
         {flag_field("ALT_MODE_565", mask_field(nv::screen_depth_565))}},
    };
}

// The two indexed lists come first because both the index registers and the register files take
// them: an index value and the data behind it are then named from one list.
FamilyTable build()
{
    FamilyTable table;
    table.family = "nvidia";
    const std::vector<RegisterInfo> crtc = crtc_registers();
    const std::vector<RegisterInfo> sequencer = sequencer_registers();
    table.registers = {
        {nv::pmc_boot,
         "PMC_BOOT_0",
         {hex_field("REVISION", {0, 8}), hex_field("ARCHITECTURE", nv::pmc_boot_architecture)}},
        {nv::pmc_enable, "PMC_ENABLE", {}},
        {nv::pfb_boot,
         "PFB_BOOT_0",
         {decimal_field("RAM_AMOUNT", nv::nv03_ram_amount), flag_field("NV03_SDRAM", mask_field(nv::nv03_sdram_strap)),
          flag_field("NV04_EXT_AMOUNT", mask_field(nv::nv04_ext_amount)),
          decimal_field("NV04_EXT_STEPS", nv::nv04_ext_ram_steps)}},
        {nv::pfb_memory_size, "PFB_MEMORY_SIZE", {}},
        {nv::pcio + nv::crtc_index, "PCIO_CRTC_INDEX", {index_field("INDEX", {0, 8}, crtc)}},
        {nv::pcio + nv::seq_index, "PCIO_SEQ_INDEX", {index_field("INDEX", {0, 8}, sequencer)}},
        {nv::pvio + nv::seq_index, "PVIO_SEQ_INDEX", {index_field("INDEX", {0, 8}, sequencer)}},
    };
    // Both overlay generations go into the one table, whichever the chip has, in the order given;
    // nothing here sorts the registers by address.
    for (auto block : {nv10_registers(), nv04_registers()})
        table.registers.insert(table.registers.end(), block.begin(), block.end());
    // Each file joins index and data ports to the registers behind them. The sequencer is reached
    // through two port pairs, at pcio and at pvio, so it has two pairs but a single list. An entry
    // added to crtc_registers() or sequencer_registers() needs no change here.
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
    // Built on the first call and kept until the program ends, so callers may hold the reference;
    // C++ runs the initialisation once even when threads arrive together.
    static const FamilyTable table = build();
    return table;
}

}  // namespace sorva::sim::decode
