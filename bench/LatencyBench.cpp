// Figures for a whole download run against a site far away: the fixture site
// plays a set round-trip time, and one name of 1000 wallpapers of about 200 KiB
// on 34 listing pages is fetched by 50 workers, through the main window
// (offscreen, its event loop wired to the engine as the program's entry wires
// it) and through ostrana-get as a process of its own, over http and https.
// Each run goes into a fresh folder.
//
// How the round trip is played: the fixture server waits one round trip after
// it accepts a connection before it reads from it (the TCP handshake), one
// more before a TLS handshake, and one after each request before it answers.
// A fetch on a new connection so costs what it costs on a real network (two
// round trips over http, three over https with TLS 1.3) and one on a kept
// connection costs one, while the bytes themselves move at loopback speed: it
// models the latency of a far site, not a thin line (the body's transfer time
// is measured on loopback and added to the ideal). The kernel here has no
// netem, and a network namespace with an NFQUEUE delay would need root and a
// queue reader delaying every packet; the server's own delay needs neither and
// lands exactly where a round trip lands for a request-answer protocol.
//
// The ideal a run is set against: two rounds for the listing pages (the first,
// then the others at once), plus ceil(fetches / workers) x (the pause + one
// round trip + the transfer), one round trip per fetch on a kept connection.
//
// Usage: latency_bench [--rtt 0,40,200] [--faces window,command]
//                      [--schemes http,https] [--links 1000] [--workers 50]
// LATENCY_TRACE=1 prints when ostrana-get's requests reach the site.

#include <sys/resource.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMetaObject>
#include <QSpinBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "ChildLauncher.h"
#include "CommandRun.h"
#include "download/DiskLayout.h"
#include "fixture/FixtureSite.h"
#include "fixture/Jpeg.h"
#include "fixture/TestCertificates.h"
#include "site/Fetch.h"
#include "task/MainThread.h"
#include "ui/EngineWakeUp.h"
#include "ui/Environment.h"
#include "ui/RecordingPlatform.h"
#include "ui/TForm1.h"
#include "ui/TLabel.h"
#include "ui/TListView.h"

