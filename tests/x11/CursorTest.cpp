// Hiding the cursor for a drag and bringing it back where it was, on a
// surface of this process in a host window of the private X server.
#include <gtest/gtest.h>

// After gtest: the X headers define names such as None and Bool.
#include "support/XServer.h"

#include "editor/IGraphicsLinux.h"

namespace {

void PointerAt(Display* d, int& x, int& y) {
  Window root = 0, child = 0;
  int wx = 0, wy = 0;
  unsigned state = 0;
  XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &state);
}

TEST(Cursor, HiddenForADragAndBackWhereItWas) {
  ASSERT_TRUE(xtest::Server::Get().Running()) << xtest::Server::Get().Problem();
  xtest::HostWindow host(100, 100, 400, 300);
  IGraphicsLinux surface(nullptr, 400, 300);
  ASSERT_TRUE(surface.OpenWindow(host.Parent()));
  EXPECT_NE(surface.GetWindow(), nullptr);
  host.MoveTo(50, 60);
  int x = 0, y = 0;
  PointerAt(host.Get(), x, y);
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 160);
  surface.HideCursor();
  surface.HideCursor(); // a second hide keeps the first position
  XTestFakeMotionEvent(host.Get(), -1, 300, 330, CurrentTime);
  XSync(host.Get(), False);
  surface.RestoreCursor();
  PointerAt(host.Get(), x, y);
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 160);
  surface.CloseWindow();
  EXPECT_EQ(surface.GetWindow(), nullptr);
  EXPECT_FALSE(surface.TimerRunning());
}

} // namespace
