// SPDX-License-Identifier: LGPL-2.1-or-later
// The C API of sorva/sim.h over Machine.  Every SimError and any other
// exception stops here and comes back as a status and a text.
#include <sorva/sim.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "sim/machine.h"
#include "sim/machine_line.h"
#include "sim/screenshot.h"
#include "sim/sim_error.h"

// Gives C callers an opaque handle that owns a Machine and a copy of its preset name. Entry points
// check their arguments first; building, attaching, detaching and picture taking then run through
// guarded, which turns exceptions into a status and has report fill the caller's optional error
// record. Both ways to create a machine meet in create, which hands out a handle or null. The
// caller owns the handle until sorva_sim_destroy reports success, and the preset name kept in it
// labels the PNG files.
struct sorva_sim_machine {
    sorva_sim_machine(const sorva::sim::MachineDescription &description, const char *preset_name)
        : machine(description), preset(preset_name)
    {
        // Bounds the trace from the start, for callers that never choose with
        // sorva_sim_keep_trace.
        machine.keep_trace_in_memory(SORVA_SIM_TRACE_DEFAULT_RECORDS);
    }
    sorva::sim::Machine machine;
    std::string preset;
};

namespace {

using sorva::sim::SimError;
using sorva::sim::SimErrorCode;

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// SimErrorCode grows; the return after it covers a value outside the list.
sorva_sim_status status_of(SimErrorCode code)
{
    switch (code) {
    case SimErrorCode::unknown_preset: return SORVA_SIM_UNKNOWN_PRESET;
    case SimErrorCode::bad_override: return SORVA_SIM_BAD_OVERRIDE;
    case SimErrorCode::bad_description: return SORVA_SIM_BAD_DESCRIPTION;
    case SimErrorCode::no_resources: return SORVA_SIM_NO_RESOURCES;
    case SimErrorCode::busy: return SORVA_SIM_BUSY;
    }
    return SORVA_SIM_BAD_DESCRIPTION;
}

// The text as it fits the record's field: a longer one (a list of every
// preset or fault, mostly) is cut after a whole word (within a word only
// where that word is most of the text), and says where the whole list is.
void put_text(char (&field)[sizeof sorva_sim_error_s::text], const char *text)
{
    static const char more[] = " ... (sorvactl machines lists them all)";
    std::string fitted = text;
    // The field's size includes the NUL, so a text one character shorter than the field still goes
    // in uncut.
    if (fitted.size() >= sizeof field) {
        const size_t room = sizeof field - sizeof more;  // both NULs counted: one byte to spare
        // A space exactly at room counts too: the word before it then ends at the limit and stays
        // whole. Were the field 256 bytes, room would be 216, and 216 characters, the 39 of the
        // suffix and one NUL would fill it.
        size_t cut = fitted.rfind(' ', room);
        if (cut == std::string::npos || cut < room / 2)
            cut = room;
        fitted.resize(cut);
        // Drops punctuation the cut left hanging, so "a, b, c" cut after "b," reads "a, b ...".
        // The text came from a C string, so back() is never the NUL that strchr would also find.
        while (!fitted.empty() && std::strchr(",;:(", fitted.back()))
            fitted.pop_back();
        fitted += more;
    }
    std::snprintf(field, sizeof field, "%s", fitted.c_str());
}

sorva_sim_status report(sorva_sim_error_s *error, sorva_sim_status status, const char *text)
{
    // A caller may pass no record; the status is returned either way, so that callers can end with
    // "return report(...)".
    if (error) {
        error->status = status;
        put_text(error->text, text);
    }
    return status;
}

// Runs body; turns whatever it throws into a status.
template <typename Body>
sorva_sim_status guarded(sorva_sim_error_s *error, Body body)
{
    try {
        body();
        // Success also overwrites the record, so no text of an earlier failure stays in it.
        return report(error, SORVA_SIM_OK, "");
    } catch (const SimError &failure) {
        // SimError and bad_alloc both derive from std::exception, so their handlers must stand
        // before the general one or their own statuses would be lost.
        return report(error, status_of(failure.code()), failure.what());
    } catch (const std::bad_alloc &) {
        return report(error, SORVA_SIM_NO_RESOURCES, "out of memory");
    } catch (const std::exception &failure) {
        return report(error, SORVA_SIM_BAD_DESCRIPTION, failure.what());
    } catch (...) {
        // Nothing may unwind into the C caller, not even a thrown object that is no
        // std::exception.
        return report(error, SORVA_SIM_BAD_DESCRIPTION, "the machine failed without a reason");
    }
}

// A machine of the line read_line gives (it may throw, as the
// machine's building may).
template <typename ReadLine>
sorva_sim_machine *create(sorva_sim_error_s *error, ReadLine read_line)
{
    sorva_sim_machine *created = nullptr;
    // The status is dropped on purpose: null tells the caller of the failure and the record says
    // why. created is assigned only after describe_machine and the constructor have succeeded.
    guarded(error, [&] {
        const sorva::sim::MachineLine line = read_line();
        created = new sorva_sim_machine(sorva::sim::describe_machine(line), line.preset.c_str());
    });
    return created;
}

}  // namespace