namespace {

using bench::Clock;
using bench::Seconds;

constexpr int kLinksPerPage = 30;
constexpr int kDistinctImages = 5;
constexpr std::chrono::seconds kRunBound{600};
constexpr const char* kName = "Bench Name";

// Targets of the issue.
constexpr double kRatioTarget = 1.10;
constexpr double kSearchTargetS = 1.0;  // 34 pages at 200 ms
constexpr double kRssTargetMb = 150;    // at 5000 links

struct TOptions {
  std::vector<int> RttMs{0, 40, 200};
  QStringList Faces{"window", "command"};
  QStringList Schemes{"http", "https"};
  int Links = 1000;
  int Workers = 50;
};

std::vector<int> IntList(const char* text) {
  std::vector<int> out;
  for (const QString& part : QString::fromLatin1(text).split(',', Qt::SkipEmptyParts)) out.push_back(part.toInt());
  return out;
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return s(usage.ru_utime) + s(usage.ru_stime);
}

// Sets this process's peak resident memory back to its present size.
void ResetPeakRss() {
  QFile clear("/proc/self/clear_refs");
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

struct TFigures {
  QString Problems;
  double TotalS = 0, SearchS = -1, DownloadS = 0;
  double CpuS = 0;       // the face's own (for the window: this process, the fixture server included)
  double PeakRssMb = 0;  // the face's own peak
  int ImageRequests = 0;
  int Connections = 0;   // accepted by the site
};

class TLatencyBench {
 public:
  TLatencyBench(const TOptions& options, const QString& caFile) : Options_(options), CaFile_(caFile) {
    QList<QByteArray> images;
    for (int s = 0; s < kDistinctImages; ++s) images << fixture::MakeNoisyJpeg(1024, 768, s + 1);
    ImageBytes_ = images.first().size();
    const int pages = (Options_.Links + kLinksPerPage - 1) / kLinksPerPage;
    Pages_ = pages;
    Name_ = fixture::MakeSiteName(kName, pages, kLinksPerPage, {}, 100001, {"1024x768"});
    Name_.Pages.last().resize(Options_.Links - (pages - 1) * kLinksPerPage);
    int k = 0;
    for (auto& page : Name_.Pages)
      for (fixture::TWallpaper& w : page) w.Image = images[k++ % kDistinctImages];
    // A site of today keeps a connection it is asked to keep.
    for (int host : {fixture::TFixtureSite::kMainHost, fixture::TFixtureSite::kImageHost})
      Site_.Server().SetConnectionUse(host, fixture::TConnectionUse::Keep);
  }

  int Pages() const { return Pages_; }
  qsizetype ImageBytes() const { return ImageBytes_; }

  void Configure(const QString& scheme, int rttMs) {
    const auto tls = scheme == "https" ? fixture::TTlsIdentity::Trusted : fixture::TTlsIdentity::None;
    for (int host : {fixture::TFixtureSite::kMainHost, fixture::TFixtureSite::kImageHost})
      Site_.Server().SetTls(host, tls);
    Site_.Server().SetRoundTrip(std::chrono::milliseconds(0));
    Site_.AddName(Name_);  // the pages name the main site's address, which the scheme changes
    // Once per scheme, on loopback with no round trip.
    if (!Transfers_.contains(scheme)) Transfers_[scheme] = MeasureTransfer();
    TransferS_ = Transfers_[scheme];
    Site_.Server().SetRoundTrip(std::chrono::milliseconds(rttMs));
  }

  double TransferS() const { return TransferS_; }

  TFigures RunWindow() {
    TFigures figures;
    QTemporaryDir work;
    ui::TRecordingPlatform platform;
    ui::TEnvironment environment = ui::CompiledEnvironment(work.path(), platform);
    environment.Site = Site_.Urls();
    environment.Fetch.CaFile = CaFile_;
    auto form = std::make_unique<ui::TForm1>(environment);
    form->SpinEdit1->setValue(Options_.Workers);
    form->show();
    Clock::time_point rowsAt{};
    QObject::connect(form->ListView3->model(), &QAbstractItemModel::rowsInserted, [&] {
      if (rowsAt == Clock::time_point{}) rowsAt = Clock::now();
    });
    ui::WireEngineToEventLoop();
    Site_.Server().ClearLog();
    ResetPeakRss();
    const double cpu0 = ProcessCpuSeconds();
    const Clock::time_point start = Clock::now();
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(5);
    Clock::time_point end;
    bool ended = false;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const bool over = !form->Working && task::LiveThreadCount() == 0;
      if (over || Clock::now() - start > kRunBound) {
        end = Clock::now();
        ended = over;
        loop.quit();
      }
    });
    form->NameEdit->setEditText(kName);
    form->Button1Click();
    tick.start();
    loop.exec();
    tick.stop();
    figures.CpuS = ProcessCpuSeconds() - cpu0;
    figures.PeakRssMb = bench::ProcStatusMb("VmHWM:");
    figures.TotalS = Seconds(end - start);
    if (rowsAt != Clock::time_point{}) {
      figures.SearchS = Seconds(rowsAt - start);
      figures.DownloadS = Seconds(end - rowsAt);
    }
    if (!ended) figures.Problems += "the run did not end; ";
    if (form->Found->text() != "Found: " + QString::number(Options_.Links))
      figures.Problems += "Found shows " + form->Found->text() + "; ";
    Count(figures);
    figures.Problems += FileProblems(work.path());
    form.reset();
    task::SetWakeUpHook({});
    QCoreApplication::removePostedEvents(qApp);
    return figures;
  }

