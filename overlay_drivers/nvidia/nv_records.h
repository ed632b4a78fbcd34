/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * Records of the NVIDIA overlay driver: the chip's register windows and the
 * driver state of one open card.
 */
#ifndef OVERLAY_DRIVERS_NVIDIA_NV_RECORDS_H
#define OVERLAY_DRIVERS_NVIDIA_NV_RECORDS_H

#include <stdint.h>

#include <sorva/types.h>

namespace nvidia_vid {

/* Largest source side the overlay takes, as get_caps announces it. */
constexpr uint32_t NV_MAX_SOURCE_SIDE = 2046;

/* Architecture codes of the chip table. */
enum {
    NV_ARCH_03 = 0x03, /* RIVA 128 */
    NV_ARCH_04 = 0x04, /* RIVA TNT generation */
    NV_ARCH_10 = 0x10, /* GeForce 256, GeForce2 */
    NV_ARCH_20 = 0x20,
    NV_ARCH_30 = 0x30,
    NV_ARCH_40 = 0x40
};

typedef struct nv_overlay_class_s nv_overlay_class_s;

/* Register windows and chip facts.  32-bit windows are accessed in words,
 * PCIO and PVIO in bytes; offsets are in bytes. */
typedef struct rivatv_chip rivatv_chip;
struct rivatv_chip {
    volatile uint32_t *PMC;    /* master control */
    volatile uint32_t *PME;
    volatile uint32_t *PFB;    /* frame-buffer interface */
    volatile uint32_t *PVIDEO; /* overlay engine of the chip's class */
    volatile uint8_t *PCIO;    /* CRTC ports */
    volatile uint8_t *PVIO;    /* VGA sequencer ports */
    volatile uint32_t *PRAMIN;
    volatile uint32_t *PRAMHT;
    volatile uint32_t *PRAMFC;
    volatile uint32_t *PRAMRO;
    volatile uint32_t *PFIFO;
    volatile uint32_t *FIFO;
    volatile uint32_t *PGRAPH;
    uint32_t fbsize; /* video memory in bytes */
    int32_t arch;
    int32_t realarch;
    /* Locks (non-zero) or unlocks (zero) the extended CRTC registers. */
    void (*lock)(rivatv_chip *chip, int32_t LockUnlock);
    /* The overlay engine of the chip's class, chosen with the lock. */
    const nv_overlay_class_s *overlay;
};

/* State of the open card; allocated zero-filled by nv_init. */
typedef struct rivatv_info {
    uint32_t use_colorkey;  /* 1 while the client keys the overlay */
    uint32_t colorkey;      /* key register as found at init, put back on stop */
    uint32_t sorvacolorkey; /* client's key, 0x00RRGGBB */
    uint32_t depth;         /* screen bits per pixel: 4, 8, 15, 16 or 32 */
    uint32_t format;        /* FourCC of the configured playback */
    uint32_t pitch;         /* bytes per line of an overlay frame */
    uint32_t width, height;     /* source frame in pixels */
    uint32_t src_x, src_y;      /* first shown source pixel and line */
    uint32_t d_width, d_height; /* window on screen in pixels */
    uint32_t wx, wy;            /* window corner; signed to the overlay start */
    uint32_t screen_x, screen_y;
    uint32_t buffer_size; /* bytes per overlay frame */
    rivatv_chip chip;
    uint8_t *video_base;            /* frame buffer, fbsize bytes */
    volatile uint8_t *control_base; /* register aperture */
    uint8_t *picture_base;          /* video_base + picture_offset */
    uint32_t picture_offset;        /* start of the overlay area in video memory */
    uint32_t cur_frame;             /* frame shown by playback on */
    uint32_t playing;               /* 1 from any start (playback on, frame select, key) to playback off */
    uint32_t num_frames;            /* frames fitting the overlay area, uncapped */
    int32_t bps;                    /* bytes per screen line */
} rivatv_info;

/* Equalizer words as the overlay start writes them, with the settings they
 * were computed from. */
typedef struct nv_eq_state_s {
    uint32_t lum;   /* brightness term << 16 | contrast term */
    uint32_t chrom; /* sine term << 16 | cosine term */
    uint8_t red_off, green_off, blue_off; /* colour offsets of the NV04 class */
    sorva_video_eq_s vals;
} nv_eq_state_s;

/* Where the overlay shows a frame, worked out from the driver state and the
 * screen before any register is written. */
typedef struct nv_overlay_plan_s {
    int visible;              /* 0: nothing of the window is on the screen */
    uint32_t start;           /* first byte fetched, in video memory */
    uint32_t limit;           /* last byte of the shown frame */
    uint32_t in_width, in_height; /* source pixels and lines from the start on */
    uint32_t x, y;            /* window corner on the screen */
    uint32_t lwidth, lheight; /* visible part of the window */
    uint32_t h_scale, v_scale; /* source-to-window ratios in the class's fixed point */
} nv_overlay_plan_s;

/* What differs between the overlay engines of the NV04 and NV10 classes. */
struct nv_overlay_class_s {
    uint32_t pvideo_offset;    /* PVIDEO window in the aperture */
    uint32_t colorkey_reg;     /* key register in PVIDEO */
    uint32_t min_window;       /* smallest window side the scale can divide by */
    int second_plane;          /* UV base and limit beside the luma buffer */
    /* Source-to-window ratios for a source and a window: 0, or EINVAL when
     * they do not fit the scale registers. */
    int (*scale)(uint32_t width, uint32_t height, uint32_t d_width, uint32_t d_height, uint32_t *h_scale,
                 uint32_t *v_scale);
    /* Whether a window of this size fits the size register. */
    int (*window_fits)(uint32_t width, uint32_t height);
    /* Narrows the window to the source the plan's start leaves, on a class
     * that fetches as far as its window reaches; NULL on a class that
     * stops at its source size. */
    void (*fit_window)(nv_overlay_plan_s *plan);
    void (*program)(rivatv_chip *chip, const rivatv_info *card, const nv_eq_state_s *eq,
                    const nv_overlay_plan_s *plan);
    /* The colour registers alone, with the writes program makes of them. */
    void (*program_colour)(rivatv_chip *chip, const nv_eq_state_s *eq);
    void (*stop)(rivatv_chip *chip, uint32_t saved_key);
};

} // namespace nvidia_vid

#endif /* OVERLAY_DRIVERS_NVIDIA_NV_RECORDS_H */
