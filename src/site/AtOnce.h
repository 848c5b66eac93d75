#pragma once
// Work shared out over several threads at once: the listing pages of a
// search, the names of a thumbnail pass.

#include <functional>

namespace site {

// Runs `visit` on this thread and on threads - 1 more, and returns once all
// have returned. Fewer threads run when the system makes no more; an
// exception of any of them comes back here.
void RunAtOnce(int threads, const std::function<void()>& visit);

}  // namespace site
