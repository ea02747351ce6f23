// Start-up to the first drawing on a program's top-level window, seen from outside the program
// by a small X client, so that any two programs are timed alike: it watches the root window of
// $DISPLAY for new top-level windows, asks the DAMAGE extension to report drawing on each from
// its creation on, starts the program (in a process group of its own), and prints the
// milliseconds from the start to the first damage on a mapped, not override-redirect top-level
// window. The program and all it started are then killed.
//
// Usage: first_paint [--verbose] PROGRAM [ARGUMENTS...]
// The display should have no other clients and no window manager (top-level windows are then
// children of the root window). --verbose also prints, on standard error, when the window was
// mapped. Exit status 1 when the program ended or 60 s passed without a painted window.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

namespace {

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

pid_t StartProgram(char** argv) {
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);  // so that the language server and other children end with it
    execvp(argv[0], argv);
    std::perror(argv[0]);
    _exit(127);
  }
  if (pid > 0) setpgid(pid, pid);
  return pid;
}

void EndProgram(pid_t pid) {
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

struct TFree {
  void operator()(void* p) const { std::free(p); }
};

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool verbose = argc > 1 && std::strcmp(argv[1], "--verbose") == 0;
  if (verbose) ++first;
  if (first >= argc) {
    std::fprintf(stderr, "usage: %s [--verbose] PROGRAM [ARGUMENTS...]\n", argv[0]);
    return 2;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "first_paint: cannot open the display\n");
    return 2;
  }
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
  if (!damage || !damage->present) {
    std::fprintf(stderr, "first_paint: the X server has no DAMAGE extension\n");
    return 2;
  }
  std::unique_ptr<xcb_damage_query_version_reply_t, TFree> version(xcb_damage_query_version_reply(
      connection, xcb_damage_query_version(connection, 1, 1), nullptr));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &rootEvents);
  // Round trip: the server watches the root window before the program can make its windows.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

  const TClock::time_point start = TClock::now();
  const pid_t pid = StartProgram(argv + first);
  if (pid < 0) {
    std::perror("fork");
    return 2;
  }
  std::set<xcb_window_t> mapped;
  const int fd = xcb_get_file_descriptor(connection);
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      const std::unique_ptr<xcb_generic_event_t, TFree> owner(event);
      const uint8_t type = event->response_type & 0x7f;
      if (type == XCB_CREATE_NOTIFY) {
        const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
        // From its creation on, so that no drawing between the map and this client's request
        // goes unseen.
        if (created->parent == root && !created->override_redirect) {
          xcb_damage_create(connection, xcb_generate_id(connection), created->window,
                            XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
          xcb_flush(connection);
        }
      } else if (type == XCB_MAP_NOTIFY) {
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (map->event == root && !map->override_redirect) {
          mapped.insert(map->window);
          if (verbose) std::fprintf(stderr, "mapped after %.1f ms\n", MsSince(start));
        }
      } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
        const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
        if (mapped.count(notify->drawable)) {
          std::printf("%.1f\n", MsSince(start));
          EndProgram(pid);
          xcb_disconnect(connection);
          return 0;
        }
        // Drawing before the map (none reaches the screen) is acknowledged so the next is told.
        xcb_damage_subtract(connection, notify->damage, XCB_NONE, XCB_NONE);
        xcb_flush(connection);
      }
    }
    if (xcb_connection_has_error(connection)) break;
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      std::fprintf(stderr, "first_paint: %s ended without a painted window\n", argv[first]);
      xcb_disconnect(connection);
      return 1;
    }
    if (MsSince(start) > 60000) break;
    pollfd wait{fd, POLLIN, 0};
    poll(&wait, 1, 20);
  }
  std::fprintf(stderr, "first_paint: no painted window of %s\n", argv[first]);
  EndProgram(pid);
  xcb_disconnect(connection);
  return 1;
}
