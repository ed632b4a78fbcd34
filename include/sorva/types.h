/*
 * Records, enumerations and the driver operations table shared by clients,
 * the loader and the overlay drivers.  Plain C, usable from C99 and C++.
 */
#ifndef SORVA_TYPES_H
#define SORVA_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SORVA_INTERFACE_VERSION 100u

/* Enumerations are stored as signed 32-bit integers, and a record may carry
 * any value in them (a C client is free to).  C++ gives them that type, so
 * that reading a value outside the listed ones is defined there too. */
#ifdef __cplusplus
#define SORVA_ENUM(name) enum name : int32_t
#else
#define SORVA_ENUM(name) enum name
#endif

/* Device type bits; a plain output device has type 0. */
typedef SORVA_ENUM(sorva_dev_type) {
    TYPE_OUTPUT = 0,
    TYPE_CAPTURE = 1,
    TYPE_CODEC = 2,
    TYPE_FX = 4
} sorva_dev_type;

/* Capability bits of a device. */
typedef SORVA_ENUM(sorva_dev_flag) {
    FLAG_NONE = 0,
    FLAG_DMA = 1,
    FLAG_EQ_DMA = 2,
    FLAG_SYNC_DMA = 4,
    FLAG_UPSCALER = 16,
    FLAG_DOWNSCALER = 32,
    FLAG_SUBPIC = 4096,
    FLAG_EQUALIZER = 8192
} sorva_dev_flag;

typedef struct sorva_capability_s {
    char name[64];
    char author[64];
    sorva_dev_type type;
    uint32_t reserved0[4];
    int32_t maxwidth;
    int32_t maxheight;
    int32_t minwidth;
    int32_t minheight;
    int32_t maxframerate; /* -1: unlimited */
    sorva_dev_flag flags;
    uint16_t vendor_id;
    uint16_t device_id;
    uint32_t reserved1[4];
} sorva_capability_s;

/* Screen colour depths at which a format can be shown. */
typedef SORVA_ENUM(sorva_depth) {
    VID_DEPTH_NONE = 0,
    VID_DEPTH_1BPP = 1,
    VID_DEPTH_2BPP = 2,
    VID_DEPTH_4BPP = 4,
    VID_DEPTH_8BPP = 8,
    VID_DEPTH_12BPP = 16,
    VID_DEPTH_15BPP = 32,
    VID_DEPTH_16BPP = 64,
    VID_DEPTH_24BPP = 128,
    VID_DEPTH_32BPP = 256,
    VID_DEPTH_ALL = 511
} sorva_depth;

/* What the overlay can do with a format. */
typedef SORVA_ENUM(sorva_cap) {
    VID_CAP_NONE = 0,
    VID_CAP_EXPAND = 1,
    VID_CAP_SHRINK = 2,
    VID_CAP_BLEND = 4,
    VID_CAP_COLORKEY = 8,
    VID_CAP_ALPHAKEY = 16,
    VID_CAP_COLORKEY_ISRANGE = 32,
    VID_CAP_ALPHAKEY_ISRANGE = 64,
    VID_CAP_COLORKEY_ISMAIN = 128,
    VID_CAP_COLORKEY_ISOVERLAY = 256,
    VID_CAP_ALPHAKEY_ISMAIN = 512,
    VID_CAP_ALPHAKEY_ISOVERLAY = 1024
} sorva_cap;

typedef struct sorva_fourcc_s {
    uint32_t fourcc;
    sorva_depth depth;
    sorva_cap flags;
} sorva_fourcc_s;

/* One value per picture plane; packed formats use only y. */
typedef struct sorva_yuv_s {
    uint32_t y;
    uint32_t u;
    uint32_t v;
} sorva_yuv_s;

typedef struct sorva_rect_s {
    uint32_t x;
    uint32_t y;
    uint32_t w;
    uint32_t h;
    sorva_yuv_s pitch; /* per-plane line-pitch alignment in bytes */
} sorva_rect_s;

typedef SORVA_ENUM(sorva_interleave) {
    VID_PLAY_INTERLEAVED_UV = 1,
    INTERLEAVING_UV = 4096,
    INTERLEAVING_VU = 4097
} sorva_interleave;

#define SORVA_MAX_FRAMES 64

typedef struct sorva_playback_s {
    uint32_t fourcc;
    uint32_t capability;
    uint32_t blend_factor;
    sorva_rect_s src;
    sorva_rect_s dest;
    sorva_interleave flags;
    uint32_t frame_size;
    uint32_t num_frames;
    uint32_t offsets[SORVA_MAX_FRAMES];
    sorva_yuv_s offset;
    void *dga_addr;
} sorva_playback_s;

typedef SORVA_ENUM(sorva_veq_cap) {
    VEQ_CAP_NONE = 0,
    VEQ_CAP_BRIGHTNESS = 1,
    VEQ_CAP_CONTRAST = 2,
    VEQ_CAP_SATURATION = 4,
    VEQ_CAP_HUE = 8,
    VEQ_CAP_RGB_INTENSITY = 16
} sorva_veq_cap;

