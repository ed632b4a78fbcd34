/*
 * The loader API: open a built-in overlay driver, forward every call to it,
 * close it.  Results are 0 or a positive errno value; ENOSYS answers an
 * operation the chosen driver does not offer.
 *
 * Misuse the loader catches: every call given a NULL handle, or a NULL
 * record where it takes one, answers EINVAL and touches nothing;
 * svlClose(NULL) does nothing.  A driver keeps one state, so svlOpen while a
 * handle of the driver it chooses is still open gives NULL with errno EBUSY.
 * A handle is invalid once svlClose has taken it: using it afterwards is the
 * caller's fault.
 *
 * What a card that misbehaves gives: ETIMEDOUT from an operation that
 * programs the overlay (playback on and off, frame selection, keys,
 * deinterlacing) while the Radeon's engine takes no register writes, and
 * svlOpen fails when it takes none at initialisation; each wait on a dead
 * card ends after one bounded poll and later ones at once, with one warning
 * in the log.  svlConfigPlayback gives ENODEV when the display shows no
 * graphics desktop the overlay can be keyed into (a text mode, a pixel
 * format without a depth, a mode smaller than one 8x8 character cell), with
 * a line naming what the display controller describes.  A Radeon
 * register-load lock the card never grants (QEMU's card) is no error: the
 * registers load without it, with a warning in the log.
 */
#ifndef SORVA_SORVA_H
#define SORVA_SORVA_H

#include <sorva/export.h>
#include <sorva/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * What the library prints.  Every line the loader, the registry, the drivers
 * and the host layer write goes to one handler with its level and its source
 * ("sorvalib", "host", "radeon", "nvidia"); text is the whole line as printed,
 * with its line end.  The default handler, svlLogToStdout, writes it to
 * standard output unchanged.  A NULL handler silences the library.
 *
 * Lines above the level set are dropped before they are formatted; the
 * default, SVL_LOG_VERBOSE, lets every line through (svlOpen's verbose
 * argument still decides whether the verbose ones are written at all).
 *
 * Threads: both calls may be made from any thread at any time.  The handler
 * is called with an internal lock held, one line at a time, from the thread
 * that made the library call; it must not call back into the library.  Once
 * svlSetLogHandler returns, the handler it replaced is not called again.
 */
#define SVL_LOG_QUIET (-1)
#define SVL_LOG_ERROR 0
#define SVL_LOG_WARNING 1
#define SVL_LOG_INFO 2
#define SVL_LOG_VERBOSE 3

typedef void (*svlLogHandler)(void *opaque, int level, const char *source, const char *text);

SORVA_API void svlSetLogHandler(svlLogHandler handler, void *opaque);
SORVA_API void svlLogToStdout(void *opaque, int level, const char *source, const char *text);
/* EINVAL for a level outside SVL_LOG_QUIET..SVL_LOG_VERBOSE. */
SORVA_API int svlSetLogLevel(int level);
SORVA_API int svlGetLogLevel(void);

SORVA_API uint32_t svlGetVersion(void);
SORVA_API SVXContext *svlOpen(const char *path, const char *name, unsigned cap, int verbose);
SORVA_API void svlClose(SVXContext *ctx);

SORVA_API int svlGetCapability(SVXContext *ctx, sorva_capability_s *cap);
SORVA_API int svlQueryFourcc(SVXContext *ctx, sorva_fourcc_s *f);
SORVA_API int svlConfigPlayback(SVXContext *ctx, sorva_playback_s *p);
SORVA_API int svlPlaybackOn(SVXContext *ctx);
SORVA_API int svlPlaybackOff(SVXContext *ctx);
SORVA_API int svlPlaybackFrameSelect(SVXContext *ctx, unsigned frame_idx);
SORVA_API int svlPlaybackGetEq(SVXContext *ctx, sorva_video_eq_s *e);
SORVA_API int svlPlaybackSetEq(SVXContext *ctx, sorva_video_eq_s *e);
SORVA_API int svlPlaybackCopyFrame(SVXContext *ctx, sorva_dma_s *f);
SORVA_API int svlGetGrKeys(SVXContext *ctx, sorva_grkey_s *k);
SORVA_API int svlSetGrKeys(SVXContext *ctx, sorva_grkey_s *k);
SORVA_API int svlPlaybackGetDeint(SVXContext *ctx, sorva_deinterlace_s *d);
SORVA_API int svlPlaybackSetDeint(SVXContext *ctx, sorva_deinterlace_s *d);
SORVA_API int svlQueryNumOemEffects(SVXContext *ctx, unsigned *number);
SORVA_API int svlGetOemEffect(SVXContext *ctx, sorva_oem_fx_s *f);
SORVA_API int svlSetOemEffect(SVXContext *ctx, sorva_oem_fx_s *f);

#ifdef __cplusplus
}
#endif

#endif /* SORVA_SORVA_H */
