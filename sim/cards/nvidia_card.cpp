/*
 * Simulates an NVIDIA display card as sparse maps of register values behind one memory window. The
 * constructor fills the maps from the card description, and plug_into then attaches the card to
 * the machine's bus, address space and trace. Each later access is sorted by offset and width into
 * the indexed 8-bit ports, a byte store or a 32-bit word store. Starting the overlay draws
 * nothing: it makes the card compare the programmed buffers and window size with its video memory
 * and report misfits as trace events.
 */
#include "sim/cards/nvidia_card.h"

#include <cstdio>
#include <string>

#include "sim/cards/nvidia_chips.h"
#include "sim/machine.h"
#include "sim/sim_error.h"

namespace sorva::sim {

namespace {

constexpr uint32_t mib = 0x100000;
constexpr uint32_t aperture_size = 16 * mib;

constexpr uint32_t pmc_boot = 0x000000;
constexpr uint32_t pmc_enable = 0x000200;
constexpr uint32_t pfb_boot = 0x100000;
constexpr uint32_t pfb_memory_size = 0x10020C;
constexpr uint32_t pvideo_nv04 = 0x680000;
constexpr uint32_t pvideo_nv10 = 0x008000;
constexpr uint32_t pvideo_span = 0x1000;
constexpr uint32_t pvideo_screen_depth = 0x600;

constexpr uint32_t pcio = 0x601000;
constexpr uint32_t pvio = 0x0C0000;
constexpr uint32_t seq_index = 0x3C4;
constexpr uint32_t seq_data = 0x3C5;
constexpr uint32_t crtc_index = 0x3D4;
constexpr uint32_t crtc_data = 0x3D5;

constexpr uint8_t seq_lock = 0x06;
constexpr uint8_t crtc_lock = 0x1F;
constexpr uint8_t unlock_key = 0x57;
constexpr unsigned first_extended_crtc = 0x19;

// NV10 class
constexpr uint32_t nv10_buffer = 0x700;
constexpr uint32_t nv10_uv_base = 0x800;
constexpr uint32_t nv10_uv_limit = 0x808;
constexpr uint32_t nv10_base = 0x900;
constexpr uint32_t nv10_limit = 0x908;
constexpr uint32_t nv10_size_out = 0x950;
// NV04 class
constexpr uint32_t nv04_buf0_start = 0x20C;
constexpr uint32_t nv04_buf1_start = 0x210;
constexpr uint32_t nv04_window_size = 0x234;
constexpr uint32_t nv04_control = 0x244;

// The chip's power-on words outside the size and mode registers.
constexpr uint32_t nv03_boot = 0x00030122;  // stepping with its SDRAM size strap
constexpr uint32_t units_enabled = 0x11111111;  // as a BIOS leaves the card
// Memory-type bits beside the size in NV10 and later.
constexpr uint32_t nv10_memory_type = 0x3;

std::string hex(uint32_t value, int digits)
{
    // A 32-bit value prints as at most eight digits, so the buffer holds any padding up to 15.
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

[[noreturn]] void refuse(const std::string &why)
{
    throw SimError(SimErrorCode::bad_description, "NVIDIA card: " + why);
}

// The subtractions are unsigned, so an offset below a block wraps to a huge number and matches
// nothing. For example, 0x6013D4 - 0x601000 = 0x3D4 is the CRTC index. The CRTC pair answers in
// one block, the sequencer pair in both.
bool is_port(uint32_t offset)
{
    const uint32_t in_pcio = offset - pcio;
    const uint32_t in_pvio = offset - pvio;
    return in_pcio == seq_index || in_pcio == seq_data || in_pcio == crtc_index ||
           in_pcio == crtc_data || in_pvio == seq_index || in_pvio == seq_data;
}

// Finds the smallest shift that reaches the size, so 8 MiB gives 3. Its caller admits exact powers
// of two only.
unsigned log2_mib(uint32_t bytes)
{
    unsigned shift = 0;
    while ((mib << shift) < bytes)
        ++shift;
    return shift;
}

// PFB word 0 of a RIVA 128: the SDRAM strap (bit 5) with the size in bits
// 0-1 as 1 MiB shifted left by them.
uint32_t nv03_pfb_boot(uint32_t vram)
{
    if (vram != mib && vram != 2 * mib && vram != 4 * mib && vram != 8 * mib)
        refuse("a RIVA 128 has 1, 2, 4 or 8 MiB, not " + std::to_string(vram) + " bytes");
    return 0x20 | log2_mib(vram);
}

// PFB word 0 of the TNT generation: the size code in bits 0-1 for 4 to 32
// MiB, else bit 8 with the size in 2 MiB steps in bits 12-15.
uint32_t nv04_pfb_boot(uint32_t vram)
{
    switch (vram) {
    case 32 * mib:
        return 0;
    case 4 * mib:
        return 1;
    case 8 * mib:
        return 2;
    case 16 * mib:
        return 3;
    default:
        break;
    }
    // The upper limit keeps the step count within its four bits. 6 MiB, for example, gives 0x100 |
    // (3 - 1) << 12 = 0x2100.
    if (vram == 0 || vram % (2 * mib) != 0 || vram > 32 * mib)
        refuse("a TNT-class chip has 2 to 32 MiB in steps of 2 MiB, not " + std::to_string(vram) +
               " bytes");
    return 0x100 | ((vram / (2 * mib) - 1) << 12);
}

}  // namespace

NvidiaCard::NvidiaCard(const CardDescription &card)
    : card_(card), architecture_(nvidia_architecture(card.chip))
{
    // A chip without a known architecture is run as 0x10, which gives it the boot word 0x01000000
    // and the NV10 form of the memory size.
    if (architecture_ == 0)
        architecture_ = 0x10;
    if (!card.faults.empty())
        refuse("no fault named \"" + card.faults.begin()->name + "\" (the NVIDIA card knows none)");
    // Whole MiB leave the low 20 bits of the size clear, and the memory-type bits are later ORed
    // into them.
    if (card.vram_size == 0 || card.vram_size % mib != 0)
        refuse("video memory must be a whole number of MiB");
    set_power_on_registers();
    describe_desktop();
    // These come last so that the description can override any power-on word. They bypass write(),
    // so they start no overlay check.
    for (const auto &[offset, value] : card.registers)
        words_[offset] = value;
}

void NvidiaCard::set_power_on_registers()
{
    const uint32_t vram = card_.vram_size;
    words_[pmc_enable] = units_enabled;
    if (architecture_ == 0x03) {
        words_[pmc_boot] = nv03_boot;
        words_[pfb_boot] = nv03_pfb_boot(vram);
    } else if (architecture_ == 0x04) {
        words_[pmc_boot] = architecture_ << 20;
        words_[pfb_boot] = nv04_pfb_boot(vram);
    } else {
        words_[pmc_boot] = architecture_ << 20;
        // 64 MiB reads as 0x04000003, for instance.
        words_[pfb_memory_size] = vram | nv10_memory_type;
    }
    // 15 and 16 bpp share one CRTC format code, so this word is what tells them apart.
    const bool rgb565 = card_.mode.bits_per_pixel == 16;
    words_[pvideo_base() + pvideo_screen_depth] = rgb565 ? 0x1000 : 0;
}

void NvidiaCard::describe_desktop()
{
    const DesktopMode &mode = card_.mode;
    unsigned format = 0;
    switch (mode.bits_per_pixel) {
    case 8:
        format = 1;
        break;
    case 15:
    case 16:
        format = 2;
        break;
    case 32:
        format = 3;
        break;
    default:
        refuse("no " + std::to_string(mode.bits_per_pixel) + " bpp desktops on this chip");
    }
    const uint32_t pitch = mode.width * ((mode.bits_per_pixel + 7) / 8);
    const uint32_t line_offset = pitch / 8;  // in 8-byte units
    // The limits follow from the fields below: 2048 / 8 - 1 = 255 just fits a byte, a last line of
    // 1023 fits ten bits, and the line offset has twelve.
    if (mode.width % 8 != 0 || mode.width > 2048 || mode.height > 1024 || line_offset > 0xFFF)
        refuse("the CRTC cannot describe a " + std::to_string(mode.width) + "x" +
               std::to_string(mode.height) + "x" + std::to_string(mode.bits_per_pixel) + " desktop");

    const uint32_t last_line = mode.height - 1;
    crtc_[0x01] = static_cast<uint8_t>(mode.width / 8 - 1);
    crtc_[0x12] = static_cast<uint8_t>(last_line);
    crtc_[0x07] = static_cast<uint8_t>(((last_line >> 8) & 1) << 1 | ((last_line >> 9) & 1) << 6);
    crtc_[0x13] = static_cast<uint8_t>(line_offset);
    crtc_[0x19] = static_cast<uint8_t>(((line_offset >> 8) & 0x7) << 5);
    crtc_[0x25] = static_cast<uint8_t>(((line_offset >> 11) & 1) << 5);
    crtc_[0x28] = static_cast<uint8_t>(format);
}

// Scatters the start address, counted in 32-bit words, over four registers. 0x19 and 0x2D also
// hold other bits, among them the line offset in the top of 0x19, so those are masked and kept. An
// address of 0x800000 is word 0x200000 and sets just bit 5 of 0x2D.
void NvidiaCard::set_start_address(uint32_t bytes)
{
    const uint32_t words = bytes >> 2;
    crtc_[0x0D] = static_cast<uint8_t>(words);
    crtc_[0x0C] = static_cast<uint8_t>(words >> 8);
    crtc_[0x19] = static_cast<uint8_t>((crtc_[0x19] & 0xE0) | ((words >> 16) & 0x1F));
    crtc_[0x2D] = static_cast<uint8_t>((crtc_[0x2D] & ~0x60) | ((words >> 16) & 0x60));
}

uint32_t NvidiaCard::pvideo_base() const
{
    return nv04_class_overlay() ? pvideo_nv04 : pvideo_nv10;
}

void NvidiaCard::plug_into(Machine &machine)
{
    ConfigSpace config = display_function_config(card_);
    config.set_bar(0, card_.register_base);
    config.set_bar(1, card_.vram_base | 0x8);  // prefetchable memory
    machine.bus().add_function(card_.position, config);
    machine.address_space().add_register_window(card_.register_base, aperture_size, *this);
    vram_ = machine.address_space().add_video_memory(card_.vram_base, card_.vram_size);
    // Until this is set, event() drops its text, so the card can be used unplugged.
    trace_ = &machine.trace();
}

uint32_t NvidiaCard::register32(uint32_t offset) const
{
    const auto found = words_.find(offset);
    return found == words_.end() ? 0 : found->second;
}

void NvidiaCard::event(const std::string &text)
{
    if (trace_)
        trace_->event(text);
}

uint32_t NvidiaCard::read(uint32_t offset, unsigned width)
{
    if (is_port(offset)) {
        if (width != 8)
            event("R" + std::to_string(width) + " of the 8-bit port " + hex(offset, 6));
        return port_read(offset);
    }
    // Bytes and words are kept apart: a byte read sees byte writes at that very offset, not part
    // of a stored word.
    if (width == 8) {
        const auto found = bytes_.find(offset);
        return found == bytes_.end() ? 0 : found->second;
    }
    return register32(offset);
}

void NvidiaCard::write(uint32_t offset, unsigned width, uint32_t value)
{
    if (is_port(offset)) {
        // A wide access to a port is reported but still carried out with its low byte.
        if (width != 8)
            event("W" + std::to_string(width) + " of the 8-bit port " + hex(offset, 6));
        port_write(offset, static_cast<uint8_t>(value));
        return;
    }
    if (width == 8) {
        bytes_[offset] = static_cast<uint8_t>(value);
        return;
    }
    words_[offset] = value;
    check_overlay_start(offset, value);
}

bool NvidiaCard::crtc_access_allowed(uint8_t index)
{
    // The lock register stays reachable while the others are locked, since it is the way to open
    // them. A refused read yields 0 and a refused write is dropped.
    if (index < first_extended_crtc || index == crtc_lock || unlocked_)
        return true;
    event("locked CRTC " + hex(index, 2));
    return false;
}

uint8_t NvidiaCard::port_read(uint32_t offset)
{
    switch (offset) {
    case pcio + crtc_index:
        return crtc_index_;
    case pcio + crtc_data:
        return crtc_access_allowed(crtc_index_) ? crtc_[crtc_index_] : 0;
    case pcio + seq_index:
    case pvio + seq_index:
        return sequencer_index_;
    default:
        // is_port lets six offsets through, so what remains here is the sequencer data port in
        // either block.
        return sequencer_[sequencer_index_];
    }
}

// Stores through the index set by an earlier port write. Writing anything but the key to the lock
// register locks the extended registers again.
void NvidiaCard::port_write(uint32_t offset, uint8_t value)
{
    switch (offset) {
    case pcio + crtc_index:
        crtc_index_ = value;
        return;
    case pcio + crtc_data:
        if (!crtc_access_allowed(crtc_index_))
            return;
        crtc_[crtc_index_] = value;
        // From the TNT on the CRTC's own lock register guards the extensions.
        if (crtc_index_ == crtc_lock && architecture_ != 0x03)
            unlocked_ = value == unlock_key;
        return;
    case pcio + seq_index:
    case pvio + seq_index:
        sequencer_index_ = value;
        return;
    default:
        sequencer_[sequencer_index_] = value;
        // The RIVA 128 guards them through the sequencer.
        if (sequencer_index_ == seq_lock && architecture_ == 0x03)
            unlocked_ = value == unlock_key;
        return;
    }
}

// Both ends are inclusive: with 16 MiB of memory a last byte of 0xFFFFFF passes and 0x1000000 is
// reported.
void NvidiaCard::check_buffer(const char *what, uint32_t first, uint32_t last)
{
    if (first >= card_.vram_size || last >= card_.vram_size || last < first)
        event(std::string("overlay ") + what + " " + hex(first, 8) + "-" + hex(last, 8) +
              " outside video memory of " + hex(card_.vram_size, 8) + " bytes");
}

void NvidiaCard::check_window_size(uint32_t size_register)
{
    // The width is in the low half: 0x00F00140 means 320 by 240.
    const uint32_t width = size_register & 0xFFFF;
    const uint32_t height = size_register >> 16;
    // A negative size shows as a half with its top bit set.
    if (width == 0 || height == 0 || width >= 0x8000 || height >= 0x8000)
        event("overlay window size " + hex(size_register, 8) + " is empty or negative");
}

// Checks what the engine would fetch when the overlay is started.
void NvidiaCard::check_overlay_start(uint32_t offset, uint32_t value)
{
    const uint32_t pvideo = pvideo_base();
    // An offset below the block wraps to a large number and is turned away here too.
    if (offset - pvideo >= pvideo_span)
        return;
    const uint32_t reg = offset - pvideo;
    // Bit 0 of this register is the start signal, so buffers and sizes must already be written
    // when it is set, or the check sees older values or 0. From architecture 0x20 on, a separate
    // chroma buffer is checked as well.
    if (!nv04_class_overlay() && reg == nv10_buffer && (value & 1)) {
        check_buffer("buffer", register32(pvideo + nv10_base), register32(pvideo + nv10_limit));
        if (architecture_ >= 0x20)
            check_buffer("chroma buffer", register32(pvideo + nv10_uv_base),
                         register32(pvideo + nv10_uv_limit));
        check_window_size(register32(pvideo + nv10_size_out));
    } else if (nv04_class_overlay() && reg == nv04_control && (value & 1)) {
        const uint32_t buf0 = register32(pvideo + nv04_buf0_start);
        const uint32_t buf1 = register32(pvideo + nv04_buf1_start);
        // No end address is read for this class, so the start stands for both ends.
        check_buffer("buffer 0", buf0, buf0);
        check_buffer("buffer 1", buf1, buf1);
        check_window_size(register32(pvideo + nv04_window_size));
    }
}

// The desktop of the description; the overlay is not read back yet.
ScreenState NvidiaCard::screen() const
{
    ScreenState state;
    state.desktop.width = card_.mode.width;
    state.desktop.height = card_.mode.height;
    state.desktop.bits_per_pixel = card_.mode.bits_per_pixel;
    // Rounding up to whole bytes gives 15 bpp two bytes per pixel.
    state.desktop.line_bytes = card_.mode.width * ((card_.mode.bits_per_pixel + 7) / 8);
    return state;
}

std::unique_ptr<CardModel> make_nvidia_card(const CardDescription &card)
{
    return std::make_unique<NvidiaCard>(card);
}

}  // namespace sorva::sim
