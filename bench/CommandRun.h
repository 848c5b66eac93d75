#pragma once
// What the benchmarks need to time a run of ostrana-get against the fixture
// site: a folder whose Settings.ini points at the site, and the moment the
// site is first asked for a picture, which ends the search phase.

#include <QDir>
#include <QFile>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "download/DiskLayout.h"
#include "fixture/FixtureSite.h"
#include "site/SiteUrls.h"

namespace bench {

// Makes `dir` with a Settings.ini whose [Site] is `urls`; false when it cannot.
inline bool MakeSiteFolder(const QString& dir, const site::TSiteUrls& urls) {
  if (!QDir().mkpath(dir)) return false;
  QFile settings(download::SettingsFilePath(dir));
  return settings.open(QIODevice::WriteOnly) &&
         settings.write("[Site]\nMainSiteUrl=" + urls.MainSiteUrl.toUtf8() + "\nWallpaperHostUrl=" +
                        urls.WallpaperHostUrl.toUtf8() + "\nImageHostUrl=" + urls.ImageHostUrl.toUtf8() + "\n") >= 0;
}

// Watches the site's request log on a thread of its own from its making until
// Stop, for the first request to the image host; `each` sees every request
// before it.
class TFirstImageWatch {
 public:
  explicit TFirstImageWatch(const fixture::TLoopbackServer& server,
                            std::function<void(const fixture::TRequestRecord&)> each = {})
      : Thread_([this, &server, each = std::move(each)] {
          std::size_t seen = 0;
          while (!Over_) {
            if (!server.WaitForRequests(int(seen) + 1, std::chrono::milliseconds(20))) continue;
            const std::vector<fixture::TRequestRecord> log = server.Requests();
            for (std::size_t i = seen; i < log.size(); ++i) {
              if (each) each(log[i]);
              if (log[i].Host == fixture::TFixtureSite::kImageHost) {
                At_ = Clock::now();
                return;
              }
            }
            seen = log.size();
          }
        }) {}
  ~TFirstImageWatch() { Stop(); }
  TFirstImageWatch(const TFirstImageWatch&) = delete;
  TFirstImageWatch& operator=(const TFirstImageWatch&) = delete;

  void Stop() {
    Over_ = true;
    if (Thread_.joinable()) Thread_.join();
  }
  // After Stop: when the first picture was asked for; none when it never was.
  Clock::time_point At() const { return At_; }

 private:
  std::atomic<bool> Over_{false};
  Clock::time_point At_{};
  std::thread Thread_;  // last: it starts once the rest is made
};

}  // namespace bench
