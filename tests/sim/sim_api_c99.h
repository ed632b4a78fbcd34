/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* A C99 client of sorva/sim.h, called by the API test. */
#ifndef TESTS_SIM_SIM_API_C99_H
#define TESTS_SIM_SIM_API_C99_H

#ifdef __cplusplus
extern "C" {
#endif

/* Creates sim:none, attaches, scans nothing, reads the empty trace and
 * destroys it; 0 when every step answered as documented. */
int c99_client_round_trip(void);

#ifdef __cplusplus
}
#endif

#endif
