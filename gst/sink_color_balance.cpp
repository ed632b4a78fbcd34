// SPDX-License-Identifier: LGPL-2.1-or-later
#include "gst/sink_color_balance.h"

#include <cstring>

namespace sorva_gst {

namespace {

// Lets applications list, set and read the picture controls through GstColorBalance, with channels
// tied to the element's picture settings by label. A set goes through set_picture_control, which
// stores the value, hands it to a configured driver and reports back through
// color_balance_changed; a get reads the stored settings under the state's lock. The element owns
// one full list of channels, in enum order, and a second list that borrows from it the channels
// the open driver has.
struct ChannelName {
    PictureControl control;
    const char *label;
};

// In the order of PictureControl: a channel is found by its index.
constexpr ChannelName channel_names[] = {
    {PictureControl::brightness, "BRIGHTNESS"},
    {PictureControl::contrast, "CONTRAST"},
    {PictureControl::saturation, "SATURATION"},
    {PictureControl::hue, "HUE"},
};

// Matches by label, not by pointer; on an unknown label it returns false and leaves control unset.
bool control_of(const GstColorBalanceChannel *channel, PictureControl &control)
{
    for (const ChannelName &name : channel_names)
        if (std::strcmp(channel->label, name.label) == 0) {
            control = name.control;
            return true;
        }
    return false;
}

// Before a driver is open, every control the element has.
const GList *list_channels(GstColorBalance *balance)
{
    SinkState &state = state_of(GST_SORVA_SINK(balance));
    const std::lock_guard<std::mutex> hold(state.lock);
    return state.session.is_open() ? state.listed : state.channels;
}

void set_value(GstColorBalance *balance, GstColorBalanceChannel *channel, gint value)
{
    PictureControl control;
    if (control_of(channel, control))
        set_picture_control(GST_SORVA_SINK(balance), control, value);
}

gint get_value(GstColorBalance *balance, GstColorBalanceChannel *channel)
{
    PictureControl control;
    if (!control_of(channel, control))
        return 0;
    SinkState &state = state_of(GST_SORVA_SINK(balance));
    const std::lock_guard<std::mutex> hold(state.lock);
    return picture_value(state.settings.picture, control);
}

GstColorBalanceType get_balance_type(GstColorBalance *)
{
    return GST_COLOR_BALANCE_HARDWARE;
}

}  // namespace

void init_color_balance(GstColorBalanceInterface *iface)
{
    iface->list_channels = list_channels;
    iface->set_value = set_value;
    iface->get_value = get_value;
    iface->get_balance_type = get_balance_type;
}

GList *new_color_balance_channels()
{
    GList *channels = nullptr;
    for (const ChannelName &name : channel_names) {
        auto *channel = GST_COLOR_BALANCE_CHANNEL(g_object_new(GST_TYPE_COLOR_BALANCE_CHANNEL, nullptr));
        // The channel frees its label when it goes, hence the copy.
        channel->label = g_strdup(name.label);
        channel->min_value = picture_control_min;
        channel->max_value = picture_control_max;
        channels = g_list_append(channels, channel);
    }
    return channels;
}

void free_color_balance_channels(GList *channels)
{
    g_list_free_full(channels, g_object_unref);
}

// The result keeps the table's order: equalizer bits for brightness and hue give {brightness,
// hue}.
std::vector<PictureControl> picture_channels(const Controls &controls, uint32_t)
{
    static constexpr struct {
        PictureControl control;
        uint32_t bit;
    } bits[] = {
        {PictureControl::brightness, VEQ_CAP_BRIGHTNESS},
        {PictureControl::contrast, VEQ_CAP_CONTRAST},
        {PictureControl::saturation, VEQ_CAP_SATURATION},
        {PictureControl::hue, VEQ_CAP_HUE},
    };
    std::vector<PictureControl> listed;
    for (const auto &b : bits)
        if (controls.equalizer & b.bit)
            listed.push_back(b.control);
    return listed;
}

// Borrows channels by enum index: {brightness, hue} takes items 0 and 3 of all. Free the result
// with g_list_free alone, which leaves the channels be.
GList *listed_channels(GList *all, const std::vector<PictureControl> &controls)
{
    GList *listed = nullptr;
    for (PictureControl control : controls)
        listed = g_list_append(listed, g_list_nth_data(all, static_cast<guint>(control)));
    return listed;
}

// Indexes the full list, since in listed hue may sit at 1 instead of 3. Call it without the
// state's lock: a listener may call get_value, which takes it.
void color_balance_changed(GstSorvaSink *sink, PictureControl control, int value)
{
    auto *channel = static_cast<GstColorBalanceChannel *>(
        g_list_nth_data(state_of(sink).channels, static_cast<guint>(control)));
    gst_color_balance_value_changed(GST_COLOR_BALANCE(sink), channel, value);
}

}  // namespace sorva_gst
