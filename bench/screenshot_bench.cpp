// SPDX-License-Identifier: LGPL-2.1-or-later
// `sorvactl play` on the virtual Radeon showing 1280x720 frames, with a
// screenshot after each of 100 steps (--screenshot-each), against ffmpeg
// writing 100 frames of the same size as the screenshots as PNG files, its
// decoder, filters and encoder each on one thread.  The goal: at most 0.5x.
// Needs ffmpeg on the PATH; works in a scratch directory under /tmp.
//   screenshot_bench [RUNS]   (default 5)
#include <cstdlib>
#include <string>

#include <sys/stat.h>

#include "bench/paired_commands.h"

int main(int argc, char **argv)
{
    const unsigned runs = argc > 1 ? unsigned(std::atoi(argv[1])) : 5;
    char scratch[] = "/tmp/screenshot_bench.XXXXXX";
    if (!mkdtemp(scratch)) {
        std::perror("screenshot_bench: scratch directory");
        return 1;
    }
    const std::string dir = scratch;
    const bench::Command make_input = {"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                                       "testsrc2=size=1280x720:rate=25", "-frames:v", "100", "-pix_fmt",
                                       "yuv420p", dir + "/frames.y4m"};
    if (bench::run_ms(make_input) < 0 || mkdir((dir + "/sorvactl").c_str(), 0755) != 0 ||
        mkdir((dir + "/ffmpeg").c_str(), 0755) != 0) {
        std::fprintf(stderr, "screenshot_bench: cannot make the input in %s (is ffmpeg installed?)\n", scratch);
        return 1;
    }
    // Switched on (00-on.png), then 99 frame selections: 100 screenshots.
    bench::Command play = {SORVACTL, "play", "--machine", "sim:radeon", "--fourcc", "YV12", "--src", "1280x720",
                           "--dest", "1280x720+0+0", "--frames", "4", "--input", dir + "/frames.y4m",
                           "--screenshot-each", dir + "/sorvactl"};
    for (unsigned step = 1; step < 100; ++step) {
        play.push_back("--select");
        play.push_back(std::to_string(step % 4));
    }
    // The screen of sim:radeon is 1280x1024.
    const bench::Command ffmpeg = {"ffmpeg", "-nostdin", "-loglevel", "error", "-threads", "1", "-i",
                                   dir + "/frames.y4m", "-filter_threads", "1", "-vf",
                                   "scale=1280:1024,format=rgb24", "-threads", "1", "-y", dir + "/ffmpeg/%02d.png"};
    const bool ran = bench::compare_commands("sorvactl play, 100 screenshots", play,
                                             "ffmpeg, the same 100 PNG files, one thread", ffmpeg, runs, 0.5);
    bench::run_ms({"rm", "-rf", dir});
    return ran ? 0 : 1;
}
