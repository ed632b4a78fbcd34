/*
 * Records of the NVIDIA overlay driver: the chip's register windows and the
 * driver state of one open card.
 */
#ifndef OVERLAY_DRIVERS_NVIDIA_NV_RECORDS_H
#define OVERLAY_DRIVERS_NVIDIA_NV_RECORDS_H

#include <stdint.h>

#include <sorva/types.h>

namespace nvidia_vid {

/* Architecture codes of the chip table. */
enum {
    NV_ARCH_03 = 0x03, /* RIVA 128 */
    NV_ARCH_04 = 0x04, /* RIVA TNT generation */
    NV_ARCH_10 = 0x10, /* GeForce 256, GeForce2 */
    NV_ARCH_20 = 0x20,
    NV_ARCH_30 = 0x30,
    NV_ARCH_40 = 0x40
};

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

static inline int nv_is_nv04_class(int32_t arch)
{
    return arch == NV_ARCH_03 || arch == NV_ARCH_04;
}

static inline int nv_is_nv10_class(int32_t arch)
{
    return arch == NV_ARCH_10 || arch == NV_ARCH_20 || arch == NV_ARCH_30 || arch == NV_ARCH_40;
}

} // namespace nvidia_vid

#endif /* OVERLAY_DRIVERS_NVIDIA_NV_RECORDS_H */