extern "C" sorva_sim_machine *sorva_sim_create(const char *preset, int argc,
                                               const char *const *argv, sorva_sim_error_s *error)
{
    // argv may be null only together with a count of 0.
    if (!preset || argc < 0 || (argc > 0 && !argv)) {
        report(error, SORVA_SIM_BAD_ARGUMENT, "sorva_sim_create: no preset name or arguments");
        return nullptr;
    }
    return create(error, [&] {
        sorva::sim::MachineLine line;
        line.preset = preset;
        for (int i = 0; i < argc; ++i) {
            // Tested before a string is built from it, which a null pointer does not allow. Thrown
            // inside guarded, it comes back as SORVA_SIM_BAD_OVERRIDE with the index counted from
            // 0.
            if (!argv[i])
                throw SimError(SimErrorCode::bad_override, "override argument " +
                                                               std::to_string(i) + " is NULL");
            line.overrides.emplace_back(argv[i]);
        }
        return line;
    });
}

extern "C" sorva_sim_machine *sorva_sim_create_from_line(const char *machine_line, sorva_sim_error_s *error)
{
    if (!machine_line || !sorva::sim::names_a_preset(machine_line)) {
        report(error, SORVA_SIM_BAD_ARGUMENT, "sorva_sim_create_from_line: no machine line, or a blank one");
        return nullptr;
    }
    return create(error, [&] { return sorva::sim::split_machine_line(machine_line); });
}

extern "C" sorva_sim_status sorva_sim_attach(sorva_sim_machine *machine, int road,
                                             sorva_sim_error_s *error)
{
    // Only the two known roads pass, so the choice below can take everything that is not OS/2 as
    // direct.
    if (!machine || (road != SORVA_SIM_ROAD_DIRECT && road != SORVA_SIM_ROAD_OS2))
        return report(error, SORVA_SIM_BAD_ARGUMENT, "sorva_sim_attach: no machine or no such road");
    return guarded(error, [&] {
        machine->machine.attach(road == SORVA_SIM_ROAD_OS2 ? sorva::sim::Road::os2
                                                           : sorva::sim::Road::direct);
    });
}

extern "C" sorva_sim_status sorva_sim_detach(sorva_sim_machine *machine, sorva_sim_error_s *error)
{
    if (!machine)
        return report(error, SORVA_SIM_BAD_ARGUMENT, "sorva_sim_detach: no machine");
    return guarded(error, [&] { machine->machine.detach(); });
}

extern "C" sorva_sim_status sorva_sim_keep_trace(sorva_sim_machine *machine, int keeping, size_t max_records,
                                                 sorva_sim_error_s *error)
{
    if (!machine || (keeping != SORVA_SIM_TRACE_NOTHING && keeping != SORVA_SIM_TRACE_MEMORY))
        return report(error, SORVA_SIM_BAD_ARGUMENT, "sorva_sim_keep_trace: no machine or no such keeping");
    // A max_records of 0 means no bound and becomes SIZE_MAX; it does not mean keeping nothing,
    // which has its own value of keeping.
    if (keeping == SORVA_SIM_TRACE_NOTHING)
        machine->machine.keep_no_trace();
    else
        machine->machine.keep_trace_in_memory(max_records == 0 ? SIZE_MAX : max_records);
    return report(error, SORVA_SIM_OK, "");
}

