/* SPDX-License-Identifier: LGPL-2.1-or-later */
/**
 * @file sorva.h
 * @brief The loader API: open a built-in overlay driver, forward every call
 * to it, close it.
 *
 * A client opens the library with svlOpen(), which picks the built-in driver
 * whose card it finds (NVIDIA first, then Radeon), asks what the device and
 * a pixel format can do, lays out frame buffers with svlConfigPlayback(),
 * paints its pictures straight into them and switches the overlay on with
 * svlPlaybackOn().  It flips between buffers with svlPlaybackFrameSelect(),
 * switches the overlay off and closes with svlClose().
 *
 * @par Results
 * Every call that returns an int returns 0 on success or a positive errno
 * value, which strerror() describes.  The codes each call can give are
 * listed with it; a driver's code is passed on unchanged.  Across all calls:
 * - @c EINVAL: a NULL handle, or a NULL record where the call takes one;
 *   nothing is touched.  A driver also answers @c EINVAL for a request it
 *   cannot serve (a size outside its limits, no frame buffer that fits).
 * - @c ENOSYS: the chosen driver does not offer the operation, or does not
 *   take the pixel format (svlQueryFourcc(), svlConfigPlayback()).
 * - @c ETIMEDOUT: the card did not answer within its bounded wait: the
 *   Radeon's engine took no register writes (at initialisation, or in a call
 *   that programs the overlay: playback on and off, frame selection, keys,
 *   deinterlacing).  The first wait that runs out logs a warning; later
 *   waits on the same dead card give up at once.
 * - @c ENODEV: svlConfigPlayback() on a display that shows no graphics
 *   desktop the overlay can be keyed into (a text mode, a pixel format
 *   without a depth, a mode smaller than one 8x8 character cell); the
 *   driver logs what the display controller describes.
 *
 * A Radeon register-load lock that the card never grants (QEMU's card) is
 * no error: the overlay registers load without it, and the first time the
 * driver logs a warning.
 *
 * @par Handles
 * A driver keeps one device state, so one handle per driver is open at a
 * time: svlOpen() of a driver that has an open handle fails with EBUSY
 * before it probes the card again, and the open handle plays on.  A handle is invalid once svlClose() has taken it; using it
 * afterwards is the caller's fault.  svlClose(NULL) does nothing.
 *
 * @par Threads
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
 * @par Calling order
 * svlOpen(); any queries; svlConfigPlayback() before svlPlaybackOn();
 * svlPlaybackOff() before svlClose().  svlConfigPlayback() may be called
 * again, with playback off, to lay the buffers out anew.
 */
#ifndef SORVA_SORVA_H
#define SORVA_SORVA_H

