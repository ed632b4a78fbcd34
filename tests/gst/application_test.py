#!/usr/bin/python3
# SPDX-License-Identifier: LGPL-2.1-or-later
"""sorvasink driven as applications drive a video sink, through Python's gi:
playbin with video-sink, pause, flushing seeks in PAUSED and PLAYING, a
resolution change while playing, the render rectangle of GstVideoOverlay,
and the element messages and properties an application reads.

Run by CTest with the plugin of this build in GST_PLUGIN_PATH; the first
argument is a directory for its files."""

import os
import shutil
import sys
import tempfile
import unittest

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstVideo", "1.0")
from gi.repository import Gst, GstVideo  # noqa: E402

PARENT = sys.argv.pop(1) if len(sys.argv) > 1 else "."
os.makedirs(PARENT, exist_ok=True)
# A folder of this process's own (several build trees, or runs, may test
# at once), removed when every test passed.
OUT = tempfile.mkdtemp(prefix="application-", dir=PARENT)
LIMIT = 60 * Gst.SECOND


LAYOUTS = []  # the sorvasink-layout messages seen, as dictionaries


def take(message):
    """Keeps a layout message; fails on an error."""
    if message.type == Gst.MessageType.ERROR:
        error, debug = message.parse_error()
        raise AssertionError(f"{message.src.get_name()}: {error.message} | {debug}")
    s = message.get_structure()
    if message.type == Gst.MessageType.ELEMENT and s.get_name() == "sorvasink-layout":
        LAYOUTS.append({k: s.get_value(k) for k in ("buffers", "x", "y", "width", "height", "visible")})


def wait_for(pipeline, types):
    """The next message of the types; those before it are taken."""
    bus = pipeline.get_bus()
    while True:
        message = bus.timed_pop(LIMIT)
        assert message is not None, "no message within the limit"
        take(message)
        if message.type & types:
            return message


def layouts(pipeline):
    """The layouts posted so far."""
    bus = pipeline.get_bus()
    while (message := bus.pop()) is not None:
        take(message)
    found = list(LAYOUTS)
    LAYOUTS.clear()
    return found


def settle(pipeline):
    assert pipeline.get_state(LIMIT)[0] == Gst.StateChangeReturn.SUCCESS


class Application(unittest.TestCase):
    def test_pauses_seeks_and_renegotiates(self):
        LAYOUTS.clear()
        pipeline = Gst.parse_launch(
            "videotestsrc num-buffers=90 pattern=ball ! capsfilter name=f "
            "caps=video/x-raw,format=YV12,width=320,height=240,framerate=30/1 ! "
            "sorvasink name=sink machine=sim:radeon sync=false")
        sink = pipeline.get_by_name("sink")
        self.addCleanup(pipeline.set_state, Gst.State.NULL)
        pipeline.set_state(Gst.State.PAUSED)
        settle(pipeline)
        self.assertEqual(sink.get_property("buffers-granted"), 3)
        self.assertEqual(layouts(pipeline), [
            {"buffers": 3, "x": 0, "y": 0, "width": 320, "height": 240, "visible": True}])

        # A flushing seek in PAUSED prerolls again; then one while playing.
        self.assertTrue(pipeline.seek_simple(Gst.Format.TIME, Gst.SeekFlags.FLUSH | Gst.SeekFlags.KEY_UNIT,
                                             Gst.SECOND))
        settle(pipeline)
        pipeline.set_state(Gst.State.PLAYING)
        settle(pipeline)
        self.assertTrue(pipeline.seek_simple(Gst.Format.TIME, Gst.SeekFlags.FLUSH | Gst.SeekFlags.ACCURATE,
                                             Gst.SECOND // 2))
        pipeline.set_state(Gst.State.PAUSED)
        settle(pipeline)

        # A new resolution, and the window moved, while paused.
        pipeline.get_by_name("f").set_property(
            "caps", Gst.Caps.from_string("video/x-raw,format=YV12,width=160,height=120,framerate=30/1"))
        sink.set_render_rectangle(100, 50, 320, 240)
        self.assertEqual([sink.get_property(p) for p in ("x", "y", "width", "height")], [100, 50, 320, 240])
        pipeline.set_state(Gst.State.PLAYING)
        wait_for(pipeline, Gst.MessageType.EOS)
        self.assertEqual(layouts(pipeline)[-1],
                         {"buffers": 3, "x": 100, "y": 50, "width": 320, "height": 240, "visible": True})
        pad = sink.get_static_pad("sink")
        caps = pad.get_current_caps().get_structure(0)
        self.assertEqual((caps.get_value("width"), caps.get_value("height")), (160, 120))
        pipeline.set_state(Gst.State.NULL)
        self.assertEqual(sink.get_property("buffers-granted"), 0)

    def test_playbin_plays_a_file_through_the_sink(self):
        clip = os.path.join(OUT, "clip.ogg")
        encode = Gst.parse_launch(
            "videotestsrc num-buffers=20 pattern=ball ! video/x-raw,width=320,height=240,framerate=25/1 ! "
            f"theoraenc ! oggmux ! filesink location={clip}")
        encode.set_state(Gst.State.PLAYING)
        wait_for(encode, Gst.MessageType.EOS)
        encode.set_state(Gst.State.NULL)

        playbin = Gst.ElementFactory.make("playbin", None)
        sink = Gst.ElementFactory.make("sorvasink", None)
        sink.set_property("machine", "sim:nvidia")
        sink.set_property("sync", False)
        playbin.set_property("video-sink", sink)
        playbin.set_property("audio-sink", Gst.ElementFactory.make("fakesink", None))
        playbin.set_property("uri", Gst.filename_to_uri(clip))
        self.addCleanup(playbin.set_state, Gst.State.NULL)
        playbin.set_state(Gst.State.PAUSED)
        settle(playbin)
        # The colour balance an application finds on the sink: the card's.
        self.assertEqual([c.label for c in sink.list_channels()], ["BRIGHTNESS", "CONTRAST", "SATURATION", "HUE"])
        self.assertTrue(playbin.seek_simple(Gst.Format.TIME, Gst.SeekFlags.FLUSH | Gst.SeekFlags.KEY_UNIT,
                                            Gst.SECOND // 2))
        settle(playbin)
        playbin.set_state(Gst.State.PLAYING)
        wait_for(playbin, Gst.MessageType.EOS)
        playbin.set_state(Gst.State.NULL)

    def test_window_handle_is_accepted_and_ignored(self):
        sink = Gst.ElementFactory.make("sorvasink", None)
        self.assertIsInstance(sink, GstVideo.VideoOverlay)
        sink.set_window_handle(0x1234)
        self.assertEqual([sink.get_property(p) for p in ("x", "y", "width", "height")], [0, 0, 0, 0])


if __name__ == "__main__":
    Gst.init(None)
    passed = unittest.main(verbosity=2, exit=False).result.wasSuccessful()
    if passed:
        shutil.rmtree(OUT)
    sys.exit(0 if passed else 1)
