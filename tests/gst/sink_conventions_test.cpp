// SPDX-License-Identifier: LGPL-2.1-or-later
// sorvasink beside GStreamer's own video sinks, convention by convention:
// the comparison table of docs/sorvasink.md is read from the file and must
// be the table below, and each of its cells comes with the facts that bear
// it out, read from the element as gst-inspect-1.0 reads them (its factory,
// its type, its properties' descriptions, its interfaces' functions, its pad
// template).  No element is taken out of NULL: xvimagesink, glimagesink and
// kmssink would look for a display there, and there is none.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gst/video/colorbalance.h>
#include <gst/video/navigation.h>
#include <gst/video/videooverlay.h>
#include <gst/video/video.h>
#include <gtest/gtest.h>

namespace {

// The columns, in the table's order, with the Debian package of each.
struct Sink {
    // Passed to gst_element_factory_make and reused as the test's name suffix, so it must keep to
    // the letters, digits and underscores that GoogleTest accepts there.
    const char *factory;
    // Shown only in the message about a missing element, to say what to install.
    const char *package;
};

// A sink's index here is also its index in Row::cells and Row::facts and the parameter of
// SinkColumn. Reordering or adding a sink means changing every row of table() and the columns of
// the docs page in the same way.
const Sink sinks[] = {
    {"sorvasink", "this build's plugin"},
    {"xvimagesink", "gstreamer1.0-x"},
    {"glimagesink", "gstreamer1.0-gl"},
    {"kmssink", "gstreamer1.0-plugins-bad"},
};
// Sizes the arrays in Row. A row with too many cells does not compile, but one with too few does,
// and leaves the last ones empty.
constexpr size_t columns = std::size(sinks);

// A question put to an element and its answer, exactly.
struct Fact {
    // One of the forms that answer() understands: a fixed word such as "rank", or a prefix with a
    // name, such as "property qos".
    std::string question;
    // Compared as a whole string, so spacing, order and punctuation count.
    std::string answer;
};

// The convention and the cells are the docs' own text, Markdown included, and are compared with
// the page; the facts are what the element itself is asked. A changed claim needs both edited,
// since nothing derives one from the other.
struct Row {
    std::string convention;
    std::string cells[columns];
    std::vector<Fact> facts[columns];
};

// The four names are the same on each sink that has the full set of balance properties; only their
// types and ranges differ.
const char *const balance_properties[] = {"brightness", "contrast", "hue", "saturation"};

// Adds the same expected answer for each of the four balance properties. The list is taken by
// value, so the caller's facts come first: three given facts become seven.
std::vector<Fact> with_balance_properties(std::vector<Fact> facts, const std::string &answer)
{
    for (const char *name : balance_properties)
        facts.push_back({std::string("property ") + name, answer});
    return facts;
}

// Facts that the element has none of these properties. "absent" is the word property_description()
// gives when the lookup finds nothing.
std::vector<Fact> absent(std::initializer_list<const char *> names)
{
    std::vector<Fact> facts;
    for (const char *name : names)
        facts.push_back({std::string("property ") + name, "absent"});
    return facts;
}

// In nanoseconds: 5000000 is the 5 ms that the docs' cell speaks of, and the upper bound is the
// largest gint64. The text has the form property_description() builds.
const std::string lateness = "gint64 -1..9223372036854775807, readable writable, default 5000000";
const std::string qos = "gboolean, readable writable, default true";

// The table of docs/sorvasink.md, cell for cell, and what each cell claims.
const std::vector<Row> &table()
{
    // Built once, on the first call, which comes from a test after this file's global strings
    // exist. In each row the braces hold the convention, then one cell per sink, then one list of
    // facts per sink, both in the order of sinks[].
    static const std::vector<Row> rows = {
        {"What it is",
         {"a `GstVideoSink`", "a `GstVideoSink`",
          "a bin (`GstGLImageSinkBin`) whose child `sink` is `glimagesinkelement`, a `GstVideoSink`",
          "a `GstVideoSink`"},
         {{{"type", "GstSorvaSink, a GstVideoSink"}},
          {{"type", "GstXvImageSink, a GstVideoSink"}},
          {{"type", "GstGLImageSinkBin, a GstBin"}, {"child sink: factory", "glimagesinkelement, a GstVideoSink"}},
          {{"type", "GstKMSSink, a GstVideoSink"}}}},
        {"Plugin (source module)",
         {"`sorva` (sorva)", "`xvimagesink` (gst-plugins-base)", "`opengl` (gst-plugins-base)",
          "`kms` (gst-plugins-bad)"},
         {{{"plugin", "sorva (sorva)"}},
          {{"plugin", "xvimagesink (gst-plugins-base)"}},
          {{"plugin", "opengl (gst-plugins-base)"}},
          {{"plugin", "kms (gst-plugins-bad)"}}}},
        {"Rank (autoplugged by `autovideosink`)",
         {"none: never autoplugged, named by hand", "primary", "secondary", "secondary"},
         {{{"rank", "none"}}, {{"rank", "primary"}}, {{"rank", "secondary"}}, {{"rank", "secondary"}}}},
        {"Where the picture goes",
         {"the card's overlay on the desktop (\"Shows video in the hardware overlay of a Radeon or NVIDIA card\")",
          "an XVideo port (\"A Xv based videosink\")", "OpenGL (\"A videosink based on OpenGL\")",
          "a DRM plane (\"Video sink using the Linux kernel mode setting API\")"},
         {{{"description", "Shows video in the hardware overlay of a Radeon or NVIDIA card, real or virtual, "
                           "through the sorva library"}},
          {{"description", "A Xv based videosink"}},
          {{"child sink: description", "A videosink based on OpenGL"}},
          {{"description", "Video sink using the Linux kernel mode setting API"},
           {"blurb plane-id", "DRM plane id"}}}},
        {"Chooses the device by",
         {"`machine`, `driver`", "`display`, `device`",
          "no property: the GL display comes from a `GstContext` (its element answers `set_context`)",
          "`driver-name`, `bus-id`, `fd`, `connector-id`, `plane-id`"},
         {{{"blurb machine", "Empty for the real hardware, or a virtual machine: a preset and its overrides, as "
                             "sorvactl takes them (\"sim:radeon --vram 64 --mode 1024x768x32\")"},
           {"blurb driver", "The driver to open, by the name svlOpen takes (\"nvidia\", \"radeon\"); empty: the "
                            "first whose probe finds its card (on a machine with both, the NVIDIA one)"}},
          {{"blurb display", "X Display name"}, {"blurb device", "The number of the video adaptor"}},
          {{"property display", "absent"},
           {"property device", "absent"},
           {"child sink: property display", "absent"},
           {"child sink: set_context", "its own"}},
          {{"blurb driver-name", "DRM device driver name"},
           {"blurb bus-id", "DRM bus ID"},
           {"blurb fd", "DRM file descriptor"},
           {"blurb connector-id", "DRM connector id"},
           {"blurb plane-id", "DRM plane id"}}}},
        {"Properties flagged \"changeable only in NULL or READY state\"",
         {"`machine`, `driver`, `buffers`, `screenshot-location`, `trace-location`", "none", "`sink` (the bin's child)",
          "none"},
         {{{"flagged NULL or READY", "buffers, driver, machine, screenshot-location, trace-location"}},
          {{"flagged NULL or READY", "none"}},
          {{"flagged NULL or READY", "sink"}, {"child sink: flagged NULL or READY", "none"}},
          {{"flagged NULL or READY", "none"}}}},
        {"Properties flagged \"changeable in NULL, READY, PAUSED or PLAYING state\"",
         {"the window, aspect, picture, colour key and deinterlace properties", "none", "none", "none"},
         {{{"flagged PLAYING", "brightness, colorkey, contrast, deinterlace, deinterlace-pattern, force-aspect-ratio, "
                               "fullscreen, height, hue, saturation, width, x, y"}},
          {{"flagged PLAYING", "none"}},
          {{"flagged PLAYING", "none"}},
          {{"flagged PLAYING", "none"}}}},
        {"Controllable properties",
         {"`brightness`, `contrast`, `saturation`, `hue`, `colorkey`, `deinterlace`, `deinterlace-pattern`", "none",
          "`brightness`, `contrast`, `saturation`, `hue`", "none"},
         {{{"controllable", "brightness, colorkey, contrast, deinterlace, deinterlace-pattern, hue, saturation"}},
          {{"controllable", "none"}},
          {{"controllable", "brightness, contrast, hue, saturation"}},
          {{"controllable", "none"}}}},
        {"`GstVideoOverlay` window handle",
         {"accepted and ignored", "the X window drawn into", "the window drawn into",
          "none: `set_window_handle` not implemented"},
         {{{"interface GstVideoOverlay", "yes"}, {"set_window_handle", "implemented"}},
          {{"interface GstVideoOverlay", "yes"}, {"set_window_handle", "implemented"}},
          {{"interface GstVideoOverlay", "yes"}, {"set_window_handle", "implemented"}},
          {{"interface GstVideoOverlay", "yes"}, {"set_window_handle", "not implemented"}}}},
        {"`GstVideoOverlay` render rectangle",
         {"the window on the desktop, moved while playing; write-only `render-rectangle`",
          "the area inside the window; write-only `render-rectangle`",
          "the area inside the window; write-only `render-rectangle`",
          "the area on the screen; write-only `render-rectangle`"},
         {{{"set_render_rectangle", "implemented"}, {"property render-rectangle", "GstValueArray, writable"}},
          {{"set_render_rectangle", "implemented"}, {"property render-rectangle", "GstValueArray, writable"}},
          {{"set_render_rectangle", "implemented"}, {"property render-rectangle", "GstValueArray, writable"}},
          {{"set_render_rectangle", "implemented"}, {"property render-rectangle", "GstValueArray, writable"}}}},
        {"`force-aspect-ratio`",
         {"yes, default true", "yes, default true", "yes, default true", "no property"},
         {{{"property force-aspect-ratio", "gboolean, readable writable, changeable in PLAYING, default true"}},
          {{"property force-aspect-ratio", "gboolean, readable writable, default true"}},
          {{"property force-aspect-ratio", "gboolean, readable writable, default true"}},
          {{"property force-aspect-ratio", "absent"}}}},
        {"Display pixel aspect ratio",
         {"square, fixed: no property", "`pixel-aspect-ratio`, a string, unset (null) by default",
          "`pixel-aspect-ratio`, a fraction, unset (0/1) by default",
          "no property; the display's size in read-only `display-width`, `display-height`"},
         {{{"property pixel-aspect-ratio", "absent"}},
          {{"property pixel-aspect-ratio", "gchararray, readable writable, default null"}},
          {{"property pixel-aspect-ratio", "GstFraction, readable writable, default 0/1"}},
          {{"property pixel-aspect-ratio", "absent"},
           {"property display-width", "gint 0..2147483647, readable, default 0"},
           {"property display-height", "gint 0..2147483647, readable, default 0"}}}},
        {"`GstColorBalance`",
         {"hardware: the card's controls that take effect; `brightness`, `contrast`, `saturation`, `hue` int "
          "−1000–1000, 0",
          "hardware: the XVideo port's attributes, none listed before the port is open; `brightness`, `contrast`, "
          "`saturation`, `hue` int −1000–1000, 0",
          "hardware: its `glcolorbalance` child, four channels; `brightness`, `hue` double −1–1, 0; `contrast`, "
          "`saturation` double 0–2, 1",
          "no"},
         {with_balance_properties({{"interface GstColorBalance", "yes"}, {"balance type", "hardware"},
                                   {"channels", "BRIGHTNESS, CONTRAST, SATURATION, HUE"}},
                                  "gint -1000..1000, readable writable controllable, changeable in PLAYING, default 0"),
          with_balance_properties({{"interface GstColorBalance", "yes"}, {"balance type", "hardware"},
                                   {"channels", "none"}},
                                  "gint -1000..1000, readable writable, default 0"),
          {{"interface GstColorBalance", "yes"},
           {"balance type", "hardware"},
           {"channels", "HUE, SATURATION, BRIGHTNESS, CONTRAST"},
           {"child glcolorbalance0: factory", "glcolorbalance"},
           {"property brightness", "gdouble -1..1, readable writable controllable, default 0"},
           {"property hue", "gdouble -1..1, readable writable controllable, default 0"},
           {"property contrast", "gdouble 0..2, readable writable controllable, default 1"},
           {"property saturation", "gdouble 0..2, readable writable controllable, default 1"}},
          {{"interface GstColorBalance", "no"}, {"property brightness", "absent"}}}},
        {"`GstNavigation` (mouse, keys)",
         {"no (no window system)", "yes", "yes", "no"},
         {{{"interface GstNavigation", "no"}},
          {{"interface GstNavigation", "yes"}},
          {{"interface GstNavigation", "yes"}},
          {{"interface GstNavigation", "no"}}}},
        {"Colour key",
         {"`colorkey`, −1 (off) by default", "`colorkey`, 0x080810 by default, painted (`autopaint-colorkey`, true)",
          "none", "none"},
         {{{"property colorkey", "gint -1..16777215, readable writable controllable, changeable in PLAYING, default -1"}},
          {{"property colorkey", "gint -2147483648..2147483647, readable writable, default 526352"},
           {"property autopaint-colorkey", "gboolean, readable writable, default true"}},
          absent({"colorkey", "autopaint-colorkey"}),
          absent({"colorkey", "autopaint-colorkey"})}},
        {"Full screen",
         {"`fullscreen`, false by default", "no property (the application's window)",
          "no property (the application's window)",
          "no property: the display's own mode; `force-modesetting` (false) configures one"},
         {{{"property fullscreen", "gboolean, readable writable, changeable in PLAYING, default false"}},
          absent({"fullscreen"}),
          absent({"fullscreen"}),
          {{"property fullscreen", "absent"},
           {"property force-modesetting", "gboolean, readable writable, default false"},
           {"blurb force-modesetting", "When enabled, the sink try to configure the display mode"}}}},
        {"Sink pad template",
         {"system memory, 13 formats", "system memory, formats from the port once open",
          "`memory:GLMemory`, `memory:DMABuf`, system memory (46 formats each, with and without "
          "`meta:GstVideoOverlayComposition`), `meta:GstVideoGLTextureUploadMeta` (RGBA)",
          "system memory, 21 formats"},
         {{{"template", "video/x-raw: 13 formats"}},
          {{"template", "video/x-raw: any format"}},
          {{"template", "video/x-raw(memory:GLMemory, meta:GstVideoOverlayComposition): 46 formats | "
                        "video/x-raw(memory:DMABuf, meta:GstVideoOverlayComposition): 46 formats | "
                        "video/x-raw(memory:SystemMemory, meta:GstVideoOverlayComposition): 46 formats | "
                        "video/x-raw(meta:GstVideoGLTextureUploadMeta, meta:GstVideoOverlayComposition): RGBA | "
                        "video/x-raw(memory:GLMemory): 46 formats | video/x-raw(memory:DMABuf): 46 formats | "
                        "video/x-raw: 46 formats | video/x-raw(meta:GstVideoGLTextureUploadMeta): RGBA"}},
          {{"template", "video/x-raw: 21 formats"}}}},
        {"Late frames and QoS",
         {"GstVideoSink's defaults (max-lateness 5 ms, QoS on); with screenshots every frame is shown",
          "GstVideoSink's defaults", "GstVideoSink's defaults", "GstVideoSink's defaults"},
         {{{"property max-lateness", lateness}, {"property qos", qos}},
          {{"property max-lateness", lateness}, {"property qos", qos}},
          {{"property max-lateness", lateness}, {"property qos", qos}},
          {{"property max-lateness", lateness}, {"property qos", qos}}}},
        {"Debug category",
         {"`sorvasink` (and `sorva` for the library)", "`xvimagesink` (and `xvimagepool`)",
          "`glimagesink`", "`kmssink`"},
         {{{"debug category sorvasink", "yes"}, {"debug category sorva", "yes"}},
          {{"debug category xvimagesink", "yes"}, {"debug category xvimagepool", "yes"}},
          {{"debug category glimagesink", "yes"}},
          {{"debug category kmssink", "yes"}}}},
    };
    return rows;
}

// --- Reading an element ------------------------------------------------------

std::string names_or_none(std::vector<std::string> names)
{
    // A word rather than an empty string, so that an expected "none" says plainly that the list
    // was read and had nothing in it.
    if (names.empty())
        return "none";
    // Sorted so that the answer does not depend on the order in which a class installs its
    // properties; expected lists in the table must be alphabetical too.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string &name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The value's text as GStreamer writes it in caps and launch lines. A null string is caught first
// and gets the fixed word "null", as xvimagesink's pixel-aspect-ratio needs.
std::string serialized(const GValue *value)
{
    if (G_VALUE_HOLDS_STRING(value) && g_value_get_string(value) == nullptr)
        return "null";
    gchar *text = gst_value_serialize(value);
    // Serializing gives null for a type that has no text form. The text is copied before it is
    // freed, and g_free accepts null.
    std::string result = text != nullptr ? text : "(unserializable)";
    g_free(text);
    return result;
}

// The bounds of a numeric property, with a leading space so they can follow the type's name: -1000
// and 1000 give " -1000..1000". The cast is unchecked, so ParamType must be the param's real type;
// the caller tests that first.
template <typename ParamType>
std::string range_of(GParamSpec *param)
{
    const auto *s = reinterpret_cast<ParamType *>(param);
    // A stream writes the double 1 as "1", where std::to_string would give "1.000000" and no
    // longer match the table.
    std::ostringstream out;
    out << ' ' << s->minimum << ".." << s->maximum;
    return out.str();
}

// "TYPE[ MIN..MAX], readable writable controllable, changeable ..., default V"
std::string property_description(GstElement *element, const std::string &name)
{
    // Finds inherited properties as well, such as max-lateness from the base sink. The param
    // belongs to the class and is not released here.
    GParamSpec *param = g_object_class_find_property(G_OBJECT_GET_CLASS(element), name.c_str());
    if (param == nullptr)
        return "absent";
    // The parts are added in a fixed order. For sorvasink's colorkey that makes "gint", "
    // -1..16777215", ", readable writable controllable", ", changeable in PLAYING" and ", default
    // -1".
    std::string text = g_type_name(G_PARAM_SPEC_VALUE_TYPE(param));
    // Only these four kinds get a range; a boolean, string or fraction goes straight from its type
    // to its flags.
    if (G_IS_PARAM_SPEC_INT(param))
        text += range_of<GParamSpecInt>(param);
    else if (G_IS_PARAM_SPEC_UINT(param))
        text += range_of<GParamSpecUInt>(param);
    else if (G_IS_PARAM_SPEC_INT64(param))
        text += range_of<GParamSpecInt64>(param);
    else if (G_IS_PARAM_SPEC_DOUBLE(param))
        text += range_of<GParamSpecDouble>(param);
    // Each word brings its own leading space, so the comma added below is enough to join them to
    // the type.
    std::string flags;
    if (param->flags & G_PARAM_READABLE)
        flags += " readable";
    if (param->flags & G_PARAM_WRITABLE)
        flags += " writable";
    if (param->flags & GST_PARAM_CONTROLLABLE)
        flags += " controllable";
    text += "," + flags;
    // Tested from the most permissive state down, so only the widest one is named. A property with
    // none of these flags gets no such part, as with xvimagesink's brightness.
    if (param->flags & GST_PARAM_MUTABLE_PLAYING)
        text += ", changeable in PLAYING";
    else if (param->flags & GST_PARAM_MUTABLE_PAUSED)
        text += ", changeable in PAUSED";
    else if (param->flags & GST_PARAM_MUTABLE_READY)
        text += ", changeable in NULL or READY";
    // As gst-inspect-1.0 gives it: the value of a new element.
    if (param->flags & G_PARAM_READABLE) {
        // Read from the element rather than from the param's declared default, so it shows what
        // construction left there. That holds because the test sets no property and leaves the
        // element in NULL. A write-only property such as render-rectangle ends before this part.
        GValue value = G_VALUE_INIT;
        g_value_init(&value, G_PARAM_SPEC_VALUE_TYPE(param));
        g_object_get_property(G_OBJECT(element), name.c_str(), &value);
        text += ", default " + serialized(&value);
        g_value_unset(&value);
    }
    return text;
}

// Names the properties that have the given flag bit. The class lists inherited properties too, so
// an answer of "none" also covers the base classes.
std::string properties_flagged(GstElement *element, guint flag)
{
    guint count = 0;
    GParamSpec **params = g_object_class_list_properties(G_OBJECT_GET_CLASS(element), &count);
    std::vector<std::string> names;
    for (guint i = 0; i < count; ++i)
        if (params[i]->flags & flag)
            names.emplace_back(params[i]->name);
    // Only the array is ours to free; the params in it belong to the class.
    g_free(params);
    return names_or_none(names);
}

// Only exact matches get a name. A rank set slightly above a named one shows as its number:
// primary plus one gives "257", which no expected word matches.
std::string rank_name(guint rank)
{
    switch (rank) {
    case GST_RANK_NONE: return "none";
    case GST_RANK_MARGINAL: return "marginal";
    case GST_RANK_SECONDARY: return "secondary";
    case GST_RANK_PRIMARY: return "primary";
    default: return std::to_string(rank);
    }
}

// Each structure of the sink pad's template: its caps features unless only
// system memory, and how many formats it takes.
std::string template_of(GstElement *element)
{
    // The template is borrowed from the class, but its caps come back with a reference of their
    // own, released at the end.
    GstPadTemplate *pad_template = gst_element_class_get_pad_template(GST_ELEMENT_GET_CLASS(element), "sink");
    if (pad_template == nullptr)
        return "no sink pad template";
    GstCaps *caps = gst_pad_template_get_caps(pad_template);
    std::string text;
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure *s = gst_caps_get_structure(caps, i);
        std::string entry = gst_structure_get_name(s);
        GstCapsFeatures *features = gst_caps_get_features(caps, i);
        // Plain system memory is the usual case and is left out. System memory together with a
        // meta feature is not equal to it, so it is written out in full, as in glimagesink's
        // "video/x-raw(memory:SystemMemory, meta:GstVideoOverlayComposition)".
        if (features != nullptr && !gst_caps_features_is_equal(features, GST_CAPS_FEATURES_MEMORY_SYSTEM_MEMORY)) {
            gchar *f = gst_caps_features_to_string(features);
            entry += std::string("(") + f + ")";
            g_free(f);
        }
        const GValue *formats = gst_structure_get_value(s, "format");
        // The format field takes three shapes: missing, which puts no limit on the format; a list,
        // of which only the length is reported; or a single string, reported as it is, such as
        // "RGBA".
        if (formats == nullptr)
            entry += ": any format";
        else if (GST_VALUE_HOLDS_LIST(formats))
            entry += ": " + std::to_string(gst_value_list_get_size(formats)) + " formats";
        else
            entry += std::string(": ") + g_value_get_string(formats);
        // Structures keep the order of the caps, which is their order of preference, so a
        // reordered template changes the answer.
        text += (text.empty() ? "" : " | ") + entry;
    }
    gst_caps_unref(caps);
    return text;
}

std::string type_of(GstElement *element)
{
    // The registered type's name, then the base that matters to the comparison. An element that is
    // neither a video sink nor a bin, such as a filter inside one, gets its bare name.
    std::string text = G_OBJECT_TYPE_NAME(element);
    if (GST_IS_VIDEO_SINK(element))
        text += ", a GstVideoSink";
    else if (GST_IS_BIN(element))
        text += ", a GstBin";
    return text;
}

// The macros register the interface type if nothing has done so yet; looking the name up with
// g_type_from_name would find only types already registered.
GType interface_named(const std::string &name)
{
    if (name == "GstVideoOverlay")
        return GST_TYPE_VIDEO_OVERLAY;
    if (name == "GstColorBalance")
        return GST_TYPE_COLOR_BALANCE;
    if (name == "GstNavigation")
        return GST_TYPE_NAVIGATION;
    // Lets answer() say "unknown interface", so a misspelt name in the table fails instead of
    // passing as an expected "no".
    return G_TYPE_INVALID;
}

// Whether the element's class answers set_context itself or leaves it to
// the class it derives from (GstVideoSink or GstBin).
std::string set_context_of(GstElement *element)
{
    // An overridden method shows as a function pointer that differs from the base's. An override
    // in a class between the element's and this base would also count as "its own".
    const GType base = GST_IS_BIN(element) ? GST_TYPE_BIN : GST_TYPE_VIDEO_SINK;
    // The reference keeps the base class loaded while the two pointers are compared.
    auto *base_class = static_cast<GstElementClass *>(g_type_class_ref(base));
    const bool own = GST_ELEMENT_GET_CLASS(element)->set_context != base_class->set_context;
    g_type_class_unref(base_class);
    return own ? "its own" : "inherited";
}

// Labels in the order the element lists them, deliberately unsorted: sorvasink starts with
// BRIGHTNESS and glimagesink with HUE, and the table expects just that. The list belongs to the
// element and is not freed.
std::string channels_of(GstElement *element)
{
    std::string text;
    for (const GList *l = gst_color_balance_list_channels(GST_COLOR_BALANCE(element)); l != nullptr; l = l->next)
        text += (text.empty() ? "" : ", ") + std::string(static_cast<GstColorBalanceChannel *>(l->data)->label);
    return text.empty() ? "none" : text;
}

// Searches the categories registered in this process so far. A plugin registers its own when it is
// loaded or its types are set up, so the element has to be created before this is asked.
bool has_debug_category(const std::string &name)
{
    GSList *all = gst_debug_get_all_categories();
    bool found = false;
    for (const GSList *c = all; c != nullptr && !found; c = c->next)
        found = name == gst_debug_category_get_name(static_cast<GstDebugCategory *>(c->data));
    // Frees the list's links only; the categories themselves stay with GStreamer.
    g_slist_free(all);
    return found;
}

// Matches only at the very beginning and hands back what follows: "property qos" with the prefix
// "property " leaves "qos". Without a match rest is untouched, so answer() can try one prefix
// after another with the same variable.
bool starts(const std::string &text, const std::string &prefix, std::string &rest)
{
    if (text.rfind(prefix, 0) != 0)
        return false;
    rest = text.substr(prefix.size());
    return true;
}

// Declared ahead because answer() and answer_for_child() call each other.
std::string answer(GstElement *element, const std::string &question);

// "child NAME: QUESTION" asks the bin's child of that name; "factory" is
// the child's factory, and whether it is a video sink.
std::string answer_for_child(GstElement *element, const std::string &question)
{
    // "child " has already been removed, so "child sink: property display" arrives as "sink:
    // property display" and splits into "sink" and "property display". Only the first ": "
    // separates; a later one stays in the question.
    const size_t colon = question.find(": ");
    if (!GST_IS_BIN(element) || colon == std::string::npos)
        return "not a bin, or no child named";
    const std::string name = question.substr(0, colon), rest = question.substr(colon + 2);
    // Returns a new reference, dropped below once the answer has been copied into text. The search
    // also goes down into bins within the bin.
    GstElement *child = gst_bin_get_by_name(GST_BIN(element), name.c_str());
    if (child == nullptr)
        return "no child " + name;
    std::string text;
    // Answered here and not in answer(), so "factory" on its own is an unknown question. Unlike
    // "type", it gives the name used to create the element, such as "glcolorbalance".
    if (rest == "factory") {
        GstElementFactory *factory = gst_element_get_factory(child);
        text = std::string(factory != nullptr ? GST_OBJECT_NAME(factory) : "(no factory)") +
               (GST_IS_VIDEO_SINK(child) ? ", a GstVideoSink" : "");
    } else {
        // Any other question is put to the child as if it were the sink itself, so children can be
        // nested: "child a: child b: type".
        text = answer(child, rest);
    }
    gst_object_unref(child);
    return text;
}

std::string answer(GstElement *element, const std::string &question)
{
    // Borrowed from the element's class, so there is nothing to release.
    GstElementFactory *factory = gst_element_get_factory(element);
    std::string rest;
    if (question == "type")
        return type_of(element);
    if (starts(question, "child ", rest))
        return answer_for_child(element, rest);
    if (question == "rank")
        return rank_name(gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(factory)));
    if (question == "description")
        return gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_DESCRIPTION);
    if (question == "plugin") {
        // Unlike the factory, the plugin comes with a reference that must be dropped on the way
        // out.
        GstPlugin *plugin = gst_plugin_feature_get_plugin(GST_PLUGIN_FEATURE(factory));
        if (plugin == nullptr)
            return "no plugin";
        // Copied into a string first, because the name and the source module belong to the plugin.
        // The result reads like "xvimagesink (gst-plugins-base)".
        const std::string text =
            std::string(gst_plugin_get_name(plugin)) + " (" + gst_plugin_get_source(plugin) + ")";
        gst_object_unref(plugin);
        return text;
    }
    if (starts(question, "property ", rest))
        return property_description(element, rest);
    // The blurb is compared word for word, so a reworded description in an installed plugin fails
    // the fact even when its meaning is unchanged.
    if (starts(question, "blurb ", rest)) {
        GParamSpec *param = g_object_class_find_property(G_OBJECT_GET_CLASS(element), rest.c_str());
        return param != nullptr ? g_param_spec_get_blurb(param) : "absent";
    }
    // Tests the READY flag alone. A property flagged for PLAYING is listed by the next question
    // and not here, because the flags are separate bits.
    if (question == "flagged NULL or READY")
        return properties_flagged(element, GST_PARAM_MUTABLE_READY);
    if (question == "flagged PLAYING")
        return properties_flagged(element, GST_PARAM_MUTABLE_PLAYING);
    if (question == "controllable")
        return properties_flagged(element, GST_PARAM_CONTROLLABLE);
    if (starts(question, "interface ", rest)) {
        const GType type = interface_named(rest);
        // Checked before the cast test so that a name unknown to interface_named() is reported as
        // such and never read as "no".
        if (type == G_TYPE_INVALID)
            return "unknown interface " + rest;
        return G_TYPE_CHECK_INSTANCE_TYPE(element, type) ? "yes" : "no";
    }
    if (question == "set_window_handle" || question == "set_render_rectangle") {
        // The interface structure read below exists only for a type that implements the overlay.
        if (!GST_IS_VIDEO_OVERLAY(element))
            return "no GstVideoOverlay";
        // A type can implement an interface and still leave some of its functions null. kmssink
        // does so with set_window_handle, which is why this is asked apart from "interface
        // GstVideoOverlay".
        const GstVideoOverlayInterface *iface = GST_VIDEO_OVERLAY_GET_INTERFACE(element);
        const bool set = question == "set_window_handle" ? iface->set_window_handle != nullptr
                                                         : iface->set_render_rectangle != nullptr;
        return set ? "implemented" : "not implemented";
    }
    // This and "channels" need an element that implements GstColorBalance. The table asks them
    // only of sinks it expects to have the interface.
    if (question == "balance type")
        return gst_color_balance_get_balance_type(GST_COLOR_BALANCE(element)) == GST_COLOR_BALANCE_HARDWARE
                   ? "hardware"
                   : "software";
    if (question == "channels")
        return channels_of(element);
    if (question == "set_context")
        return set_context_of(element);
    if (question == "template")
        return template_of(element);
    if (starts(question, "debug category ", rest))
        return has_debug_category(rest) ? "yes" : "no";
    // Returned as text like any other answer, so a mistyped question shows up as a failed
    // comparison that names it.
    return "unknown question";
}

