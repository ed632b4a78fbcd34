/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* Picture controls: the equalizer words of both overlay classes. */
#ifndef OVERLAY_DRIVERS_NVIDIA_NV_EQUALIZER_H
#define OVERLAY_DRIVERS_NVIDIA_NV_EQUALIZER_H

#include <sorva/types.h>

#include "overlay_drivers/nvidia/nv_records.h"

namespace nvidia_vid {

/* Neutral words; the controls an architecture offers go to vals.cap. */
void nv_eq_defaults(nv_eq_state_s *state, int32_t arch);
/* Recomputes lum, chrom and the colour offsets from state->vals. */
void nv_eq_compute_words(nv_eq_state_s *state);

} // namespace nvidia_vid

#endif /* OVERLAY_DRIVERS_NVIDIA_NV_EQUALIZER_H */
