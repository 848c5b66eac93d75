#include "download/ThumbnailPass.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <mutex>

#include "download/Catalogue.h"
#include "download/DiskLayout.h"
#include "download/FileStore.h"
#include "download/Jpeg.h"
#include "site/AtOnce.h"
#include "site/Discovery.h"
#include "site/UrlScheme.h"

namespace download {

namespace {

QString Num(qsizetype v) { return QString::number(v); }

// One for all passes: a stopped pass may still be finishing beside a newer one.
std::mutex& ThumbnailGate() {
  static std::mutex gate;
  return gate;
}

// Why the last call brought no thumbnail.
QString LoadProblem(const site::TFetchResult& fetch, const TThumbPicture& picture) {
  if (!fetch) return fetch.Describe();
  if (picture.Width() > 0) return "only " + Num(picture.Width()) + " pixels wide";
  return QStringLiteral("no JPEG picture");
}

}  // namespace

TThumbnailPass::TThumbnailPass(TThumbnailSettings settings, TThumbnailView& view, const std::atomic<bool>& alive,
                               const std::atomic<bool>& terminating)
    : Settings_(std::move(settings)),
      View_(view),
      Alive_(alive),
      Terminating_(terminating),
      // The pass's gates are its own, shared by its fetches.
      Run_{Working_, Terminating_, site::OptionsForRun(Settings_.Fetch, Settings_.Urls), &Alive_,
           [this](const site::TGateWait& wait) {
             View_.ShowProgress(wait.Text());
             if (wait.Announce) View_.AddLog(wait.Text());
           }} {}

bool TThumbnailPass::GoOn() const { return Alive_.load() && !Terminating_.load() && !Ended_.load(); }

void TThumbnailPass::Run() {
  // The pass is over, however it ended: its connections are not kept while
  // the window keeps it.
  const auto closeConnections = [this] {
    if (Run_.Fetch.Connections) Run_.Fetch.Connections->Close();
  };
  try {
    // A name's failure ends the pass for the names under way beside it too.
    site::RunAtOnce(std::clamp(Settings_.Fetch.Threads, 1, kMaxThreads), [this] {
      try {
        VisitAll();
      } catch (...) {
        Ended_ = true;
        throw;
      }
    });
  } catch (...) {
    closeConnections();
    throw;
  }
  closeConnections();
}

void TThumbnailPass::VisitAll() {
  while (GoOn()) {
    const int i = Next_++;
    const int count = View_.ItemCount();  // the list may have grown meanwhile
    if (i >= count) return;
    const std::optional<QString> caption = View_.Caption(i);
    if (!caption) return;
    {
      // Names begun together hand their counts over in any order; the count
      // shown only goes up.
      const std::lock_guard lock(ProgressMutex_);
      if (i + 1 > ProgressShown_) {
        ProgressShown_ = i + 1;
        View_.ShowProgress("Image: " + Num(i + 1) + " of " + Num(count));
      }
    }
    if (Visit(i, *caption) == TNext::End) Ended_ = true;
  }
}

TThumbnailPass::TNext TThumbnailPass::Visit(int i, const QString& caption) {
  const std::optional<QString> thumb = ThumbnailPath(Settings_.Dir, caption);
  if (!thumb) {
    // Known before anything is fetched, and no later pass could store it either.
    View_.SetState(i, caption, TThumbState::Failed);
    View_.AddLog("ERR: Can not save - " + caption + " (no file name can hold the name)");
    return TNext::GoOn;
  }
  if (QFileInfo::exists(*thumb)) {
    if (View_.ShowThumbnail(caption, *thumb)) {
      View_.SetState(i, caption, TThumbState::Stored);
    } else {
      // Kept as it is (thumbnails are never replaced), but it must not stop
      // every later pass at this name.
      View_.SetState(i, caption, TThumbState::Failed);
      View_.AddLog("ERR: Can not read - " + *thumb);
    }
    return TNext::GoOn;
  }
  // The folder is the user's to make: without it nothing fetched could be kept,
  // for this name or any after it.
  const QString folder = AllGirlsFolder(Settings_.Dir);
  if (!QFileInfo(folder).isDir()) {
    const int error = QFileInfo::exists(folder) ? ENOTDIR : ENOENT;
    // Every name under way finds the folder missing; the pass says it once.
    if (!FolderMissingSaid_.exchange(true))
      View_.AddLog("ERR: Can not save thumbnails - " + TWriteResult{error, folder}.Describe());
    return TNext::End;
  }

  const QString pageUrl = site::ThumbPageUrl(Settings_.Urls.MainSiteUrl, caption);
  View_.SetState(i, caption, TThumbState::Busy);
  View_.AddLog(pageUrl);
  const std::optional<QString> link = FirstLink(pageUrl);
  if (!link) return TNext::GoOn;  // keeps the busy icon
  return Fetch(i, caption, *thumb, *link);
}

std::optional<QString> TThumbnailPass::FirstLink(const QString& pageUrl) {
  QStringList links;
  site::TFetchResult page;
  for (int call = 1; call <= kLinkCalls; ++call) {
    page = site::GetLinks(pageUrl, links, Run_, Settings_.Urls.WallpaperHostUrl);
    if (!links.isEmpty() || !GoOn() || page.IsFinal()) break;
  }
  if (!links.isEmpty()) return links.first();
  // A page that came without a link says nothing; one that never came says
  // why, unless the pass was stopped.
  if (!page && GoOn()) View_.AddLog(site::PageFailureLine(pageUrl, page));
  return std::nullopt;
}

TThumbnailPass::TNext TThumbnailPass::Fetch(int i, const QString& caption, const QString& thumb,
                                            const QString& link) {
  const QString id = site::GetWallpaperID(site::PageSlug(caption), link);
  const QString size = site::GetWallpaperRes(id, link);
  const QString imageUrl = site::ThumbImageUrl(Settings_.Urls.ImageHostUrl, caption, size, id);
  TThumbPicture picture;
  site::TFetchResult fetch;
  bool ok = false;
  for (int call = 1; call <= kImageCalls; ++call) {
    site::LoadWithSynaps(imageUrl, picture, Run_, &fetch);
    ok = picture.Width() >= kMinWallpaperWidth;
    if (ok || !GoOn() || fetch.IsFinal()) break;
  }

  std::optional<TWriteResult> saved;
  if (ok) {
    // A stopped pass keeps nothing and a thumbnail is never replaced, so a
    // stopped pass still finishing never writes the file a newer one writes.
    std::lock_guard gate(ThumbnailGate());
    if (!GoOn()) {
      fetch = site::TFetchResult{};
      fetch.Failure = site::TFetchFailure::Stopped;
      fetch.Reason = QStringLiteral("stopped");
    } else {
      saved = QFileInfo::exists(thumb) ? TWriteResult{} : WriteFileAtomically(thumb, picture.Data());
    }
  }
  if (!saved) {
    View_.SetState(i, caption, TThumbState::Failed);
    View_.AddLog("ERR: Can not load - " + caption + " (" + LoadProblem(fetch, picture) + ")");
    return TNext::GoOn;
  }
  if (!*saved) {
    View_.SetState(i, caption, TThumbState::Failed);
    View_.AddLog("ERR: Can not save - " + saved->Describe());
    // A full disk or a folder that takes no file fails every later name alike.
    return saved->StopsEveryWrite() ? TNext::End : TNext::GoOn;
  }
  View_.ShowThumbnail(caption, thumb);
  View_.SetState(i, caption, TThumbState::Stored);
  return TNext::GoOn;
}

}  // namespace download
