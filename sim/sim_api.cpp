// The C API of sorva/sim.h over Machine.  Every SimError and any other
// exception stops here and comes back as a status and a text.
#include <sorva/sim.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "sim/machine.h"
#include "sim/presets/presets.h"
#include "sim/sim_error.h"

struct sorva_sim_machine {
    explicit sorva_sim_machine(const sorva::sim::MachineDescription &description)
        : machine(description)
    {
    }
    sorva::sim::Machine machine;
};

namespace {

using sorva::sim::SimError;
using sorva::sim::SimErrorCode;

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

sorva_sim_status report(sorva_sim_error_s *error, sorva_sim_status status, const char *text)
{
    if (error) {
        error->status = status;
        std::snprintf(error->text, sizeof error->text, "%s", text);
    }
    return status;
}

// Runs body; turns whatever it throws into a status.
template <typename Body>
sorva_sim_status guarded(sorva_sim_error_s *error, Body body)
{
    try {
        body();
        return report(error, SORVA_SIM_OK, "");
    } catch (const SimError &failure) {
        return report(error, status_of(failure.code()), failure.what());
    } catch (const std::bad_alloc &) {
        return report(error, SORVA_SIM_NO_RESOURCES, "out of memory");
    } catch (const std::exception &failure) {
        return report(error, SORVA_SIM_BAD_DESCRIPTION, failure.what());
    } catch (...) {
        return report(error, SORVA_SIM_BAD_DESCRIPTION, "the machine failed without a reason");
    }
}

}  // namespace

extern "C" sorva_sim_machine *sorva_sim_create(const char *preset, int argc,
                                               const char *const *argv, sorva_sim_error_s *error)
{
    if (!preset || argc < 0 || (argc > 0 && !argv)) {
        report(error, SORVA_SIM_BAD_ARGUMENT, "sorva_sim_create: no preset name or arguments");
        return nullptr;
    }
    sorva_sim_machine *created = nullptr;
    guarded(error, [&] {
        std::vector<std::string> args;
        for (int i = 0; i < argc; ++i) {
            if (!argv[i])
                throw SimError(SimErrorCode::bad_override, "override argument " +
                                                               std::to_string(i) + " is NULL");
            args.emplace_back(argv[i]);
        }
        const auto description =
            sorva::sim::build_preset(preset, sorva::sim::parse_overrides(args));
        created = new sorva_sim_machine(description);
    });
    return created;
}

extern "C" sorva_sim_status sorva_sim_attach(sorva_sim_machine *machine, int road,
                                             sorva_sim_error_s *error)
{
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

extern "C" size_t sorva_sim_read_trace(const sorva_sim_machine *machine, char *buffer, size_t size)
{
    std::string text;
    if (machine) {
        try {
            text = machine->machine.trace().text();
        } catch (const std::bad_alloc &) {
            text.clear();
        }
    }
    if (buffer && size > 0) {
        const size_t copied = text.size() < size ? text.size() : size - 1;
        std::memcpy(buffer, text.data(), copied);
        buffer[copied] = '\0';
    }
    return text.size();
}

extern "C" void sorva_sim_clear_trace(sorva_sim_machine *machine)
{
    if (machine)
        machine->machine.trace().clear();
}

extern "C" sorva_sim_status sorva_sim_destroy(sorva_sim_machine *machine, sorva_sim_error_s *error)
{
    if (!machine)
        return report(error, SORVA_SIM_OK, "");
    const sorva_sim_status status = guarded(error, [&] { machine->machine.detach(); });
    if (status == SORVA_SIM_OK)
        delete machine;
    return status;
}

extern "C" const char *sorva_sim_status_name(int status)
{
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
