// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sim/overrides.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "sim/cards/nvidia/nvidia_card.h"
#include "sim/cards/radeon/radeon_card.h"
#include "sim/sim_error.h"

namespace sorva::sim {

namespace {

// Turns pairs of option and value into an Overrides record, then lays that record over a card's
// and a machine's description. parse_overrides checks the option's name and passes the value to
// the parser for it; a bad, missing or repeated value ends in refuse, which throws, so a
// half-filled record is never returned. The knob tables decide whether a fault belongs to the card
// or to the host, and the two kinds are applied by separate functions.
constexpr uint32_t max_vram_mib = 1024;
constexpr unsigned long max_fault_value = 999999999;
constexpr unsigned max_mode_side = 8192;

[[noreturn]] void refuse(const std::string &text)
{
    throw SimError(SimErrorCode::bad_override, text);
}

// Empty text counts as no number, so the callers need no check of their own for it.
bool all_digits(std::string_view text, int base)
{
    for (const char c : text) {
        const int digit = static_cast<unsigned char>(c);
        if (base == 16 ? !std::isxdigit(digit) : !std::isdigit(digit))
            return false;
    }
    return !text.empty();
}

// A decimal number without sign, at most max.
std::optional<unsigned long> decimal(std::string_view text, unsigned long max)
{
    // Nine digits make at most 999999999, which fits even a 32-bit unsigned long, so strtoul
    // cannot overflow. Leading zeros count towards the length: "0000000064" has ten digits and is
    // refused.
    if (!all_digits(text, 10) || text.size() > 9)
        return std::nullopt;
    const unsigned long value = std::strtoul(std::string(text).c_str(), nullptr, 10);
    if (value > max)
        return std::nullopt;
    return value;
}

uint16_t parse_id(const std::string &option, std::string_view text)
{
    std::string_view digits = text;
    // The prefix goes only when something follows it: a bare "0x" keeps its x and fails the digit
    // test. Four hexadecimal digits are just what the 16-bit result can hold.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.remove_prefix(2);
    if (!all_digits(digits, 16) || digits.size() > 4)
        refuse(option + ": \"" + std::string(text) + "\" is not a hexadecimal id from 0 to FFFF");
    return static_cast<uint16_t>(std::strtoul(std::string(digits).c_str(), nullptr, 16));
}

uint32_t parse_vram(const std::string &option, std::string_view text)
{
    const auto mib = decimal(text, max_vram_mib);
    if (!mib || *mib == 0)
        refuse(option + ": \"" + std::string(text) + "\" is not a size in MiB from 1 to " +
               std::to_string(max_vram_mib));
    return static_cast<uint32_t>(*mib);
}

DesktopMode parse_mode(const std::string &option, std::string_view text)
{
    const size_t first = text.find('x');
    const size_t second = first == std::string_view::npos ? first : text.find('x', first + 1);
    // For "1024x768x32" first is 4 and second is 8, so the height is the 3 characters from
    // position 5. A third x would end up in the depth text and be refused there as no digit.
    if (second != std::string_view::npos) {
        const auto width = decimal(text.substr(0, first), max_mode_side);
        const auto height = decimal(text.substr(first + 1, second - first - 1), max_mode_side);
        const auto bpp = decimal(text.substr(second + 1), 32);
        const bool known_depth = bpp && (*bpp == 8 || *bpp == 15 || *bpp == 16 || *bpp == 24 || *bpp == 32);
        if (width && height && *width > 0 && *height > 0 && known_depth)
            return DesktopMode{static_cast<unsigned>(*width), static_cast<unsigned>(*height),
                               static_cast<unsigned>(*bpp)};
    }
    refuse(option + ": \"" + std::string(text) + "\" is not WIDTHxHEIGHTxBPP (sides 1 to " +
           std::to_string(max_mode_side) + ", 8, 15, 16, 24 or 32 bits per pixel)");
}

// The host faults' errors when --fault gives no code.
constexpr int default_pci_open_error = EACCES;
constexpr int default_map_open_error = ENOENT;
constexpr int default_map_request_error = ENXIO;

// The result points into the vector passed in and is good only as long as that vector is
// unchanged; the two knob tables are static.
const FaultKnob *find_knob(const std::vector<FaultKnob> &knobs, std::string_view name)
{
    const auto found = std::find_if(knobs.begin(), knobs.end(),
                                    [&](const FaultKnob &knob) { return name == knob.name; });
    return found == knobs.end() ? nullptr : &*found;
}

std::string known_fault_list()
{
    std::string list;
    for (const auto *knobs : {&card_fault_knobs(), &host_fault_knobs()})
        for (const FaultKnob &knob : *knobs)
            list += std::string(list.empty() ? "" : ", ") + knob.name;
    return list;
}

int host_error(const std::optional<uint32_t> &code, int fallback)
{
    return code ? static_cast<int>(*code) : fallback;
}

// The last branch takes whatever name is left. parse_fault admits only names from the tables, so
// that is shared-alloc-fails today; a new host knob needs a branch of its own, or it would switch
// that fault on.
void put_host_fault(HostFaults &faults, const FaultSetting &fault)
{
    if (fault.name == "pci-open-refused")
        faults.config_open_error = host_error(fault.count, default_pci_open_error);
    else if (fault.name == "map-open-refused")
        faults.map_open_error = host_error(fault.count, default_map_open_error);
    else if (fault.name == "map-refused")
        faults.map_request_error = host_error(fault.count, default_map_request_error);
    else
        faults.shared_alloc_fails = true;
}

// One --fault value: NAME or NAME=N.
void parse_fault(const std::string &option, const std::string &text, Overrides &overrides)
{
    // Without an equals sign find gives npos, and substr then takes the whole text as the name.
    const size_t equals = text.find('=');
    const std::string name = text.substr(0, equals);
    // The card's knobs are searched first, so a name in both tables would be a card fault.
    const FaultKnob *card_knob = find_knob(card_fault_knobs(), name);
    const FaultKnob *knob = card_knob ? card_knob : find_knob(host_fault_knobs(), name);
    if (!knob)
        refuse(option + ": unknown fault \"" + name + "\" (known: " + known_fault_list() + ")");
    std::optional<uint32_t> value;
    if (equals != std::string::npos) {
        // An empty value text in the knob marks a fault that takes no value.
        if (knob->value[0] == '\0')
            refuse(option + ": " + name + " takes no value");
        const auto number = decimal(std::string_view(text).substr(equals + 1), max_fault_value);
        // A host fault's number is an error code, and zero there means that nothing fails:
        // map_request goes on to answer normally. Card faults may be given zero.
        if (!number || (!card_knob && *number == 0))
            refuse(option + ": \"" + text + "\" needs " + name + "=" + knob->value + ", " +
                   knob->value + (card_knob ? " a number" : " a nonzero number"));
        value = static_cast<uint32_t>(*number);
    } else if (knob->value_required) {
        refuse(option + ": " + name + " needs a value (" + name + "=" + knob->value + ")");
    }
    // The fault option may be repeated, unlike those that go through set_once; only a setting the
    // container already holds is refused.
    auto &settings = card_knob ? overrides.card_faults : overrides.host_faults;
    if (!settings.insert(FaultSetting(name, value)).second)
        refuse(option + " " + name + " is given twice");
}

// Refuses a second value even when it equals the first. The value is parsed before the call, so a
// malformed repeat is reported as malformed.
template <typename T>
void set_once(std::optional<T> &slot, const std::string &option, T value)
{
    if (slot)
        refuse(option + " is given twice");
    slot = value;
}

}  // namespace

const std::vector<std::string> &override_names()
{
// The list macro applies this one to its entries; keeping just the option and a comma turns them
// into the vector's initializer.
#define SORVA_SIM_OVERRIDE_NAME(option, value, repeat) option,
    static const std::vector<std::string> names = {SORVA_SIM_OVERRIDES(SORVA_SIM_OVERRIDE_NAME)};
#undef SORVA_SIM_OVERRIDE_NAME
    return names;
}

std::string override_name_list()
{
    std::string list;
    for (const std::string &name : override_names())
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

const std::vector<FaultKnob> &host_fault_knobs()
{
    static const std::vector<FaultKnob> knobs = {
        {"pci-open-refused", "ERRNO", false, "the PCI configuration service cannot be opened"},
        {"map-open-refused", "CODE", false, "the memory-mapping service cannot be opened"},
        {"map-refused", "CODE", false, "every mapping request is refused"},
        {"shared-alloc-fails", "", false, "no shared memory for the mapping list"},
    };
    return knobs;
}

const std::vector<FaultKnob> &card_fault_knobs()
{
    // The Radeon's, then the NVIDIA card's it does not know already.
    static const std::vector<FaultKnob> knobs = [] {
        std::vector<FaultKnob> all = radeon_fault_knobs();
        // For a name both cards know, the Radeon's entry stays, and its value text and
        // value_required are what parse_fault goes by.
        for (const FaultKnob &knob : nvidia_fault_knobs())
            if (!find_knob(all, knob.name))
                all.push_back(knob);
        return all;
    }();
    return knobs;
}

Overrides parse_overrides(const std::vector<std::string> &args)
{
    Overrides overrides;
    // Options sit at even positions, each followed by its value, which is taken as it stands: in
    // "--chip --vram" the second word is the id, and parse_id refuses it.
    for (size_t i = 0; i < args.size(); i += 2) {
        const std::string &option = args[i];
        const auto &names = override_names();
        // The final else below relies on this check: a name added to the list without a branch of
        // its own would be parsed as a fault.
        if (std::find(names.begin(), names.end(), option) == names.end())
            refuse("unknown override \"" + option + "\" (known: " + override_name_list() + ")");
        if (i + 1 == args.size())
            refuse(option + " needs a value");
        const std::string &value = args[i + 1];
        if (option == "--chip")
            set_once(overrides.chip, option, parse_id(option, value));
        else if (option == "--vendor")
            set_once(overrides.vendor, option, parse_id(option, value));
        else if (option == "--vram")
            set_once(overrides.vram_mib, option, parse_vram(option, value));
        else if (option == "--mode")
            set_once(overrides.mode, option, parse_mode(option, value));
        else
            parse_fault(option, value, overrides);
    }
    return overrides;
}

// Only overrides that were given replace something; the card keeps its other values, and faults
// are added to those it has.
void apply_card_overrides(CardDescription &card, const Overrides &overrides)
{
    if (overrides.chip)
        card.chip = *overrides.chip;
    if (overrides.vendor)
        card.vendor = *overrides.vendor;
    // MiB to bytes: 64 << 20 is 67108864. The limit of 1024 in parse_vram keeps the result at 2^30
    // at most, within 32 bits.
    if (overrides.vram_mib)
        card.vram_size = *overrides.vram_mib << 20;
    if (overrides.mode)
        card.mode = *overrides.mode;
    card.faults.insert(overrides.card_faults.begin(), overrides.card_faults.end());
}

// Host faults pass, as they need no card.
void refuse_card_overrides(const Overrides &overrides, std::string_view preset)
{
    if (overrides.has_card_overrides())
        refuse(std::string(preset) + " has no display card for --chip, --vendor, --vram, --mode or card faults");
}

// Has to run before the Machine is made, because its constructor takes the faults from the
// description.
void apply_host_overrides(MachineDescription &machine, const Overrides &overrides)
{
    for (const FaultSetting &fault : overrides.host_faults)
        put_host_fault(machine.faults, fault);
}

}  // namespace sorva::sim
