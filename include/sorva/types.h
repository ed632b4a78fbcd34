/* SPDX-License-Identifier: LGPL-2.1-or-later */
/**
 * @file types.h
 * @brief Records, enumerations and the driver operations table shared by
 * clients, the loader and the overlay drivers.  Plain C, usable from C99
 * and C++.
 *
 * Records are plain structures passed by pointer; the caller owns them.  An
 * operation reads the fields marked (in) and writes those marked (out).
 * Enumerations are stored as signed 32-bit integers; those named "bits" hold
 * flags that combine with OR.
 *
 * @par Kept as they are for compatibility
 * The records, their field names and sizes, and the enumeration constants
 * are those of the driver interface's version 100, which drivers and clients
 * of that interface are written against: so the constants carry no sorva_
 * prefix (#TYPE_OUTPUT, #VID_DEPTH_16BPP, #CKEY_TRUE, #CFG_INTERLACED, ...),
 * the operations table and the handle keep their names #SVXDriver and
 * #SVXContext, and #sorva_oem_fx_s::name is an array of 80 text pointers,
 * not a text of 80 characters.  Every layout is checked at the end of this
 * header.  New parts of the interface (formats.h, sim.h, host.h, the log)
 * are prefixed.
 */
#ifndef SORVA_TYPES_H
#define SORVA_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** @defgroup sorva_versions Versions
 * @{ */
/** Version of the driver interface: the records and the operations table.
 * svlGetVersion() answers it. */
#define SORVA_INTERFACE_VERSION 100u

/** Release of the library these headers belong to.  A release with the same
 * major number keeps the interface and the ABI. */
#define SORVA_VERSION_MAJOR 1
#define SORVA_VERSION_MINOR 0  /**< See SORVA_VERSION_MAJOR. */
#define SORVA_VERSION_PATCH 0  /**< See SORVA_VERSION_MAJOR. */
/** A release as one comparable number: major << 16 | minor << 8 | patch. */
#define SORVA_MAKE_VERSION(major, minor, patch) \
    (((uint32_t)(major) << 16) | ((uint32_t)(minor) << 8) | (uint32_t)(patch))
/** The release of these headers; svlGetLibraryVersion() tells the one loaded. */
#define SORVA_VERSION SORVA_MAKE_VERSION(SORVA_VERSION_MAJOR, SORVA_VERSION_MINOR, SORVA_VERSION_PATCH)
/** @} */

/* Enumerations are stored as signed 32-bit integers, and a record may carry
 * any value in them (a C client is free to).  C++ gives them that type, so
 * that reading a value outside the listed ones is defined there too. */
/** @cond internal */
#ifdef __cplusplus
#define SORVA_ENUM(name) enum name : int32_t
#else
#define SORVA_ENUM(name) enum name
#endif
/** @endcond */

/** Device type bits; a plain output device has type 0. */
typedef SORVA_ENUM(sorva_dev_type) {
    TYPE_OUTPUT = 0,  /**< Shows pictures (every device). */
    TYPE_CAPTURE = 1, /**< Captures pictures. */
    TYPE_CODEC = 2,   /**< Encodes or decodes. */
    TYPE_FX = 4       /**< Has picture controls (the Radeon). */
} sorva_dev_type;

/** Capability bits of a device. */
typedef SORVA_ENUM(sorva_dev_flag) {
    FLAG_NONE = 0,         /**< None. */
    FLAG_DMA = 1,          /**< Copies frames by bus mastering. */
    FLAG_EQ_DMA = 2,       /**< Picture controls apply to copied frames. */
    FLAG_SYNC_DMA = 4,     /**< Copies can wait for their end. */
    FLAG_UPSCALER = 16,    /**< Scales up. */
    FLAG_DOWNSCALER = 32,  /**< Scales down. */
    FLAG_SUBPIC = 4096,    /**< Shows a sub-picture. */
    FLAG_EQUALIZER = 8192  /**< Has picture controls. */
} sorva_dev_flag;

/** What a driver reports about itself and its device (svlGetCapability()). */
typedef struct sorva_capability_s {
    char name[64];         /**< Display name of the driver, NUL-terminated. */
    char author[64];       /**< Credit naming the driver's author, NUL-terminated. */
    sorva_dev_type type;   /**< Device type bits, which svlOpen()'s cap is tested against. */
    uint32_t reserved0[4]; /**< Zero. */
    int32_t maxwidth;      /**< Largest picture width in pixels. */
    int32_t maxheight;     /**< Largest picture height in pixels. */
    int32_t minwidth;      /**< Smallest picture width in pixels. */
    int32_t minheight;     /**< Smallest picture height in pixels. */
    int32_t maxframerate;  /**< Highest frame rate; -1: unlimited. */
    sorva_dev_flag flags;  /**< Capability bits. */
    uint16_t vendor_id;    /**< PCI vendor ID of the hardware the driver serves. */
    uint16_t device_id;    /**< PCI device ID of the chip the last successful probe found. */
    uint32_t reserved1[4]; /**< Zero. */
} sorva_capability_s;

/** Screen colour depths (bits) at which a format can be shown. */
typedef SORVA_ENUM(sorva_depth) {
    VID_DEPTH_NONE = 0,   /**< None: the format is not taken. */
    VID_DEPTH_1BPP = 1,   /**< 1 bit per pixel. */
    VID_DEPTH_2BPP = 2,   /**< 2 bits per pixel. */
    VID_DEPTH_4BPP = 4,   /**< 4 bits per pixel. */
    VID_DEPTH_8BPP = 8,   /**< 8 bits per pixel. */
    VID_DEPTH_12BPP = 16, /**< 12 bits per pixel. */
    VID_DEPTH_15BPP = 32, /**< 15 bits per pixel. */
    VID_DEPTH_16BPP = 64, /**< 16 bits per pixel. */
    VID_DEPTH_24BPP = 128, /**< 24 bits per pixel. */
    VID_DEPTH_32BPP = 256, /**< 32 bits per pixel. */
    VID_DEPTH_ALL = 511   /**< Every depth above. */
} sorva_depth;

/** What the overlay can do with a format (bits). */
typedef SORVA_ENUM(sorva_cap) {
    VID_CAP_NONE = 0,                /**< Nothing: the format is not taken. */
    VID_CAP_EXPAND = 1,              /**< Scales up. */
    VID_CAP_SHRINK = 2,              /**< Scales down. */
    VID_CAP_BLEND = 4,               /**< Blends with the desktop. */
    VID_CAP_COLORKEY = 8,            /**< Keys on a desktop colour. */
    VID_CAP_ALPHAKEY = 16,           /**< Keys on the desktop's alpha. */
    VID_CAP_COLORKEY_ISRANGE = 32,   /**< The colour key is a range. */
    VID_CAP_ALPHAKEY_ISRANGE = 64,   /**< The alpha key is a range. */
    VID_CAP_COLORKEY_ISMAIN = 128,   /**< The colour key applies to the desktop. */
    VID_CAP_COLORKEY_ISOVERLAY = 256, /**< The colour key applies to the overlay. */
    VID_CAP_ALPHAKEY_ISMAIN = 512,   /**< The alpha key applies to the desktop. */
    VID_CAP_ALPHAKEY_ISOVERLAY = 1024 /**< The alpha key applies to the overlay. */
} sorva_cap;

/** A question about one pixel format (svlQueryFourcc()). */
typedef struct sorva_fourcc_s {
    uint32_t fourcc;   /**< (in) The format, a FourCC code of fourcc.h. */
    sorva_depth depth; /**< (out) Screen depths it can be shown on; 0 when not taken. */
    sorva_cap flags;   /**< (out) What the overlay does with it; 0 when not taken. */
} sorva_fourcc_s;

/** One value per picture plane; packed formats use only y. */
typedef struct sorva_yuv_s {
    uint32_t y; /**< The Y plane (the only plane of a packed format). */
    uint32_t u; /**< The U (Cb) plane. */
    uint32_t v; /**< The V (Cr) plane. */
} sorva_yuv_s;

/** A rectangle and the line pitch alignments that go with it. */
typedef struct sorva_rect_s {
    uint32_t x;        /**< Left edge in pixels. */
    uint32_t y;        /**< Top edge in pixels. */
    uint32_t w;        /**< Width in pixels. */
    uint32_t h;        /**< Height in pixels. */
    sorva_yuv_s pitch; /**< Per-plane line pitch alignment in bytes (see #sorva_playback_s). */
} sorva_rect_s;

/** Chroma interleaving of the frames; the built-in drivers do not act on it. */
typedef SORVA_ENUM(sorva_interleave) {
    VID_PLAY_INTERLEAVED_UV = 1, /**< U and V interleaved in one plane. */
    INTERLEAVING_UV = 4096,      /**< U first. */
    INTERLEAVING_VU = 4097       /**< V first. */
} sorva_interleave;

/** The most frame buffers one playback can have: the length of offsets. */
#define SORVA_MAX_FRAMES 64

/**
 * One playback configuration (svlConfigPlayback()): the client fills the
 * request, the driver the layout.  The layout rules (where plane p of frame
 * i lies, the line pitches) are told in @ref sorva_playback.
 */
typedef struct sorva_playback_s {
    uint32_t fourcc;           /**< (in) Pixel format of the frames; RGB codes are normalised in place. */
    uint32_t capability;       /**< (in) Capability bits asked for; the built-in drivers do not act on it. */
    uint32_t blend_factor;     /**< (in) Blend factor; the built-in drivers do not act on it. */
    sorva_rect_s src;          /**< (in) The source picture: x, y its first shown pixel, w, h its size;
                                    pitch the alignment asked for per plane, 0 letting the driver choose. */
    sorva_rect_s dest;         /**< (in) x, y, w, h: the window on the screen, in screen pixels.
                                    (out) pitch: the line pitch alignment the driver uses per plane,
                                    0 for a plane the format lacks (never divide by it). */
    sorva_interleave flags;    /**< (in) Chroma interleaving; the built-in drivers do not act on it. */
    uint32_t frame_size;       /**< (out) Bytes of one frame buffer, all planes. */
    uint32_t num_frames;       /**< (in) Buffers asked for, 1 to 64; (out) the number granted. */
    uint32_t offsets[SORVA_MAX_FRAMES]; /**< (out) Byte offset of buffer i from dga_addr, i below num_frames. */
    sorva_yuv_s offset;        /**< (out) Byte offsets of the Y, U and V planes inside every buffer. */
    void *dga_addr;            /**< (out) The overlay memory in the client's address space, valid until
                                    the next svlConfigPlayback() or svlClose(). */
} sorva_playback_s;

/** Which picture controls a #sorva_video_eq_s concerns (bits). */
typedef SORVA_ENUM(sorva_veq_cap) {
    VEQ_CAP_NONE = 0,         /**< None. */
    VEQ_CAP_BRIGHTNESS = 1,   /**< brightness. */
    VEQ_CAP_CONTRAST = 2,     /**< contrast. */
    VEQ_CAP_SATURATION = 4,   /**< saturation. */
    VEQ_CAP_HUE = 8,          /**< hue. */
    VEQ_CAP_RGB_INTENSITY = 16 /**< The three gains. */
} sorva_veq_cap;

/** Colour standard of the source. */
typedef SORVA_ENUM(sorva_veq_flag) {
    VEQ_FLG_ITU_R_BT_601 = 0, /**< ITU-R BT.601 (standard definition). */
    VEQ_FLG_ITU_R_BT_709 = 1, /**< ITU-R BT.709 (high definition). */
    VEQ_FLG_ITU_MASK = 15     /**< The bits that hold the standard. */
} sorva_veq_flag;

/** Picture controls, each on a scale from -1000 to +1000 with 0 neutral. */
typedef struct sorva_video_eq_s {
    sorva_veq_cap cap;       /**< On get: the controls supported; on set: those to change. */
    int32_t brightness;      /**< Brightness. */
    int32_t contrast;        /**< Contrast. */
    int32_t saturation;      /**< Colour saturation. */
    int32_t hue;             /**< Hue. */
    int32_t red_intensity;   /**< Red gain. */
    int32_t green_intensity; /**< Green gain. */
    int32_t blue_intensity;  /**< Blue gain. */
    sorva_veq_flag flags;    /**< Colour standard of the source. */
} sorva_video_eq_s;

/** One side of a frame copy. */
typedef struct sorva_slice_s {
    void *address;      /**< Start of the memory. */
    uint32_t size;      /**< Its length in bytes. */
    sorva_rect_s slice; /**< The part of the picture concerned. */
} sorva_slice_s;

/** Whether a frame copy waits for its end. */
typedef SORVA_ENUM(sorva_bm_flag) {
    KRM_DMA_NOSYNC = 0, /**< Returns at once. */
    KRM_DMA_SYNC = 1    /**< Waits for the copy. */
} sorva_bm_flag;

/** A frame copy request (svlPlaybackCopyFrame()). */
typedef struct sorva_dma_s {
    sorva_slice_s src;   /**< Where the frame comes from. */
    sorva_slice_s dest;  /**< Where it goes. */
    sorva_bm_flag flags; /**< Whether to wait. */
} sorva_dma_s;

/** How the graphics colour key decides. */
typedef SORVA_ENUM(sorva_color_key_op) {
    CKEY_FALSE = 0, /**< No colour key: the overlay shows in its whole window. */
    CKEY_TRUE = 1,  /**< The overlay shows where the desktop has the key colour. */
    CKEY_EQ = 2,    /**< Shows where the colour equals the key. */
    CKEY_NEQ = 3,   /**< Shows where the colour differs from the key. */
    CKEY_ALPHA = 4  /**< Keys on the desktop's alpha channel. */
} sorva_color_key_op;

/** Graphics colour key. */
typedef struct sorva_color_key_s {
    sorva_color_key_op op; /**< How the key decides. */
    uint8_t red;           /**< Key colour, red. */
    uint8_t green;         /**< Key colour, green. */
    uint8_t blue;          /**< Key colour, blue. */
    uint8_t reserved;      /**< Zero. */
} sorva_color_key_s;

/** How the video key decides; no built-in driver acts on it. */
typedef SORVA_ENUM(sorva_video_key_op) {
    VKEY_FALSE = 0, /**< No video key. */
    VKEY_TRUE = 1,  /**< Video key on. */
    VKEY_EQ = 2,    /**< Where the video equals the key. */
    VKEY_NEQ = 3    /**< Where the video differs from the key. */
} sorva_video_key_op;

/** Video key. */
typedef struct sorva_video_key_s {
    sorva_video_key_op op; /**< How the key decides. */
    uint8_t key[8];        /**< The key value. */
} sorva_video_key_s;

/** How the two keys combine; no built-in driver acts on it. */
typedef SORVA_ENUM(sorva_key_op) {
    KEYS_PUT = 0, /**< The colour key alone. */
    KEYS_AND = 1, /**< Both keys. */
    KEYS_OR = 2,  /**< Either key. */
    KEYS_XOR = 3  /**< Exactly one key. */
} sorva_key_op;

/** The keys that decide where the overlay shows through the graphics. */
typedef struct sorva_grkey_s {
    sorva_color_key_s ckey; /**< Graphics colour key. */
    sorva_video_key_s vkey; /**< Video key. */
    sorva_key_op key_op;    /**< How they combine. */
} sorva_grkey_s;

/** Deinterlace setting (bits). */
typedef SORVA_ENUM(sorva_interlace_flag) {
    CFG_NON_INTERLACED = 0,       /**< Progressive source. */
    CFG_INTERLACED = 1,           /**< Interlaced source. */
    CFG_EVEN_ODD_INTERLACING = 2, /**< Even field first. */
    CFG_ODD_EVEN_INTERLACING = 4, /**< Odd field first. */
    CFG_UNIQUE_INTERLACING = 8,   /**< Fields as deinterlace_pattern gives them. */
    CFG_UNKNOWN_INTERLACING = 15  /**< Every bit above. */
} sorva_interlace_flag;

/** Deinterlacing (svlPlaybackGetDeint(), svlPlaybackSetDeint()). */
typedef struct sorva_deinterlace_s {
    sorva_interlace_flag flags;   /**< The setting. */
    uint32_t deinterlace_pattern; /**< Field pattern for #CFG_UNIQUE_INTERLACING. */
} sorva_deinterlace_s;

/** Kind of an OEM effect. */
typedef SORVA_ENUM(sorva_fx_type) {
    FX_TYPE_BOOLEAN = 0, /**< On or off. */
    FX_TYPE_INTEGER = 1  /**< A value between minvalue and maxvalue. */
} sorva_fx_type;

/** One vendor-specific effect. */
typedef struct sorva_oem_fx_s {
    sorva_fx_type type; /**< Kind of effect. */
    int32_t num;        /**< Number of the effect the call concerns. */
    int32_t minvalue;   /**< Lowest value. */
    int32_t maxvalue;   /**< Highest value. */
    int32_t value;      /**< Current value. */
    char *name[80];     /**< Name texts of the effect: 80 pointers, as the
                         *   interface has it (kept for compatibility; no
                         *   built-in driver has an effect to name). */
} sorva_oem_fx_s;

/**
 * The operations table of one driver, for drivers and the loader; a client
 * only passes handles back.  name, probe, get_caps, query_fourcc, init,
 * config_playback, playback_on and playback_off are mandatory; every other
 * member may be NULL, which the loader answers with ENOSYS.  Results are 0
 * or a positive errno value.
 */
typedef struct SVXDriver SVXDriver;
/** See the typedef. */
struct SVXDriver {
    const char *name;  /**< Short name: "radeon", "nvidia". */
    SVXDriver *next;   /**< Link of the registry's list; a driver's own table leaves it NULL. */
    int (*probe)(int verbose, int force);             /**< Finds the card; 0, or ENXIO. */
    int (*get_caps)(sorva_capability_s *to);          /**< Copies the capability record. */
    int (*query_fourcc)(sorva_fourcc_s *to);          /**< As svlQueryFourcc(). */
    int (*init)(void);                                /**< Takes the probed card into use. */
    void (*destroy)(void);                            /**< Undoes init. */
    int (*config_playback)(sorva_playback_s *info);   /**< As svlConfigPlayback(). */
    int (*playback_on)(void);                         /**< As svlPlaybackOn(). */
    int (*playback_off)(void);                        /**< As svlPlaybackOff(). */
    int (*frame_sel)(unsigned frame);                 /**< As svlPlaybackFrameSelect(). */
    int (*get_eq)(sorva_video_eq_s *eq);              /**< As svlPlaybackGetEq(). */
    int (*set_eq)(sorva_video_eq_s *eq);              /**< As svlPlaybackSetEq(). */
    int (*get_deint)(sorva_deinterlace_s *info);      /**< As svlPlaybackGetDeint(). */
    int (*set_deint)(sorva_deinterlace_s *info);      /**< As svlPlaybackSetDeint(). */
    int (*copy_frame)(sorva_dma_s *dma);              /**< As svlPlaybackCopyFrame(). */
    int (*get_gkey)(sorva_grkey_s *grkey);            /**< As svlGetGrKeys(). */
    int (*set_gkey)(sorva_grkey_s *grkey);            /**< As svlSetGrKeys(). */
    int (*get_num_fx)(unsigned *number);              /**< As svlQueryNumOemEffects(). */
    int (*get_fx)(sorva_oem_fx_s *fx);                /**< As svlGetOemEffect(). */
    int (*set_fx)(sorva_oem_fx_s *fx);                /**< As svlSetOemEffect(). */
};

/** The handle of one open driver, from svlOpen() to svlClose(). */
typedef struct SVXContext {
    SVXDriver *drv; /**< The chosen driver's table. */
} SVXContext;

/* Layouts that drivers, clients and stored records rely on. */
/** @cond internal */
#ifdef __cplusplus
#define SORVA_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
/* C99 has no static assertion: a negative array size stops the build. */
#define SORVA_ASSERT_NAME2(line) sorva_layout_check_##line
#define SORVA_ASSERT_NAME(line) SORVA_ASSERT_NAME2(line)
#define SORVA_STATIC_ASSERT(cond, msg) typedef char SORVA_ASSERT_NAME(__LINE__)[(cond) ? 1 : -1]
#endif
SORVA_STATIC_ASSERT(sizeof(sorva_dev_type) == 4, "enumerations are 32-bit");
SORVA_STATIC_ASSERT(sizeof(sorva_capability_s) == 192, "capability record is 192 bytes");
SORVA_STATIC_ASSERT(sizeof(sorva_color_key_s) == 8, "colour key is 8 bytes");
SORVA_STATIC_ASSERT(sizeof(sorva_video_key_s) == 12, "video key is 12 bytes");
SORVA_STATIC_ASSERT(sizeof(sorva_grkey_s) == 24, "key record is 24 bytes");
SORVA_STATIC_ASSERT(sizeof(sorva_rect_s) == 28, "rectangle is 28 bytes");
SORVA_STATIC_ASSERT(sizeof(sorva_fourcc_s) == 12, "format query is 12 bytes");
SORVA_STATIC_ASSERT(sizeof(sorva_video_eq_s) == 36, "equalizer record is 36 bytes");
SORVA_STATIC_ASSERT(sizeof(sorva_fx_type) == 4, "enumerations are 32-bit");
#undef SORVA_STATIC_ASSERT
#undef SORVA_ASSERT_NAME
#undef SORVA_ASSERT_NAME2
#undef SORVA_ENUM
/** @endcond */

#ifdef __cplusplus
}
#endif

#endif /* SORVA_TYPES_H */
