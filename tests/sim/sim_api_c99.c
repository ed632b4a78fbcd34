/* SPDX-License-Identifier: LGPL-2.1-or-later */
#include "tests/sim/sim_api_c99.h"

#include <sorva/sim.h>

/* Takes a machine through its life from plain C and returns the number of the first failing step,
   1 to 5. The record and buffer start uninitialised, so the checks also show that create fills the
   record on success and that an empty trace is terminated. */
int c99_client_round_trip(void)
{
    sorva_sim_error_s error;
    char text[8];
    sorva_sim_machine *machine = sorva_sim_create("sim:none", 0, NULL, &error);
    if (machine == NULL || error.status != SORVA_SIM_OK || error.text[0] != '\0')
        return 1;
    if (sorva_sim_attach(machine, SORVA_SIM_ROAD_DIRECT, &error) != SORVA_SIM_OK)
        return 2;
    if (sorva_sim_read_trace(machine, text, sizeof text) != 0 || text[0] != '\0')
        return 3;
    if (sorva_sim_detach(machine, &error) != SORVA_SIM_OK)
        return 4;
    if (sorva_sim_destroy(machine, &error) != SORVA_SIM_OK)
        return 5;
    return 0;
}