  TFigures RunCommand(bench::TChildLauncher& launcher) {
    TFigures figures;
    const QTemporaryDir scratch;
    const QString dir = scratch.path() + "/work";
    if (!bench::MakeSiteFolder(dir, Site_.Urls())) {
      figures.Problems = "Settings.ini could not be written; ";
      return figures;
    }
    Site_.Server().ClearLog();
    const Clock::time_point started = Clock::now();
    const bool trace = qEnvironmentVariableIsSet("LATENCY_TRACE");
    bench::TFirstImageWatch watch(Site_.Server(), [&](const fixture::TRequestRecord& r) {
      if (trace) std::printf("  %.3f s: host %d %s\n", Seconds(Clock::now() - started), r.Host, r.Target.constData());
    });
    const std::vector<std::string> argv{OSTRANA_GET_PATH, "--dir", dir.toStdString(), "--threads",
                                        std::to_string(Options_.Workers), "--sizes", "1024x768", "--quiet", kName};
    bench::TChildRun child;
    try {
      child = launcher.Run(argv, (scratch.path() + "/output.txt").toStdString(), kRunBound);
    } catch (const std::exception& e) {
      figures.Problems = QString("ostrana-get: ") + e.what() + "; ";
    }
    watch.Stop();
    const Clock::time_point firstImage = watch.At();
    if (!figures.Problems.isEmpty()) return figures;
    figures.TotalS = Seconds(child.End - child.Start);
    if (firstImage != Clock::time_point{}) {
      figures.SearchS = Seconds(firstImage - child.Start);
      figures.DownloadS = Seconds(child.End - firstImage);
    }
    figures.CpuS = child.CpuS;
    figures.PeakRssMb = child.PeakRssMb;
    if (!child.Ended) figures.Problems += "ostrana-get was killed; ";
    else if (child.ExitStatus != 0) figures.Problems += "exit status " + QString::number(child.ExitStatus) + "; ";
    Count(figures);
    figures.Problems += FileProblems(dir);
    return figures;
  }

 private:
  // One picture over a kept connection on loopback, the best of ten: the
  // transfer's share of a fetch.
  double MeasureTransfer() {
    site::TFetchOptions options;
    options.CaFile = CaFile_;
    options = site::OptionsForRun(options, Site_.Urls());
    const std::atomic<bool> terminating{false};
    const fixture::TWallpaper& w = Name_.Pages.first().first();
    const QString url = Site_.ImageHostUrl() + QString::fromUtf8(fixture::TFixtureSite::ImageTarget(Name_.Slug, w.Size, w.Id)).mid(1);
    QByteArray buffer;
    site::FetchBytes(url, buffer, terminating, options);  // the connection
    double best = 1e9;
    for (int i = 0; i < 10; ++i) {
      const Clock::time_point t0 = Clock::now();
      site::FetchBytes(url, buffer, terminating, options);
      best = std::min(best, Seconds(Clock::now() - t0));
    }
    return best;
  }

  void Count(TFigures& figures) const {
    for (const fixture::TRequestRecord& r : Site_.Server().Requests())
      figures.ImageRequests += r.Host == fixture::TFixtureSite::kImageHost;
    figures.Connections = Site_.Server().ConnectionCount();
    if (figures.ImageRequests != Options_.Links)
      figures.Problems += QString::number(figures.ImageRequests) + " image requests; ";
  }

  QString FileProblems(const QString& dir) const {
    const QDir folder(dir + "/Wallpapers/" + kName + "/1024x768");
    int bad = 0;
    for (const auto& page : Name_.Pages)
      for (const fixture::TWallpaper& w : page) {
        const QFileInfo file(folder.filePath(QString(kName) + " (" + w.Id + ").jpg"));
        bad += !file.exists() || file.size() != w.Image.size();
      }
    return bad ? QString::number(bad) + " wallpaper files missing or of the wrong size; " : QString();
  }

  const TOptions Options_;
  const QString CaFile_;
  fixture::TFixtureSite Site_;
  fixture::TSiteName Name_;
  int Pages_ = 0;
  qsizetype ImageBytes_ = 0;
  double TransferS_ = 0;
  QMap<QString, double> Transfers_;
};