typedef SORVA_ENUM(sorva_veq_flag) {
    VEQ_FLG_ITU_R_BT_601 = 0,
    VEQ_FLG_ITU_R_BT_709 = 1,
    VEQ_FLG_ITU_MASK = 15
} sorva_veq_flag;

/* Picture controls, each on a scale from -1000 to +1000 with 0 neutral. */
typedef struct sorva_video_eq_s {
    sorva_veq_cap cap;
    int32_t brightness;
    int32_t contrast;
    int32_t saturation;
    int32_t hue;
    int32_t red_intensity;
    int32_t green_intensity;
    int32_t blue_intensity;
    sorva_veq_flag flags;
} sorva_video_eq_s;

typedef struct sorva_slice_s {
    void *address;
    uint32_t size;
    sorva_rect_s slice;
} sorva_slice_s;

typedef SORVA_ENUM(sorva_bm_flag) {
    KRM_DMA_NOSYNC = 0,
    KRM_DMA_SYNC = 1
} sorva_bm_flag;

typedef struct sorva_dma_s {
    sorva_slice_s src;
    sorva_slice_s dest;
    sorva_bm_flag flags;
} sorva_dma_s;

typedef SORVA_ENUM(sorva_color_key_op) {
    CKEY_FALSE = 0,
    CKEY_TRUE = 1,
    CKEY_EQ = 2,
    CKEY_NEQ = 3,
    CKEY_ALPHA = 4
} sorva_color_key_op;

typedef struct sorva_color_key_s {
    sorva_color_key_op op;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t reserved;
} sorva_color_key_s;

typedef SORVA_ENUM(sorva_video_key_op) {
    VKEY_FALSE = 0,
    VKEY_TRUE = 1,
    VKEY_EQ = 2,
    VKEY_NEQ = 3
} sorva_video_key_op;

typedef struct sorva_video_key_s {
    sorva_video_key_op op;
    uint8_t key[8];
} sorva_video_key_s;

typedef SORVA_ENUM(sorva_key_op) {
    KEYS_PUT = 0,
    KEYS_AND = 1,
    KEYS_OR = 2,
    KEYS_XOR = 3
} sorva_key_op;

typedef struct sorva_grkey_s {
    sorva_color_key_s ckey;
    sorva_video_key_s vkey;
    sorva_key_op key_op;
} sorva_grkey_s;

typedef SORVA_ENUM(sorva_interlace_flag) {
    CFG_NON_INTERLACED = 0,
    CFG_INTERLACED = 1,
    CFG_EVEN_ODD_INTERLACING = 2,
    CFG_ODD_EVEN_INTERLACING = 4,
    CFG_UNIQUE_INTERLACING = 8,
    CFG_UNKNOWN_INTERLACING = 15
} sorva_interlace_flag;

typedef struct sorva_deinterlace_s {
    sorva_interlace_flag flags;
    uint32_t deinterlace_pattern; /* field pattern for CFG_UNIQUE_INTERLACING */
} sorva_deinterlace_s;

typedef SORVA_ENUM(sorva_fx_type) {
    FX_TYPE_BOOLEAN = 0,
    FX_TYPE_INTEGER = 1
} sorva_fx_type;

typedef struct sorva_oem_fx_s {
    sorva_fx_type type;
    int32_t num;
    int32_t minvalue;
    int32_t maxvalue;
    int32_t value;
    char *name[80];
} sorva_oem_fx_s;

/*
 * The operations table of one driver.  name, probe, get_caps, query_fourcc,
 * init, config_playback, playback_on and playback_off are mandatory; every
 * other member may be NULL, which the loader answers with ENOSYS.
 */
typedef struct SVXDriver SVXDriver;
struct SVXDriver {
    const char *name;
    SVXDriver *next;
    int (*probe)(int verbose, int force);
    int (*get_caps)(sorva_capability_s *to);
    int (*query_fourcc)(sorva_fourcc_s *to);
    int (*init)(void);
    void (*destroy)(void);
    int (*config_playback)(sorva_playback_s *info);
    int (*playback_on)(void);
    int (*playback_off)(void);
    int (*frame_sel)(unsigned frame);
    int (*get_eq)(sorva_video_eq_s *eq);
    int (*set_eq)(sorva_video_eq_s *eq);
    int (*get_deint)(sorva_deinterlace_s *info);
    int (*set_deint)(sorva_deinterlace_s *info);
    int (*copy_frame)(sorva_dma_s *dma);
    int (*get_gkey)(sorva_grkey_s *grkey);
    int (*set_gkey)(sorva_grkey_s *grkey);
    int (*get_num_fx)(unsigned *number);
    int (*get_fx)(sorva_oem_fx_s *fx);
    int (*set_fx)(sorva_oem_fx_s *fx);
};

/* The handle of one open driver. */
typedef struct SVXContext {
    SVXDriver *drv;
} SVXContext;

/* Layouts that drivers, clients and stored records rely on. */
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

#ifdef __cplusplus
}
#endif

#endif /* SORVA_TYPES_H */