extern "C" size_t sorva_sim_read_trace(const sorva_sim_machine *machine, char *buffer, size_t size)
{
    std::string text;
    if (machine) {
        try {
            text = machine->machine.trace_text();
        } catch (const std::bad_alloc &) {
            // Running out of memory reads as an empty trace, since this call has no error record
            // to fill.
            text.clear();
        }
    }
    if (buffer && size > 0) {
        // One byte is held back for the NUL: with 100 characters of text and a size of 40, 39 are
        // copied. The return value is still 100, so a call with a null buffer tells how much to
        // allocate, plus one.
        const size_t copied = text.size() < size ? text.size() : size - 1;
        std::memcpy(buffer, text.data(), copied);
        buffer[copied] = '\0';
    }
    return text.size();
}

extern "C" void sorva_sim_clear_trace(sorva_sim_machine *machine)
{
    if (machine)
        machine->machine.clear_trace();
}

extern "C" sorva_sim_status sorva_sim_destroy(sorva_sim_machine *machine, sorva_sim_error_s *error)
{
    if (!machine)
        return report(error, SORVA_SIM_OK, "");
    // The machine is detached before it is freed. If that fails the handle is not deleted: it
    // still belongs to the caller, who can try again.
    const sorva_sim_status status = guarded(error, [&] { machine->machine.detach(); });
    if (status == SORVA_SIM_OK)
        delete machine;
    return status;
}

namespace {

// The card of a screenshot call, or a status for a bad one.
bool card_of(const sorva_sim_machine *machine, int card, sorva_sim_error_s *error, const char *call)
{
    // The order matters: the machine is tested before it is used, and a negative card is refused
    // before the conversion to size_t.
    if (machine && card >= 0 && size_t(card) < machine->machine.card_count())
        return true;
    report(error, SORVA_SIM_BAD_ARGUMENT,
           (std::string(call) + (machine ? ": the machine has no card " + std::to_string(card) : ": no machine"))
               .c_str());
    return false;
}

}  // namespace

extern "C" sorva_sim_status sorva_sim_screenshot(const sorva_sim_machine *machine, int card, unsigned char *rgb,
                                                 size_t size, unsigned *width, unsigned *height,
                                                 sorva_sim_error_s *error)
{
    if (!card_of(machine, card, error, "sorva_sim_screenshot"))
        return SORVA_SIM_BAD_ARGUMENT;
    sorva::sim::RgbImage image;
    const sorva_sim_status status = guarded(error, [&] { image = machine->machine.screenshot(size_t(card)); });
    if (status != SORVA_SIM_OK)
        return status;
    // The dimensions go out before the buffer is checked, so a first call with a null rgb learns
    // them, and the byte count from the error text, although it returns SORVA_SIM_BAD_ARGUMENT.
    if (width)
        *width = image.width;
    if (height)
        *height = image.height;
    if (!rgb || size < image.pixels.size())
        return report(error, SORVA_SIM_BAD_ARGUMENT,
                      ("sorva_sim_screenshot: the picture needs " + std::to_string(image.pixels.size()) + " bytes")
                          .c_str());
    std::memcpy(rgb, image.pixels.data(), image.pixels.size());
    // guarded has already written SORVA_SIM_OK into the record.
    return SORVA_SIM_OK;
}

extern "C" sorva_sim_status sorva_sim_write_png(const sorva_sim_machine *machine, int card, const char *path,
                                                sorva_sim_error_s *error)
{
    if (!path)
        return report(error, SORVA_SIM_BAD_ARGUMENT, "sorva_sim_write_png: no path");
    if (!card_of(machine, card, error, "sorva_sim_write_png"))
        return SORVA_SIM_BAD_ARGUMENT;
    // The file's "Machine" entry holds the preset's name alone, without the overrides the machine
    // was built with.
    return guarded(error, [&] { sorva::sim::write_screenshot(machine->machine, size_t(card), path, machine->preset); });
}

extern "C" const char *sorva_sim_status_name(int status)
{
    // Takes an int, so a number outside the enumeration gets a name too. The strings are literals:
    // the caller must not free them.
    switch (status) {
    case SORVA_SIM_OK: return "ok";
    case SORVA_SIM_BAD_ARGUMENT: return "bad argument";
    case SORVA_SIM_UNKNOWN_PRESET: return "unknown preset";
    case SORVA_SIM_BAD_OVERRIDE: return "bad override";
    case SORVA_SIM_BAD_DESCRIPTION: return "bad machine description";
    case SORVA_SIM_NO_RESOURCES: return "no resources";
    case SORVA_SIM_BUSY: return "busy";
    }
    return "unknown status";
}