#include <sorva/export.h>
#include <sorva/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/**
 * @defgroup sorva_log What the library prints
 *
 * Every line the loader, the registry, the drivers and the host layer write
 * goes to one handler with its level and its source ("sorvalib", "host",
 * "radeon", "nvidia"); the text is the whole line as printed, with its line
 * end.  A NULL handler silences the library.
 *
 * @par Quiet unless asked
 * By default the library writes nothing to standard output: the default
 * handler, svlLogToStderr(), writes to standard error, and the default level,
 * #SVL_LOG_WARNING, lets only errors and warnings through.  The drivers'
 * findings (the chip found, the mappings, the memory size) are
 * #SVL_LOG_INFO lines; a client sees them through its handler at the level
 * it sets, or its user asks for them with the environment variable
 * @c SORVA_LOG, which names the level until the client sets one:
 * @code SORVA_LOG=info ./player @endcode
 * takes @c quiet, @c error, @c warning, @c info or @c verbose (any case), or
 * the level's number (-1 to 3); any other value is warned about once and
 * leaves #SVL_LOG_WARNING.  A program that prints the lines as the
 * library's test program does installs svlLogToStdout() and sets
 * #SVL_LOG_VERBOSE.
 *
 * Lines above the level are dropped before they are formatted.
 * #SVL_LOG_VERBOSE lines are written only for svlOpen() with its verbose
 * argument set, and then pass only at that level.
 *
 * Threads: these calls may be made from any thread at any time.  The
 * handler is called with an internal lock held, one line at a time, from the
 * thread that made the library call; it must not call back into the library.
 * Once svlSetLogHandler() returns, the handler it replaced is not called
 * again.
 * @{
 */
#define SVL_LOG_QUIET (-1)  /**< No line passes. */
#define SVL_LOG_ERROR 0     /**< Failures. */
#define SVL_LOG_WARNING 1   /**< Something the card or the driver did not do as asked; the default level. */
#define SVL_LOG_INFO 2      /**< The drivers' findings, and the driver list of "help". */
#define SVL_LOG_VERBOSE 3   /**< Progress lines of a verbose open. */

/**
 * Receives one line.
 * @param opaque what svlSetLogHandler() was given with the handler
 * @param level  one of the SVL_LOG_* levels
 * @param source "sorvalib", "host", "radeon" or "nvidia"
 * @param text   the formatted line, with its line end where it has one
 */
typedef void (*svlLogHandler)(void *opaque, int level, const char *source, const char *text);

/**
 * Installs the handler that receives every line from now on.  The level
 * stays as it is.
 * @param handler the new handler; NULL silences the library
 * @param opaque  handed back to every call of handler
 */
SORVA_API void svlSetLogHandler(svlLogHandler handler, void *opaque);
/**
 * The handler installed now and its opaque pointer, so that a component
 * that installs its own for a while (a media framework's element) can put
 * the application's back afterwards.
 * @param handler receives the handler (NULL: silenced; svlLogToStderr() until
 *                a client installs one); may be NULL
 * @param opaque  receives its opaque pointer; may be NULL
 */
SORVA_API void svlGetLogHandler(svlLogHandler *handler, void **opaque);
/**
 * The default handler: writes text to standard error unchanged.
 * @param opaque ignored
 * @param level  ignored
 * @param source ignored
 * @param text   the line
 */
SORVA_API void svlLogToStderr(void *opaque, int level, const char *source, const char *text);
/**
 * Writes text to standard output unchanged and flushes nothing: the output
 * of the library's test program.  A client's handler may call it, or a
 * client may install it.
 * @param opaque ignored
 * @param level  ignored
 * @param source ignored
 * @param text   the line
 */
SORVA_API void svlLogToStdout(void *opaque, int level, const char *source, const char *text);
/**
 * Sets the highest level that still passes; it takes the place of what
 * @c SORVA_LOG asked for.
 * @param level #SVL_LOG_QUIET to #SVL_LOG_VERBOSE
 * @return 0, or @c EINVAL (nothing changes) for a level outside that range
 */
SORVA_API int svlSetLogLevel(int level);
/** @return the level svlSetLogLevel() set last; before that the level of
 * @c SORVA_LOG, #SVL_LOG_WARNING without it */
SORVA_API int svlGetLogLevel(void);
/** @} */

/**
 * @defgroup sorva_loader Opening and closing
 * @{
 */

/** @return #SORVA_INTERFACE_VERSION (100): the version of the records and the
 * driver operations table. */
SORVA_API uint32_t svlGetVersion(void);
/** @return the release of the library actually loaded, as #SORVA_MAKE_VERSION
 * builds it; compare with #SORVA_VERSION, the release the client was
 * compiled against. */
SORVA_API uint32_t svlGetLibraryVersion(void);

/**
 * Chooses a built-in driver, takes its card into use and returns the handle.
 *
 * Every open registers the built-in drivers (the list always reads nvidia,
 * radeon) and lets the registry choose: the driver called @p name, or,
 * without a name, the first whose probe finds its card and whose device
 * type has every bit of @p cap.  The chosen driver's init maps the card's
 * registers and video memory.
 *
 * @param path    accepted and not used: the drivers are built in (pass ".")
 * @param name    "nvidia" or "radeon" (exact, case-sensitive) to choose one;
 *                NULL to probe them in order; "help" logs the list of
 *                drivers at #SVL_LOG_INFO (regardless of @p verbose) and
 *                opens nothing (svlGetDriverInfo() gives the list itself)
 * @param cap     #sorva_dev_type bits the device must have; 0 asks for an
 *                output device, which every driver is
 * @param verbose nonzero: the loader, the registry and the driver log their
 *                progress lines (the "sorvalib: " lines and the probes')
 * @return the handle, or NULL with errno set:
 * - @c ENODEV: no driver found a card that qualifies (no card, a named
 *   driver whose probe failed, a device without the @p cap bits);
 * - @c ENOENT: no driver is called @p name (or @p name is "help");
 * - @c EBUSY: the driver chosen already has an open handle (close it first);
 * - the driver's init code when it cannot take the card into use: @c ENOMEM
 *   (registers or video memory cannot be mapped), @c EINTR, @c ETIMEDOUT;
 *   @c ENOSYS for a driver without init; @c EIO for an init that failed
 *   without a code;
 * - @c ENOMEM: the handle cannot be allocated.
 */
SORVA_API SVXContext *svlOpen(const char *path, const char *name, unsigned cap, int verbose);
/** One built-in driver, as svlGetDriverInfo() describes it. */
typedef struct sorva_driver_info_s {
    const char *name;      /**< The name svlOpen() takes ("nvidia", "radeon"); lives as long as the library. */
    char description[64];  /**< Its display name, #sorva_capability_s::name ("BES driver for Radeon cards"). */
} sorva_driver_info_s;

/**
 * Describes the built-in driver at index (0, 1, ...), in the order svlOpen()
 * probes them, without opening anything: the list that the name "help" logs,
 * for a client to show or offer.  A client counts them by asking from 0 until
 * the call gives @c ENOENT.  Make it from the thread that opens the library.
 * @param index the driver's place in the probing order
 * @param info  filled in completely
 * @return 0; @c ENOENT (info untouched) past the last driver; @c EINVAL for
 *         a NULL info
 */
SORVA_API int svlGetDriverInfo(unsigned index, sorva_driver_info_s *info);

/**
 * Releases the card (the driver restores the key registers it changed and
 * unmaps its memory) and frees the handle.  The addresses the handle gave out
 * (#sorva_playback_s::dga_addr) are invalid afterwards.
 * @param ctx a handle of svlOpen(); NULL, or a pointer that is no open
 *            handle, is left alone
 */
SORVA_API void svlClose(SVXContext *ctx);
/** @} */

/**
 * @defgroup sorva_queries What the device and a format can do
 * @{
 */

/**
 * Copies the driver's capability record.
 * @param ctx handle
 * @param cap filled in completely
 * @return 0, or @c EINVAL for a NULL argument
 */
SORVA_API int svlGetCapability(SVXContext *ctx, sorva_capability_s *cap);
/**
 * Asks whether the overlay takes a pixel format.
 *
 * The codes to ask about are those of fourcc.h, which formats.h lists with
 * what each format is (sorva_format_get() from index 0 until NULL): the
 * driver answers for every one of them, and the formats it takes are those
 * svlConfigPlayback() lays out.
 *
 * A packed RGB code given in the other byte order ("RGB" or "BGR" in the
 * high bytes) is first rewritten in place to the form of fourcc.h, so the
 * caller sees the normalised code afterwards.
 * @param ctx handle
 * @param f   fourcc (in): the format; depth and flags (out): the screen depths
 *            it can be shown on and what the overlay can do with it, both 0
 *            when it is not taken
 * @return 0; @c ENOSYS when the driver does not take the format (the
 *         GeForce2, for one, takes no planar YV12); @c EINVAL for a NULL
 *         argument
 */
SORVA_API int svlQueryFourcc(SVXContext *ctx, sorva_fourcc_s *f);
/** @} */

/**
 * @defgroup sorva_playback Frame buffers and playback
 *
 * @par The frame layout
 * After svlConfigPlayback() the buffers lie in the card's video memory,
 * reached through #sorva_playback_s::dga_addr: plane p of frame i starts at
 * @code dga_addr + offsets[i] + offset.p @endcode
 * for i below the granted num_frames.  Each line of a plane starts a line
 * pitch after the one above it:
 * - the Y line pitch (the only plane of a packed or RGB format) is the
 *   line's bytes, src.w times the bytes per pixel (2 for YUY2, UYVY, YVYU and
 *   the 15- and 16-bit RGB formats, 4 for 32-bit RGB, 1 for the planar ones
 *   and Y800), rounded up to a multiple of dest.pitch.y;
 * - the chroma line pitch of a planar format is that Y line pitch divided
 *   by 2 (YV12, I420, IYUV) or by 4 (YVU9, IF09).  It is @b not the chroma
 *   width rounded up to dest.pitch.u: at a width of 328 and an alignment of
 *   16 the Y pitch is 336 and the chroma pitch 168, where the rounding would
 *   give 176 and the picture would shear into diagonal stripes.
 * The chroma planes have (src.h + 1) / 2 lines for 4:2:0 and (src.h + 3) / 4
 * for YVU9.  The first shown pixel is (src.x, src.y) of that picture.
 *
 * @par Lifetime of the addresses
 * dga_addr and everything reached through it stay valid until the next
 * svlConfigPlayback() or svlClose() of the handle.  The memory is the card's:
 * write it, do not expect to read back what the card shows.
 *
 * @par Flipping
 * A player paints frame N into a buffer the card is not showing, then
 * selects it with svlPlaybackFrameSelect().
 * @{
 */

/**
 * Lays out the frame buffers and programs the overlay for one playback.
 *
 * The request fields (#sorva_playback_s documents which are which): fourcc,
 * src (x, y, w, h and the pitch alignment asked for, 0 letting the driver
 * choose), dest (x, y, w, h of the window on the screen) and num_frames
 * (1 to 64).  The driver fills dest.pitch, frame_size, num_frames (the
 * number it grants, which may be fewer than asked), offsets, offset and
 * dga_addr.  The fourcc is normalised in place as svlQueryFourcc() does.
 *
 * @param ctx handle
 * @param p   the request in, the layout out
 * @return 0; @c ENOSYS for a format the driver does not take; @c EINVAL for
 *         a NULL argument, a size outside the device's limits, a source
 *         offset outside the source, or when not one frame buffer fits in
 *         video memory; @c ENODEV when the display shows no graphics desktop
 */
SORVA_API int svlConfigPlayback(SVXContext *ctx, sorva_playback_s *p);
/**
 * Shows the overlay, with frame 0 on screen.
 * @param ctx handle, configured
 * @return 0; @c EINVAL for a NULL handle or before svlConfigPlayback();
 *         @c ETIMEDOUT when the card's engine takes no register writes
 */
SORVA_API int svlPlaybackOn(SVXContext *ctx);
/**
 * Hides the overlay.
 * @param ctx handle
 * @return 0, @c EINVAL for a NULL handle, or @c ETIMEDOUT as svlPlaybackOn()
 */
SORVA_API int svlPlaybackOff(SVXContext *ctx);
/**
 * Makes a frame buffer the one the card shows.
 * @param ctx       handle, configured
 * @param frame_idx below the granted num_frames (the Radeon driver shows its
 *                  last buffer for a larger number; the NVIDIA driver refuses
 *                  one that lies past video memory)
 * @return 0; @c EINVAL for a NULL handle, before svlConfigPlayback(), or for
 *         a frame past video memory (NVIDIA); @c ETIMEDOUT as svlPlaybackOn()
 */
SORVA_API int svlPlaybackFrameSelect(SVXContext *ctx, unsigned frame_idx);

/** One plane of a frame buffer, as a client paints it. */
typedef struct sorva_plane_s {
    uint32_t offset;     /**< From the start of a frame buffer (dga_addr + offsets[i]). */
    uint32_t pitch;      /**< Bytes from the start of one line to the next. */
    uint32_t line_bytes; /**< Bytes of picture in one line (at most pitch). */
    uint32_t lines;      /**< Lines of the plane. */
} sorva_plane_s;

/**
 * The planes of the frame buffers a configuration laid out, by the layout
 * rule above: the Y plane (the picture of a packed or RGB format), then for
 * the planar formats U and V.  A last odd pixel of a 4:2:2 line fills a
 * whole pixel pair.  No library state is read: any thread may call it.
 * @param p      a record svlConfigPlayback() filled
 * @param planes receives the planes, Y first
 * @return the number of planes (1 or 3), or 0 for a NULL argument or a
 *         format not listed in fourcc.h
 */
SORVA_API unsigned svlGetFramePlanes(const sorva_playback_s *p, sorva_plane_s planes[3]);
/** @} */

/**
 * @defgroup sorva_controls Colour controls, keys and deinterlacing
 *
 * Each call returns 0, @c EINVAL for a NULL argument, @c ETIMEDOUT when the
 * Radeon's engine takes none of the writes of a key or deinterlace setting,
 * or @c ENOSYS when the chosen driver does not offer it: the NVIDIA driver has no svlGetGrKeys()
 * and no deinterlacing; neither built-in driver copies frames or has OEM
 * effects.
 * @{
 */

/**
 * Reports the picture controls in effect.
 * @param ctx handle
 * @param e   cap (out): the controls that change the picture of this card
 *            (and, after svlConfigPlayback(), of the configured format: the
 *            Radeon's RGB formats bypass its colour conversion, so none);
 *            flags (out): the colour standard the card converts by (the
 *            NVIDIA overlays have BT.601 only); the values (out)
 * @return see @ref sorva_controls
 */
SORVA_API int svlPlaybackGetEq(SVXContext *ctx, sorva_video_eq_s *e);
/**
 * Applies the picture controls whose cap bits are set, each on the scale
 * -1000 to +1000 (0 neutral); the Radeon driver clamps values to the scale.
 * A change shows at once on a running overlay.  A control or colour
 * standard the card lacks is left out without failing the call;
 * svlPlaybackGetEq() reports what is in effect.
 * @param ctx handle
 * @param e   cap and the values to apply (in)
 * @return see @ref sorva_controls
 */
SORVA_API int svlPlaybackSetEq(SVXContext *ctx, sorva_video_eq_s *e);
/**
 * Copies a frame by bus mastering; no built-in driver offers it.
 * @param ctx handle
 * @param f   the copy asked for
 * @return @c ENOSYS with the built-in drivers; see @ref sorva_controls
 */
SORVA_API int svlPlaybackCopyFrame(SVXContext *ctx, sorva_dma_s *f);
/**
 * Reports the keys that decide where the overlay shows through the desktop.
 * @param ctx handle
 * @param k   filled in
 * @return see @ref sorva_controls
 */
SORVA_API int svlGetGrKeys(SVXContext *ctx, sorva_grkey_s *k);
/**
 * Applies keys: #CKEY_TRUE with a colour shows the overlay where the desktop
 * has that colour, #CKEY_FALSE shows it in the whole window, #CKEY_ALPHA keys
 * on the desktop's alpha channel (Radeon).
 * @param ctx handle
 * @param k   the keys (in)
 * @return see @ref sorva_controls
 */
SORVA_API int svlSetGrKeys(SVXContext *ctx, sorva_grkey_s *k);
/**
 * Reports the deinterlace setting.
 * @param ctx handle
 * @param d   filled in
 * @return see @ref sorva_controls
 */
SORVA_API int svlPlaybackGetDeint(SVXContext *ctx, sorva_deinterlace_s *d);
/**
 * Applies a deinterlace setting.
 * @param ctx handle
 * @param d   flags and, with #CFG_UNIQUE_INTERLACING, the field pattern (in)
 * @return see @ref sorva_controls
 */
SORVA_API int svlPlaybackSetDeint(SVXContext *ctx, sorva_deinterlace_s *d);
/**
 * Counts the driver's OEM effects; no built-in driver has any.
 * @param ctx    handle
 * @param number receives the count
 * @return @c ENOSYS with the built-in drivers; see @ref sorva_controls
 */
SORVA_API int svlQueryNumOemEffects(SVXContext *ctx, unsigned *number);
/**
 * Reports OEM effect f->num.
 * @param ctx handle
 * @param f   num (in), the rest (out)
 * @return @c ENOSYS with the built-in drivers; see @ref sorva_controls
 */
SORVA_API int svlGetOemEffect(SVXContext *ctx, sorva_oem_fx_s *f);
/**
 * Applies OEM effect f->num.
 * @param ctx handle
 * @param f   num and value (in)
 * @return @c ENOSYS with the built-in drivers; see @ref sorva_controls
 */
SORVA_API int svlSetOemEffect(SVXContext *ctx, sorva_oem_fx_s *f);
/** @} */

#ifdef __cplusplus
}
#endif

#endif /* SORVA_SORVA_H */
