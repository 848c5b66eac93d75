/*
 * Wraps one-shot fetches in loops bounded by a count of tries, with no pause between them. Every
 * loop ends on success, on a final failure, on termination or once the served work stops. The two
 * inner loops also end when Working is false, so outside a run each DownloadPage or LoadWithSynaps
 * call makes a single try.
 */
#include "site/Retry.h"

#include <optional>

#include "site/Markup.h"
#include "site/Text.h"

namespace site {

namespace {

// After a try: whether the loop ends here.
bool LoopEnds(const TFetchResult& Result, int Tries, int MaxTries, const TRunContext& Run) {
  // This is checked only after a try, so the first try always happens.
  return Run.Terminating.load() || Result || Result.IsFinal() || Tries >= MaxTries || !Run.Working.load() ||
         Run.Stopped();
}

}  // namespace

TFetchResult DownloadPage(const QString& URL, QStringList& SL, const TRunContext& Run) {
  for (int tries = 1;; ++tries) {
    TFetchResult result = FetchText(URL, SL, Run.Stop(), Run.Fetch);
    if (LoopEnds(result, tries, kDownloadPageTries, Run)) return result;
  }
}

bool LoadWithSynaps(const QString& LoadURL, TPictureDest& Dest, const TRunContext& Run, TFetchResult* Fetch) {
  QByteArray buffer;
  TFetchResult result;
  for (int tries = 1;; ++tries) {
    result = FetchBytes(LoadURL, buffer, Run.Stop(), Run.Fetch);
    if (LoopEnds(result, tries, kLoadWithSynapsTries, Run)) break;
  }
  // Fetch receives the last outcome even when every try failed.
  if (Fetch) *Fetch = result;
  if (!result) return false;
  // An empty body counts as success and clears Dest.
  if (buffer.isEmpty()) {
    Dest.Clear();
    return true;
  }
  return Dest.LoadFromBuffer(buffer);
}

TFetchResult DownloadIndexPage(const QString& URL, QStringList& SL, const TRunContext& Run) {
  for (int calls = 1;; ++calls) {
    TFetchResult result = DownloadPage(URL, SL, Run);
    // Working is not checked here, so outside a run this still makes up to 50 calls of one try
    // each. A successful fetch that yields no lines is asked for again.
    if (!SL.isEmpty() || calls >= kIndexPageCalls || Run.Terminating.load() || Run.Stopped() || result.IsFinal())
      return result;
  }
}

TFetchResult GetNames(const QString& URL, QStringList& SL, const TRunContext& Run) {
  QStringList lines;
  const TFetchResult result = DownloadIndexPage(WithTrailingSlash(URL), lines, Run);
  // The index is the whole of its pass: the connection it came on is not kept.
  if (Run.Fetch.Connections) Run.Fetch.Connections->Close();
  for (const QString& line : lines)
    if (const std::optional<QString> name = IndexLineName(line)) SL.append(*name);
  return result;
}

}  // namespace site
