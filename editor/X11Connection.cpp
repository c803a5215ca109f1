/*
 * Keeps a process-wide registry of open editor connections under one mutex, and installs a single
 * Xlib error handler while any connection exists. OnError matches an error's display against the
 * registry, records the first error code on that connection and flags errors about watched
 * windows; Sync and TakeError then read and clear that code. Errors for other displays go to the
 * handler that was installed before, and the destructor restores that handler when the last
 * connection closes.
 */
#include "editor/X11Connection.h"

#include <algorithm>
#include <mutex>

namespace {

// Every open editor connection, the handler that was there before ours and
// how many connections use ours.
struct Registry {
  std::mutex lock;
  std::vector<X11Connection*> connections;
  XErrorHandler previous = nullptr;
  bool installed = false;
};

Registry& Connections() {
  static Registry registry;
  return registry;
}

} // namespace

std::unique_ptr<X11Connection> X11Connection::Open() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return nullptr;
  return std::unique_ptr<X11Connection>(new X11Connection(d));
}

X11Connection::X11Connection(Display* d) : display(d) {
  // An I/O failure on this display calls OnBrokenConnection with this connection instead of
  // exiting.
  XSetIOErrorExitHandler(display, &X11Connection::OnBrokenConnection, this);
  Registry& r = Connections();
  std::lock_guard<std::mutex> guard(r.lock);
  r.connections.push_back(this);
  if (!r.installed) {
    r.previous = XSetErrorHandler(&X11Connection::OnError);
    r.installed = true;
  }
}

X11Connection::~X11Connection() {
  {
    Registry& r = Connections();
    std::lock_guard<std::mutex> guard(r.lock);
    r.connections.erase(std::remove(r.connections.begin(), r.connections.end(), this),
                        r.connections.end());
    if (r.connections.empty() && r.installed) {
      XErrorHandler current = XSetErrorHandler(r.previous);
      // Someone installed a handler after ours: theirs stays.
      if (current != &X11Connection::OnError) XSetErrorHandler(current);
      r.previous = nullptr;
      r.installed = false;
    }
  }
  // No requests are sent on a broken connection; on a live one XSync sends pending requests and
  // collects their errors before closing.
  if (!Broken()) XSync(display, False);
  XCloseDisplay(display);
}

int X11Connection::OnError(Display* d, XErrorEvent* event) {
  XErrorHandler chain = nullptr;
  {
    Registry& r = Connections();
    std::lock_guard<std::mutex> guard(r.lock);
    for (X11Connection* c : r.connections) {
      if (c->display != d) continue;
      // Only the first code since the last TakeError is kept; later codes are dropped.
      if (!c->firstError) c->firstError = event->error_code;
      if ((event->error_code == BadWindow || event->error_code == BadDrawable) &&
          std::find(c->watched.begin(), c->watched.end(), Window(event->resourceid)) !=
              c->watched.end())
        c->gone.store(true, std::memory_order_release);
      // Handled here; the error is not passed on to the previous handler.
      return 0;
    }
    chain = r.previous;
  }
  // Not an editor connection: the host's handler decides.
  return chain ? chain(d, event) : 0;
}

void X11Connection::OnBrokenConnection(Display*, void* self) {
  // Returning keeps the host alive; Xlib then ignores this connection.
  static_cast<X11Connection*>(self)->broken.store(true, std::memory_order_release);
}

void X11Connection::Watch(Window window) {
  Registry& r = Connections();
  std::lock_guard<std::mutex> guard(r.lock);
  // The lock is needed because OnError reads watched.
  watched.push_back(window);
}

void X11Connection::Unwatch(Window window) {
  Registry& r = Connections();
  std::lock_guard<std::mutex> guard(r.lock);
  watched.erase(std::remove(watched.begin(), watched.end(), window), watched.end());
}

int X11Connection::TakeError() {
  Registry& r = Connections();
  std::lock_guard<std::mutex> guard(r.lock);
  const int code = firstError;
  firstError = 0;
  return code;
}

int X11Connection::Sync() {
  if (!Broken()) XSync(display, False);
  return TakeError();
}

// The first Sync clears errors from earlier requests, so the second reports only the attribute
// query's: a BadWindow gives a nonzero code and false.
bool X11Connection::Exists(Window window) {
  if (!window) return false;
  Sync();
  XWindowAttributes attributes;
  const Status ok = XGetWindowAttributes(display, window, &attributes);
  return Sync() == 0 && ok != 0;
}

Window X11Connection::TopLevelOf(Window window) {
  Window current = window;
  // Walks up at most 64 parents; reaching that cap or a failed query gives 0.
  for (int depth = 0; current && depth < 64; ++depth) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, current, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (!parent || parent == root) return current;
    current = parent;
  }
  return 0;
}
