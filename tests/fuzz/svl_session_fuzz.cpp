// SPDX-License-Identifier: LGPL-2.1-or-later
// Random sequences of svl* calls with random records on every virtual card,
// on either road, with or without a fault knob.
// Whatever a client passes, nothing crashes and the sanitizers stay quiet;
// every frame a configuration offers lies in writable video memory; and on a
// machine without faults, while every call of a session succeeds, the card
// sees nothing a real card would refuse (no "!" mark in the trace).  A
// faulted card may: the driver's bounded waits give up and carry on (the
// playback start succeeds whatever the card does).
//
// A second open while a handle is open is refused with EBUSY and changes
// nothing the handle's driver reports (capabilities, colour controls, keys,
// deinterlacing); made by name or by probing, on this thread or another.
// An open that failed is not tried again on the same machine (a card's
// faults do not heal, and each try polls a hung card to its bounds), and
// an input opens the driver at most twice (each init of a stuck card
// polls it to its bounds once): an input costs at most a few such polls.
#include <sorva/sorva.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sim/machine.h"
#include "sim/overrides.h"
#include "sim/presets/presets.h"
#include "sim/sim_error.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/second_open.h"

namespace {

using fuzzing::FuzzInput;

const std::vector<std::vector<std::string>> override_sets = {
    {},
    {"--vram", "4"},
    {"--vram", "8", "--mode", "1280x1024x32"},
    {"--mode", "640x480x8"},
    {"--mode", "1600x1200x16"},
};

// Every fault knob, a knob that takes a value with a small one: a memory
// BAR of 1 MiB, the shortest there is; an engine busy for a few reads.
const std::vector<std::string> &fault_settings()
{
    static const std::vector<std::string> settings = [] {
        std::vector<std::string> all;
        for (const auto *knobs : {&sorva::sim::card_fault_knobs(), &sorva::sim::host_fault_knobs()})
            for (const sorva::sim::FaultKnob &knob : *knobs)
                all.push_back(std::string(knob.name) + (knob.value[0] != '\0' ? "=1" : ""));
        return all;
    }();
    return settings;
}

// The overrides of a set with the fault that a choice from 1 to the number
// of faults names; every other choice adds none.  A card that never finishes
// keeps the driver polling to its bound, hundreds of times longer than
// other sessions: few random choices should cost that.
std::vector<std::string> with_fault(std::vector<std::string> overrides, uint8_t choice)
{
    const std::vector<std::string> &faults = fault_settings();
    if (choice >= 1 && choice <= faults.size()) {
        overrides.push_back("--fault");
        overrides.push_back(faults[choice - 1]);
    }
    return overrides;
}

[[noreturn]] void fault(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

class Session {
public:
    Session(sorva::sim::Machine &machine, bool faulted) : machine_(machine), faulted_(faulted) {}
    ~Session() { close(); }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    void call(FuzzInput &in)
    {
        const uint8_t op = in.byte();
        const bool no_record = (op & 0x80) != 0;
        switch (op % 18) {
        case 0: open(static_cast<uint8_t>(op / 18)); return;
        case 1: close(); return;
        default: break;
        }
        if (!ctx_) {
            // Without a handle every call is refused the same way.
            if (svlPlaybackOn(nullptr) != EINVAL)
                fault("a NULL handle was not refused", "");
            return;
        }
        sorva_capability_s caps;
        sorva_fourcc_s format;
        sorva_video_eq_s eq;
        sorva_grkey_s keys;
        sorva_deinterlace_s deint;
        sorva_dma_s dma;
        sorva_oem_fx_s fx;
        unsigned number = 0;
        switch (op % 18) {
        case 2: record(svlGetCapability(ctx_, no_record ? nullptr : &caps), no_record); return;
        case 3:
            in.fill(format);
            record(svlQueryFourcc(ctx_, no_record ? nullptr : &format), no_record);
            return;
        case 4: configure(in, no_record); return;
        case 5: record(svlPlaybackOn(ctx_), false); return;
        case 6: record(svlPlaybackOff(ctx_), false); return;
        case 7: record(svlPlaybackFrameSelect(ctx_, in.byte() % 70), false); return;
        case 8: record(svlPlaybackGetEq(ctx_, no_record ? nullptr : &eq), no_record); return;
        case 9:
            in.fill(eq);
            record(svlPlaybackSetEq(ctx_, no_record ? nullptr : &eq), no_record);
            return;
        case 10: record(svlGetGrKeys(ctx_, no_record ? nullptr : &keys), no_record); return;
        case 11:
            in.fill(keys);
            record(svlSetGrKeys(ctx_, no_record ? nullptr : &keys), no_record);
            return;
        case 12: record(svlPlaybackGetDeint(ctx_, no_record ? nullptr : &deint), no_record); return;
        case 13:
            in.fill(deint);
            record(svlPlaybackSetDeint(ctx_, no_record ? nullptr : &deint), no_record);
            return;
        case 14:
            in.fill(dma);
            dma.src.address = nullptr;  // addresses are the client's to get right
            dma.dest.address = nullptr;
            record(svlPlaybackCopyFrame(ctx_, no_record ? nullptr : &dma), no_record);
            return;
        case 15: record(svlQueryNumOemEffects(ctx_, no_record ? nullptr : &number), no_record); return;
        case 16:
            in.fill(fx);
            for (char *&name : fx.name)
                name = nullptr;
            record(svlGetOemEffect(ctx_, no_record ? nullptr : &fx), no_record);
            return;
        default:
            in.fill(fx);
            for (char *&name : fx.name)
                name = nullptr;
            record(svlSetOemEffect(ctx_, no_record ? nullptr : &fx), no_record);
            return;
        }
    }

    void close()
    {
        if (!ctx_)
            return;
        svlClose(ctx_);
        ctx_ = nullptr;
        check_marks();
    }

private:
    // What the open driver reports of its state, to compare across a
    // refused second open.
    struct Reports {
        int results[4];
        sorva_capability_s caps;
        sorva_video_eq_s eq;
        sorva_grkey_s keys;
        sorva_deinterlace_s deint;
    };

    Reports reports() const
    {
        Reports r;
        std::memset(&r, 0, sizeof r);
        r.results[0] = svlGetCapability(ctx_, &r.caps);
        r.results[1] = svlPlaybackGetEq(ctx_, &r.eq);
        r.results[2] = svlGetGrKeys(ctx_, &r.keys);
        r.results[3] = svlPlaybackGetDeint(ctx_, &r.deint);
        return r;
    }

    void open(uint8_t how)
    {
        if (ctx_) {
            second_open(how);
            return;
        }
        if (open_failed_ || opens_left_ == 0)
            return;
        --opens_left_;
        machine_.trace().clear();
        ctx_ = svlOpen(".", nullptr, 0, 0);
        all_succeeded_ = ctx_ != nullptr;
        open_failed_ = ctx_ == nullptr;
    }

    // The machines have one card each, sim:both has two whose first one
    // the registry takes: the driver open is the one a second open finds.
    // how's bit 0 names the driver, bit 1 opens from another thread.
    void second_open(uint8_t how)
    {
        const char *name = (how & 1) != 0 ? ctx_->drv->name : nullptr;
        const Reports before = reports();
        const SecondOpen again = open_again(name, 0, (how & 2) != 0);
        const SVXContext *second = again.ctx;
        const int error = again.error;
        if (second)
            fault("a second open of an open driver succeeded", name ? name : "probing");
        if (error != EBUSY)
            fault("a second open of an open driver failed without EBUSY", std::to_string(error));
        const Reports after = reports();
        if (std::memcmp(&before, &after, sizeof before) != 0)
            fault("a refused second open changed what the open driver reports", name ? name : "probing");
    }

    void configure(FuzzInput &in, bool no_record)
    {
        sorva_playback_s play;
        in.fill(play);
        play.dga_addr = nullptr;
        const int result = svlConfigPlayback(ctx_, no_record ? nullptr : &play);
        record(result, no_record);
        if (result != 0)
            return;
        if (play.num_frames > SORVA_MAX_FRAMES)
            fault("more frames than a record holds", std::to_string(play.num_frames));
        // Video memory is one writable range, so a frame whose first and
        // last bytes take a write lies in it whole; a write of every byte
        // would only fault in fresh pages.
        for (uint32_t i = 0; i < play.num_frames && play.frame_size > 0; i++) {
            uint8_t *frame = static_cast<uint8_t *>(play.dga_addr) + play.offsets[i];
            frame[0] = 0x80;
            frame[play.frame_size - 1] = 0x80;
        }
    }

    // A NULL record must be refused; any other failure ends the property
    // for this session.
    void record(int result, bool no_record)
    {
        if (no_record && result != EINVAL)
            fault("a NULL record was not refused", std::to_string(result));
        if (result != 0)
            all_succeeded_ = false;
    }

    void check_marks()
    {
        if (all_succeeded_ && !faulted_ && !machine_.trace().events().empty())
            fault("a session whose calls all succeeded left a mark", machine_.trace().events().front());
    }

    sorva::sim::Machine &machine_;
    SVXContext *ctx_ = nullptr;
    const bool faulted_;
    bool all_succeeded_ = false;
    bool open_failed_ = false;
    int opens_left_ = 2;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The drivers' progress lines would only slow the search down.
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const auto &presets = sorva::sim::presets();
    const auto &preset = presets[in.byte() % presets.size()];
    // The top bit chooses the road, the rest the overrides; the next byte
    // a fault.
    const uint8_t machine_choice = in.byte();
    const uint8_t fault_choice = in.byte();
    const auto overrides = with_fault(override_sets[(machine_choice & 0x7F) % override_sets.size()], fault_choice);
    const bool faulted = fault_choice >= 1 && fault_choice <= fault_settings().size();
    const auto road = (machine_choice & 0x80) != 0 ? sorva::sim::Road::os2 : sorva::sim::Road::direct;
    std::unique_ptr<sorva::sim::Machine> machine;
    try {
        sorva::sim::MachineDescription description =
            sorva::sim::build_preset(preset.name, sorva::sim::parse_overrides(overrides));
        // Nothing here looks at the screen.
        for (sorva::sim::CardDescription &card : description.cards)
            card.desktop_painted = false;
        machine = std::make_unique<sorva::sim::Machine>(description);
        machine->attach(road);
    } catch (const sorva::sim::SimError &) {
        return 0;  // overrides that do not apply to this preset
    }
    {
        Session session(*machine, faulted);
        while (!in.empty())
            session.call(in);
    }
    machine->detach();
    return 0;
}
