/*
 * Runs one function on the calling thread and on helper threads, waits for all of them, then
 * rethrows a failure from any of them.
 */
#include "site/AtOnce.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace site {

void RunAtOnce(int threads, const std::function<void()>& visit) {
  std::vector<std::thread> helpers;
  // Slot 0 is the caller's; sized at least 1 so a thread count of 0 or less still runs visit once
  // here.
  std::vector<std::exception_ptr> failures(size_t(std::max(threads, 1)));
  for (int t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back([&visit, &failure = failures[size_t(t)]] {
        try {
          visit();
        } catch (...) {
          failure = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      break;  // fewer at once; the work still all gets its turn
    }
  }
  try {
    visit();
  } catch (...) {
    failures[0] = std::current_exception();
  }
  for (std::thread& helper : helpers) helper.join();
  // Only the lowest-numbered thread's exception comes back; the others are dropped.
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

}  // namespace site
