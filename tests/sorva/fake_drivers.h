/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Driver tables for exercising the loader and the registry: each fake
// driver answers as its behaviour says and logs every call it receives.
#pragma once

#include <sorva/types.h>

#include <string>
#include <vector>

namespace fake {

// Builds driver tables whose entries log each call under the driver's name and answer with a
// result the test has chosen. A test sets the behaviour of Alpha, Beta or Gamma, hands its table
// to the code under test and then compares calls(). Behaviour, tables and log are static and
// outlive a test, so values left by one test are seen by the next unless they are reset.
struct Behaviour {
    int probe_result = 0;
    int caps_result = 0;
    sorva_dev_type type = TYPE_OUTPUT;
    int init_result = 0;
    int op_result = 0; // what every other operation answers
};

// Calls in order, e.g. "alpha.probe(1,0)".
std::vector<std::string> &calls();

// The table's function pointers carry no context argument, so N gives each fake its own static
// functions and state.
template <int N>
struct Driver {
    static const char *name();
    static Behaviour behaviour;
    static SVXDriver table;

    static void log(const std::string &what) { calls().push_back(std::string(name()) + "." + what); }
    static int probe(int verbose, int force)
    {
        log("probe(" + std::to_string(verbose) + "," + std::to_string(force) + ")");
        return behaviour.probe_result;
    }
    static int get_caps(sorva_capability_s *to)
    {
        log("get_caps");
        *to = sorva_capability_s{};
        std::string display = std::string(name()) + " display";
        // copy() adds no terminator. The struct was zeroed just before and one byte is held back,
        // so the name ends in 0 even when it is cut.
        display.copy(to->name, sizeof to->name - 1);
        to->type = behaviour.type;
        return behaviour.caps_result;
    }
    static int query_fourcc(sorva_fourcc_s *to)
    {
        log("query_fourcc(" + std::to_string(to->fourcc) + ")");
        return behaviour.op_result;
    }
    static int init()
    {
        log("init");
        return behaviour.init_result;
    }
    static void destroy() { log("destroy"); }
    static int config_playback(sorva_playback_s *p)
    {
        log("config_playback(" + std::to_string(p->fourcc) + ")");
        return behaviour.op_result;
    }
    static int playback_on() { log("playback_on"); return behaviour.op_result; }
    static int playback_off() { log("playback_off"); return behaviour.op_result; }
    // One template serves all the entries that take a pointer, so the log says "optional" for each
    // and cannot tell them apart.
    template <typename T>
    static int optional(T *) { log("optional"); return behaviour.op_result; }
    static int frame_sel(unsigned frame) { log("frame_sel(" + std::to_string(frame) + ")"); return behaviour.op_result; }

    // Every member filled.
    static SVXDriver full()
    {
        // The initialisers are positional and must stay in the member order of SVXDriver.
        return SVXDriver{name(), nullptr, probe, get_caps, query_fourcc, init, destroy, config_playback,
                         playback_on, playback_off, frame_sel, optional<sorva_video_eq_s>,
                         optional<sorva_video_eq_s>, optional<sorva_deinterlace_s>,
                         optional<sorva_deinterlace_s>, optional<sorva_dma_s>, optional<sorva_grkey_s>,
                         optional<sorva_grkey_s>, optional<unsigned>, optional<sorva_oem_fx_s>,
                         optional<sorva_oem_fx_s>};
    }
    // Only the members every driver must have.
    static SVXDriver mandatory_only()
    {
        // Zeroing leaves the other entries null, among them destroy and frame_sel.
        SVXDriver d{};
        d.name = name();
        d.probe = probe;
        d.get_caps = get_caps;
        d.query_fourcc = query_fourcc;
        d.init = init;
        d.config_playback = config_playback;
        d.playback_on = playback_on;
        d.playback_off = playback_off;
        return d;
    }
};

template <int N>
Behaviour Driver<N>::behaviour;
template <int N>
SVXDriver Driver<N>::table = Driver<N>::full();

using Alpha = Driver<0>;
using Beta = Driver<1>;
using Gamma = Driver<2>;
// A full specialisation is an ordinary function, so it needs inline to be defined in a header that
// several sources include.
template <>
inline const char *Alpha::name() { return "alpha"; }
template <>
inline const char *Beta::name() { return "beta"; }
template <>
inline const char *Gamma::name() { return "gamma"; }

} // namespace fake