// --- The docs' table ---------------------------------------------------------

std::string trimmed(const std::string &text)
{
    // Strips spaces only, not tabs. For "  a b " the first character kept is at 2 and the last at
    // 4, so the length is 4 - 2 + 1 = 3 and the inner space stays.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The rows of the comparison's table, each its cells; empty without one.
std::vector<std::vector<std::string>> docs_table()
{
    // The path is set by the build. A page that cannot be opened yields no lines and so no rows,
    // which the test reports as a difference from the table.
    std::ifstream in(SORVA_GST_DOCS_PAGE);
    std::vector<std::vector<std::string>> rows;
    bool in_section = false;
    int table_line = 0;
    for (std::string line; std::getline(in, line);) {
        // Each second-level heading switches the section on or off, and the text must match
        // exactly. A "### " heading does not begin with "## " and leaves the state alone.
        if (line.rfind("## ", 0) == 0)
            in_section = line == "## Compared with GStreamer's own video sinks";
        if (!in_section || line.rfind("|", 0) != 0)
            continue;
        // The count runs through the whole section and is not reset, so the section should hold
        // one table: the heading of a second would be taken for a row.
        if (++table_line <= 2)  // the heading and its rule
            continue;
        std::vector<std::string> cells;
        // The leading bar is dropped, and from then on every bar closes a cell: "| a | b |" gives
        // "a" and "b". Text after the last bar is ignored, so a row must end in one. A bar inside
        // a cell would split it, even an escaped one.
        std::string rest = line.substr(1);
        for (size_t bar; (bar = rest.find('|')) != std::string::npos; rest = rest.substr(bar + 1))
            cells.push_back(trimmed(rest.substr(0, bar)));
        rows.push_back(cells);
    }
    return rows;
}

// Only the exact value "true" counts; an unset variable or "1" means a developer's machine.
bool under_ci()
{
    const char *ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

// Compares the whole table at once: the number of rows, their order and each cell's text. An edit
// to the page alone or to table() alone fails here, and needs no plugin to do so.
TEST(ComparedSinks, DocsTableIsTheOneChecked)
{
    std::vector<std::vector<std::string>> expected;
    for (const Row &row : table()) {
        // The convention is the docs' first column, so each expected row has one cell more than
        // there are sinks.
        std::vector<std::string> cells{row.convention};
        cells.insert(cells.end(), std::begin(row.cells), std::end(row.cells));
        expected.push_back(cells);
    }
    EXPECT_EQ(docs_table(), expected);
}

// The parameter is an index into sinks[], so each sink is a test of its own and can be skipped or
// fail without the others.
class SinkColumn : public testing::TestWithParam<size_t> {};

TEST_P(SinkColumn, EveryCellHolds)
{
    const Sink &sink = sinks[GetParam()];
    // Null when the plugin is not installed or cannot be loaded. The element gets a generated
    // name, as none of the questions depends on it.
    GstElement *element = gst_element_factory_make(sink.factory, nullptr);
    if (element == nullptr) {
        const std::string why = std::string(sink.factory) + " is missing (" + sink.package + ", scripts/install-deps)";
        // On a developer's machine a missing package only skips that column. Under CI it fails,
        // since a skipped column would leave its claims unchecked without anyone noticing.
        if (under_ci())
            FAIL() << why;
        GTEST_SKIP() << why;
    }
    // A new element has a floating reference; sinking it makes the reference ours, to be dropped
    // at the end.
    gst_object_ref_sink(element);
    // EXPECT rather than ASSERT, so one run reports all the facts that no longer hold, and the
    // unref below is still reached. The message gives the docs' cell beside the question, which
    // shows the claim to correct.
    for (const Row &row : table())
        for (const Fact &fact : row.facts[GetParam()])
            EXPECT_EQ(answer(element, fact.question), fact.answer)
                << row.convention << ": \"" << row.cells[GetParam()] << "\", asked " << fact.question;
    gst_object_unref(element);
}

// The range excludes its end, so four sinks give the indices 0 to 3. The generator names each test
// after its factory, as in Table/SinkColumn.EveryCellHolds/kmssink.
INSTANTIATE_TEST_SUITE_P(Table, SinkColumn, testing::Range(size_t{0}, columns),
                         [](const testing::TestParamInfo<size_t> &p) { return std::string(sinks[p.param].factory); });

}  // namespace

int main(int argc, char **argv)
{
    // GoogleTest takes its own flags out of argv first; gst_init then sees what is left.
    testing::InitGoogleTest(&argc, argv);
    // Listing needs only the names in sinks[], so it returns before GStreamer is started or a
    // registry is written.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // The plugin of this build beside the system's, in the build tree's
    // registry (see sorvasink_test).
    g_setenv("GST_PLUGIN_PATH", SORVA_GST_PLUGIN_PATH, TRUE);
    // These variables have to be set before gst_init, which reads them when it loads the registry
    // and scans for plugins.
    g_setenv("GST_REGISTRY", SORVA_GST_REGISTRY, TRUE);
    // Scans plugins in this process instead of starting GStreamer's separate scanner program.
    g_setenv("GST_REGISTRY_FORK", "no", TRUE);
    gst_init(&argc, &argv);
    // Kept in a variable because gst_deinit must come after the last test and the exit status must
    // still be the tests' own. GStreamer cannot be used again after it.
    const int result = RUN_ALL_TESTS();
    gst_deinit();
    return result;
}
