/* SPDX-License-Identifier: LGPL-2.1-or-later */
/**
 * @file sim.h
 * @brief The virtual machine, for clients that test overlay code without the
 * hardware: create a machine from a preset ("sim:none", "sim:nvidia", ...)
 * and overrides, attach it as the library's host services before svlOpen,
 * read its register access trace, detach and destroy it (after svlClose).  Link sorva::sim
 * (the installed package) or, in this build tree, sorva_sim.
 *
 * Every call that can fail returns a status and, when error is not NULL,
 * fills it with the status and a text; nothing here aborts or throws.
 */
#ifndef SORVA_SIM_H
#define SORVA_SIM_H

#include <stddef.h>

#include <sorva/export.h>

#ifdef __cplusplus
extern "C" {
#endif

/** What a call of the virtual machine answers. */
typedef enum sorva_sim_status {
    SORVA_SIM_OK = 0,          /**< Done. */
    SORVA_SIM_BAD_ARGUMENT,    /**< A NULL pointer or a bad road. */
    SORVA_SIM_UNKNOWN_PRESET,  /**< No preset of that name. */
    SORVA_SIM_BAD_OVERRIDE,    /**< Unknown option, malformed value, not applicable. */
    SORVA_SIM_BAD_DESCRIPTION, /**< The preset cannot be built with these overrides. */
    SORVA_SIM_NO_RESOURCES,    /**< The host refused memory. */
    SORVA_SIM_BUSY             /**< Another machine is attached, or the library holds this one. */
} sorva_sim_status;

/** How the library reaches the machine. */
typedef enum sorva_sim_road {
    SORVA_SIM_ROAD_DIRECT = 0, /**< The machine's host services themselves. */
    SORVA_SIM_ROAD_OS2 = 1     /**< The OS/2 request packets, answered by the machine. */
} sorva_sim_road;

/** A status and the text that explains it. */
typedef struct sorva_sim_error_s {
    sorva_sim_status status; /**< As the call returned. */
    char text[256];          /**< NUL-terminated, empty for #SORVA_SIM_OK. */
} sorva_sim_error_s;

/** A virtual machine (opaque). */
typedef struct sorva_sim_machine sorva_sim_machine;

/** A new machine from a preset and override arguments, e.g. {"--chip",
 * "0171", "--vram", "64", "--mode", "1024x768x32"}; NULL on failure. */
SORVA_API sorva_sim_machine *sorva_sim_create(const char *preset, int argc, const char *const *argv,
                                    sorva_sim_error_s *error);
/** The same from one line of text, the preset and its overrides separated
 * by blanks ("sim:radeon --vram 64 --mode 1024x768x32"), as a configuration
 * file or a property holds it; NULL on failure (SORVA_SIM_BAD_ARGUMENT for
 * NULL or a text of blanks only). */
SORVA_API sorva_sim_machine *sorva_sim_create_from_line(const char *machine_line, sorva_sim_error_s *error);

/**
 * @name Threads
 *
 * Any thread may make any call of sorva.h and sim.h at any time.  The
 * library's calls take turns under one lock of the library, and the calls
 * on a virtual machine take turns with the register accesses the library
 * makes on it; so one handle may be used from several threads (a media
 * framework's streaming and application threads), one call after the
 * other, each finding the state the one before left.  A handle is gone for
 * every thread once svlClose() has taken it.  The pixels written through
 * dga_addr are the client's: writing a frame while another thread
 * configures, closes or takes a screenshot is the client's to order.
 *
 * One machine is attached at a time: attaching and detaching are
 * serialised, and of threads racing to attach, one wins and the others get
 * SORVA_SIM_BUSY until it detaches.  Destroying a machine is for one thread,
 * when no other uses it.
 */

/**
 * @name Attaching
 * The library keeps addresses from the host services in its handles and in
 * its list of live mappings.  So while any svlOpen handle is open or any
 * mapping is live, the installed services do not change: attaching a machine
 * (or attaching the attached one on another road), detaching it and
 * destroying it are refused with SORVA_SIM_BUSY, a text saying what the
 * library holds, and nothing changed.  svlClose every handle first.
 * @{
 */

/** Installs the machine as host services and owner of its register windows;
 * road is a sorva_sim_road. */
SORVA_API sorva_sim_status sorva_sim_attach(sorva_sim_machine *machine, int road, sorva_sim_error_s *error);
/** Puts back the build's default host services; SORVA_SIM_OK at once when the
 * machine is not attached. */
SORVA_API sorva_sim_status sorva_sim_detach(sorva_sim_machine *machine, sorva_sim_error_s *error);
/** @} */

/** What a machine's register access trace keeps. */
typedef enum sorva_sim_trace_keeping {
    SORVA_SIM_TRACE_NOTHING = 0, /**< Nothing: a long playback without a trace stays flat. */
    SORVA_SIM_TRACE_MEMORY = 1   /**< The lines, in memory, up to a bound. */
} sorva_sim_trace_keeping;

/** The bound of a new machine's trace, in records (a record is one access,
 * one event, or a run of identical reads, 16 bytes each): 16 MiB. */
#define SORVA_SIM_TRACE_DEFAULT_RECORDS ((size_t)1 << 20)

/** Empties the trace and chooses what it keeps from here on.  keeping is a
 * sorva_sim_trace_keeping; for SORVA_SIM_TRACE_MEMORY, max_records bounds
 * the records kept (0: no bound).  A new machine keeps its trace in memory
 * up to SORVA_SIM_TRACE_DEFAULT_RECORDS; a client that reads no trace
 * asks for SORVA_SIM_TRACE_NOTHING.  When the bound is reached, one more
 * line, "~ trace full: N records kept, later ones not", ends the trace
 * until it is cleared or chosen anew. */
SORVA_API sorva_sim_status sorva_sim_keep_trace(sorva_sim_machine *machine, int keeping, size_t max_records,
                                                sorva_sim_error_s *error);

/** Copies the trace text (one line per access or event, each ending in a line
 * break) into buffer, truncated to size - 1 characters and NUL-terminated
 * when size > 0; returns the full length.  (NULL, 0) asks for the length. */
SORVA_API size_t sorva_sim_read_trace(const sorva_sim_machine *machine, char *buffer, size_t size);
/** Empties the trace. */
SORVA_API void sorva_sim_clear_trace(sorva_sim_machine *machine);

/** What the screen of the machine's card (0 for the first, in the order of
 * the preset) shows now, as the display engine composes desktop and
 * overlay: *width and *height (when not NULL) receive its size, and rgb,
 * when size holds width * height * 3 bytes, the pixels (red, green, blue
 * bytes, rows from the top).  A buffer too small (or NULL, to ask for the
 * size) is left alone and gives SORVA_SIM_BAD_ARGUMENT with the size needed
 * in the text; the size is filled in either way. */
SORVA_API sorva_sim_status sorva_sim_screenshot(const sorva_sim_machine *machine, int card, unsigned char *rgb,
                                                size_t size, unsigned *width, unsigned *height,
                                                sorva_sim_error_s *error);
/** The same picture as a PNG file, with the preset and the desktop mode in
 * text chunks; the same screen gives the same bytes. */
SORVA_API sorva_sim_status sorva_sim_write_png(const sorva_sim_machine *machine, int card, const char *path,
                                               sorva_sim_error_s *error);

/** Detaches when attached and frees the machine; NULL is ignored (SORVA_SIM_OK).
 * A refused detach leaves the machine as it was, not freed. */
SORVA_API sorva_sim_status sorva_sim_destroy(sorva_sim_machine *machine, sorva_sim_error_s *error);

/** A fixed text naming a status (any int is safe). */
SORVA_API const char *sorva_sim_status_name(int status);

#ifdef __cplusplus
}
#endif

#endif /* SORVA_SIM_H */
