// How soon the program is on screen: from starting the executable until the X server reports
// its main window viewable, and until the splash is gone. Run under an X server, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_startup
// Each of the five iterations starts the program afresh; median_viewable_ms is the figure to
// read (the Time column is their mean).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
// Titles are compared whole, leading blanks included. A search for part of a title would not do,
// since the splash's title is contained in this one.
const std::string kMainTitle = "   Quarvelo v.9.1";
const std::string kSplashTitle = "Quarvelo";

struct Seen {
    bool mainViewable = false;
    bool splashMapped = false;
};

// The top-level windows of the display and how they stand.
Seen look(xcb_connection_t* x, xcb_window_t root) {
    // Looks only at the direct children of the root, which is where a top-level window stays
    // unless a window manager puts it inside a frame.
    Seen seen;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr);
    // No reply counts as nothing seen; the caller asks again at its next poll.
    if (!tree)
        return seen;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr);
        // A window can vanish between the tree query and this one. Its reply is then null, which
        // counts as not viewable, and free() accepts null.
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!viewable)
            continue;
        // The length is in units of four bytes, so up to 256 bytes of the title are read.
        xcb_get_property_reply_t* name = xcb_get_property_reply(
            x,
            xcb_get_property(x, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
            nullptr);
        if (name) {
            // The property's value has no closing zero, so the string is built from its length.
            const std::string title(static_cast<const char*>(xcb_get_property_value(name)),
                                    size_t(xcb_get_property_value_length(name)));
            seen.mainViewable = seen.mainViewable || title == kMainTitle;
            seen.splashMapped = seen.splashMapped || title == kSplashTitle;
        }
        std::free(name);
    }
    // children points into this reply, so it is freed only after the loop.
    std::free(tree);
    return seen;
}

// Sorts its own copy. {5, 1, 3} gives 3, {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5, and an empty list
// gives 0.
double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Five fresh starts; the counters give the median of the five.
void BM_StartUntilMainWindowViewable(benchmark::State& state) {
    int screen = 0;
    xcb_connection_t* x = xcb_connect(nullptr, &screen);
    // xcb_connect() returns a connection object even when it fails, so the error is asked for
    // separately and the object still has to be released.
    if (xcb_connection_has_error(x)) {
        state.SkipWithError("no X display (run under xvfb-run)");
        xcb_disconnect(x);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(x));
    // Steps to the screen the display name selected, whose root is the one to watch.
    for (int i = 0; i < screen; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;

    std::vector<double> viewable, gone;
    for (auto _ : state) {
        double viewableMs = 0, usableMs = 0;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Makes the program open its windows on an X server even where another Qt platform is set.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        // Started before the process, so launching it is part of the figure.
        clock.start();
        program.start(QStringLiteral(QUARVELO_BINARY), {});
        // The splash is absent both before it appears and after it closes; only once it has been
        // seen does its absence mean it is gone.
        bool sawSplash = false;
        while (clock.elapsed() < 20000) {
            const Seen seen = look(x, root);
            sawSplash = sawSplash || seen.splashMapped;
            // Zero stands for "not yet", so only the first sighting is kept.
            if (seen.mainViewable && viewableMs == 0)
                viewableMs = clock.nsecsElapsed() / 1e6;
            if (viewableMs > 0 && sawSplash && !seen.splashMapped) {
                usableMs = clock.nsecsElapsed() / 1e6;
                break;
            }
            // Keeps the polling from taking a whole processor, at the price of about 0.2 ms of
            // precision.
            QThread::usleep(200);
        }
        // The library expects seconds: 850 ms is passed as 0.85.
        state.SetIterationTime(viewableMs / 1000.0);
        program.kill();
        // Waits for the old process to end, so the next round does not start beside it.
        program.waitForFinished();
        if (viewableMs == 0) {
            state.SkipWithError("the main window never became viewable");
            break;
        }
        viewable.push_back(viewableMs);
        gone.push_back(usableMs);
    }
    state.counters["median_viewable_ms"] = median(viewable);
    state.counters["max_viewable_ms"] =
        viewable.empty() ? 0 : *std::max_element(viewable.begin(), viewable.end());
    state.counters["median_splash_gone_ms"] = median(gone);
    xcb_disconnect(x);
}
BENCHMARK(BM_StartUntilMainWindowViewable)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    // No GUI application is needed, since the windows belong to the started program.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