QString Ratio(double value, double ideal) {
  if (ideal <= 0.0005) return QStringLiteral("  n/a");
  return QString::asprintf("%5.2f", value / ideal);
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const char* key = argv[i];
    const char* value = argv[i + 1];
    if (!std::strcmp(key, "--rtt")) options.RttMs = IntList(value);
    else if (!std::strcmp(key, "--faces")) options.Faces = QString::fromLatin1(value).split(',', Qt::SkipEmptyParts);
    else if (!std::strcmp(key, "--schemes")) options.Schemes = QString::fromLatin1(value).split(',', Qt::SkipEmptyParts);
    else if (!std::strcmp(key, "--links")) options.Links = std::max(1, std::atoi(value));
    else if (!std::strcmp(key, "--workers")) options.Workers = std::clamp(std::atoi(value), 1, 50);
    else {
      std::fprintf(stderr,
                   "usage: latency_bench [--rtt 0,40,200] [--faces window,command] [--schemes http,https] "
                   "[--links 1000] [--workers 50]\n");
      return 2;
    }
  }
  // The test CA for both faces: ostrana-get reads SSL_CERT_FILE, and it must
  // be in the environment before the launcher is forked.
  const std::string caFile = "/tmp/ostrana-latency-bench-ca-" + std::to_string(getpid()) + ".pem";
  {
    QFile ca(QString::fromStdString(caFile));
    if (!ca.open(QIODevice::WriteOnly) || ca.write(fixture::TestCaPem()) < 0) {
      std::fprintf(stderr, "latency_bench: cannot write %s\n", caFile.c_str());
      return 1;
    }
  }
  setenv("SSL_CERT_FILE", caFile.c_str(), 1);
  std::unique_ptr<bench::TChildLauncher> launcher;
  try {
    launcher = std::make_unique<bench::TChildLauncher>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "latency_bench: %s\n", e.what());
    return 1;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  int failures = 0;
  {
    TLatencyBench bench(options, QString::fromStdString(caFile));
    std::printf("Latency run: %d wallpapers of %lld KiB on %d listing pages, %d workers, 200 ms pause\n",
                options.Links, static_cast<long long>(bench.ImageBytes() / 1024), bench.Pages(), options.Workers);
    std::printf("Ideal: 2 rounds for the pages + ceil(%d/%d) x (0.2 s + rtt + transfer); ratio = measured / ideal "
                "(target whole run <= %.2f)\n",
                options.Links, options.Workers, kRatioTarget);
    std::printf("%-7s %-5s %5s | %8s %6s %5s | %8s %6s %5s | %8s %6s %5s | %7s %7s %6s %6s\n", "face", "sch", "rtt",
                "whole s", "ideal", "ratio", "search", "ideal", "ratio", "downl.", "ideal", "ratio", "CPU s",
                "RSS MiB", "conns", "xfer ms");
    for (const QString& scheme : options.Schemes) {
      for (int rtt : options.RttMs) {
        bench.Configure(scheme, rtt);
        const double round = rtt / 1000.0;
        const double pause = 0.2;
        const double searchIdeal = 2 * round;
        const double downloadIdeal =
            std::ceil(double(options.Links) / options.Workers) * (pause + round + bench.TransferS());
        for (const QString& face : options.Faces) {
          const TFigures f = face == "window" ? bench.RunWindow() : bench.RunCommand(*launcher);
          const double wholeIdeal = searchIdeal + downloadIdeal;
          std::printf("%-7s %-5s %5d | %8.2f %6.2f %5s | %8.2f %6.2f %5s | %8.2f %6.2f %5s | %7.2f %7.1f %6d %6.2f\n",
                      qPrintable(face), qPrintable(scheme), rtt, f.TotalS, wholeIdeal,
                      qPrintable(Ratio(f.TotalS, wholeIdeal)), f.SearchS, searchIdeal,
                      qPrintable(Ratio(f.SearchS, searchIdeal)), f.DownloadS, downloadIdeal,
                      qPrintable(Ratio(f.DownloadS, downloadIdeal)), f.CpuS, f.PeakRssMb, f.Connections,
                      bench.TransferS() * 1000);
          const bool wholeMet = f.TotalS / wholeIdeal <= kRatioTarget;
          const bool searchMet = rtt != 200 || f.SearchS <= kSearchTargetS;
          const bool rssMet = options.Links < 5000 || f.PeakRssMb < kRssTargetMb;
          if (!wholeMet || !searchMet || !rssMet)
            std::printf("        targets not met:%s%s%s\n", wholeMet ? "" : " whole run",
                        searchMet ? "" : " search within 1 s", rssMet ? "" : " RSS under 150 MiB");
          if (!f.Problems.isEmpty()) {
            std::printf("        problems: %s\n", qPrintable(f.Problems));
            ++failures;
          }
          std::fflush(stdout);
        }
      }
    }
  }
  QFile::remove(QString::fromStdString(caFile));
  return failures ? 1 : 0;
}
