#pragma once
// Inside the site layer only: what a connection slot holds. The multi handle's
// cache keeps the connections its easy handle made; the easy handle carries
// the run's share of TLS sessions and name look-ups.

#include <curl/curl.h>

namespace site {

struct TConnectionSlot {
  CURL* Easy = nullptr;
  CURLM* Multi = nullptr;
  ~TConnectionSlot();
};

// libcurl's global set-up, once per process, before any handle is made.
void InitCurlOnce();

}  // namespace site
