/*
 * Keeps one static table of format names and codes and searches it from the front; names must
 * match exactly, so "yv12" is not found.
 */
#include "tools/sorvactl/fourcc_names.h"

#include <sorva/fourcc.h>

namespace sorvactl {

const std::vector<FourccName> &fourcc_names()
{
    static const std::vector<FourccName> names = {
        {"Y800", SORVA_FOURCC_Y800},   {"YVU9", SORVA_FOURCC_YVU9},   {"IF09", SORVA_FOURCC_IF09},
        {"YV12", SORVA_FOURCC_YV12},   {"I420", SORVA_FOURCC_I420},   {"IYUV", SORVA_FOURCC_IYUV},
        {"UYVY", SORVA_FOURCC_UYVY},   {"YUY2", SORVA_FOURCC_YUY2},   {"YVYU", SORVA_FOURCC_YVYU},
        {"RGB15", SORVA_FOURCC_RGB15}, {"BGR15", SORVA_FOURCC_BGR15}, {"RGB16", SORVA_FOURCC_RGB16},
        {"BGR16", SORVA_FOURCC_BGR16}, {"RGB32", SORVA_FOURCC_RGB32}, {"BGR32", SORVA_FOURCC_BGR32},
    };
    return names;
}

// The pointer leads into the static table, so callers may keep it and must not free it.
const FourccName *fourcc_called(const std::string &name)
{
    for (const FourccName &entry : fourcc_names())
        if (name == entry.name)
            return &entry;
    return nullptr;
}

}  // namespace sorvactl
