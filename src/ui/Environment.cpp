/*
 * Builds the compiled-in environment and checks that a window's environment carries a platform
 * layer.
 */
#include "ui/Environment.h"

#include <stdexcept>
#include <string>

namespace ui {

TEnvironment CompiledEnvironment(const QString& dir, TPlatform& platform) {
  // Fields not set here, the fetch and download timings and the intervals, keep their default
  // values.
  TEnvironment environment;
  environment.Dir = dir;
  environment.Site = site::TSiteUrls();
  environment.MakerWebAddress = "www.tamro.example";
  environment.DonationPageUrl = "http://www.tamro.example/donate";
  environment.Platform = &platform;
  return environment;
}

TPlatform& RequirePlatform(const TEnvironment& environment, const char* window) {
  if (!environment.Platform) throw std::invalid_argument(std::string(window) + " needs a platform layer");
  return *environment.Platform;
}

}  // namespace ui
