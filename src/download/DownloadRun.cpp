#include "download/DownloadRun.h"

namespace download {

std::mutex& TDownloadRun::WriteGate() {
  static std::mutex gate;
  return gate;
}

void TDownloadRun::Stop() {
  {
    std::lock_guard gate(WriteGate());
    Working = false;
  }
  // The run has ended: its kept connections end with it, not when the window
  // lets go of the run.
  if (Fetch.Connections) Fetch.Connections->Close();
}

}  // namespace download
