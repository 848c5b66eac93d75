#include "ui/BatchSaver.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace ui {

namespace {

constexpr std::chrono::seconds kCloseBound{5};

struct TRequest {
  QList<control::TBatchEntry> Entries;
  control::TBatchSave Mode = control::TBatchSave::Update;
};

// A later save replaces one not yet written. One from scratch stays from
// scratch: the list after it is that list with ticks changed or entries added
// (a removal is itself from scratch, and a reload writes first), so the file
// ends up as writing both in turn would leave it.
TRequest Merged(std::optional<TRequest> pending, TRequest next) {
  if (pending && pending->Mode == control::TBatchSave::FromScratch) next.Mode = control::TBatchSave::FromScratch;
  return next;
}

}  // namespace

// Shared with the thread, which may outlive the saver when a write hangs past
// the bound at closing.
struct TBatchSaver::TState {
  explicit TState(QString path) : File(std::move(path)) {}

  mutable std::mutex Mutex;
  std::condition_variable Changed;
  control::TBatchFile File;  // used by whoever sets Writing, or holds Mutex while it is false
  std::optional<TRequest> Next;
  bool Writing = false;
  bool Closing = false;
  QStringList Failures;
  std::function<void()> Failed;  // dropped at closing: whom it tells may be gone
  std::thread Thread;

  // With the lock held: waits for the write under way; the caller then owns File.
  void WaitForWriter(std::unique_lock<std::mutex>& lock) {
    Changed.wait(lock, [this] { return !Writing; });
  }
  // With the lock held: a save handed over has ended; its failure waits to be taken.
  void Ended(const download::TWriteResult& saved) {
    if (saved) return;
    Failures << "ERR: Can not save - " + saved.Describe();
    if (Failed) Failed();
  }

  void Run() {
    std::unique_lock lock(Mutex);
    for (;;) {
      Changed.wait(lock, [this] { return Next || Closing; });
      if (!Next) return;
      const TRequest request = *std::exchange(Next, std::nullopt);
      Writing = true;
      lock.unlock();
      const download::TWriteResult saved = File.Save(request.Entries, request.Mode);
      lock.lock();
      Writing = false;
      Ended(saved);
      Changed.notify_all();
    }
  }
};

TBatchSaver::TBatchSaver(QString path, std::function<void()> failed)
    : State_(std::make_shared<TState>(std::move(path))) {
  State_->Failed = std::move(failed);
  State_->Thread = std::thread([state = State_] { state->Run(); });
}

TBatchSaver::~TBatchSaver() { Close(kCloseBound); }

void TBatchSaver::Save(QList<control::TBatchEntry> entries, control::TBatchSave mode) {
  const std::lock_guard lock(State_->Mutex);
  State_->Next = Merged(std::exchange(State_->Next, std::nullopt), {std::move(entries), mode});
  State_->Changed.notify_all();
}

download::TWriteResult TBatchSaver::SaveNow(QList<control::TBatchEntry> entries, control::TBatchSave mode) {
  std::unique_lock lock(State_->Mutex);
  State_->WaitForWriter(lock);
  const TRequest request = Merged(std::exchange(State_->Next, std::nullopt), {std::move(entries), mode});
  return State_->File.Save(request.Entries, request.Mode);
}

QList<control::TBatchEntry> TBatchSaver::Load() {
  std::unique_lock lock(State_->Mutex);
  State_->WaitForWriter(lock);
  if (State_->Next) {
    const TRequest request = *std::exchange(State_->Next, std::nullopt);
    State_->Ended(State_->File.Save(request.Entries, request.Mode));
  }
  return State_->File.Load();
}

bool TBatchSaver::Pending() const {
  const std::lock_guard lock(State_->Mutex);
  return State_->Next || State_->Writing;
}

QStringList TBatchSaver::TakeFailures() {
  const std::lock_guard lock(State_->Mutex);
  return std::exchange(State_->Failures, {});
}

QStringList TBatchSaver::Close(std::chrono::milliseconds bound) {
  std::unique_lock lock(State_->Mutex);
  if (!State_->Thread.joinable()) return std::exchange(State_->Failures, {});
  State_->Closing = true;
  State_->Failed = nullptr;
  State_->Changed.notify_all();
  const bool written = State_->Changed.wait_for(lock, bound, [this] { return !State_->Next && !State_->Writing; });
  lock.unlock();
  // The thread ends once nothing is left to write; one stuck in a write keeps
  // the state alive by itself.
  if (written)
    State_->Thread.join();
  else
    State_->Thread.detach();
  lock.lock();
  return std::exchange(State_->Failures, {});
}

}  // namespace ui
