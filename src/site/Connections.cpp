#include "site/Connections.h"

#include <array>

#include "site/ConnectionSlot.h"

namespace site {

namespace {

// Connections a slot keeps: one to the site's pages, one to its pictures, and
// room for a redirect's host.
constexpr long kSlotConnections = 4;

}  // namespace

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TConnectionSlot::~TConnectionSlot() {
  // The connections close with the multi handle; the easy handle then leaves the share.
  if (Multi) curl_multi_cleanup(Multi);
  if (Easy) curl_easy_cleanup(Easy);
}

void TConnectionSlotDeleter::operator()(TConnectionSlot* Slot) const { delete Slot; }

// The TLS sessions and name look-ups every slot of the run shares, each kind
// under a lock of its own.
struct TConnections::TShare {
  CURLSH* Handle = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> Locks;

  static void Lock(CURL*, curl_lock_data Data, curl_lock_access, void* User) {
    static_cast<TShare*>(User)->Locks[size_t(Data)].lock();
  }
  static void Unlock(CURL*, curl_lock_data Data, void* User) {
    static_cast<TShare*>(User)->Locks[size_t(Data)].unlock();
  }

  TShare() {
    Handle = curl_share_init();
    if (!Handle) return;
    curl_share_setopt(Handle, CURLSHOPT_LOCKFUNC, &TShare::Lock);
    curl_share_setopt(Handle, CURLSHOPT_UNLOCKFUNC, &TShare::Unlock);
    curl_share_setopt(Handle, CURLSHOPT_USERDATA, this);
    curl_share_setopt(Handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(Handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  }
  ~TShare() {
    if (Handle) curl_share_cleanup(Handle);
  }
};

TConnections::TConnections() {
  InitCurlOnce();
  Share_ = std::make_unique<TShare>();
}

TConnections::~TConnections() {
  // Every slot leaves the share before it goes.
  Idle_.clear();
}

TConnectionSlotPtr TConnections::CheckOut() {
  {
    std::lock_guard lock(Mutex_);
    if (Closed_) return nullptr;
    if (!Idle_.empty()) {
      TConnectionSlotPtr slot = std::move(Idle_.back());
      Idle_.pop_back();
      return slot;
    }
    ++Made_;
  }
  TConnectionSlotPtr slot(new TConnectionSlot);
  slot->Easy = curl_easy_init();
  slot->Multi = curl_multi_init();
  if (!slot->Easy || !slot->Multi) return nullptr;
  curl_multi_setopt(slot->Multi, CURLMOPT_MAXCONNECTS, kSlotConnections);
  if (Share_->Handle) curl_easy_setopt(slot->Easy, CURLOPT_SHARE, Share_->Handle);
  return slot;
}

void TConnections::CheckIn(TConnectionSlotPtr Slot) {
  if (!Slot) return;
  std::unique_lock lock(Mutex_);
  if (Closed_) {
    lock.unlock();
    Slot.reset();
    return;
  }
  Idle_.push_back(std::move(Slot));
}

void TConnections::Close() {
  std::vector<TConnectionSlotPtr> idle;
  {
    std::lock_guard lock(Mutex_);
    Closed_ = true;
    idle.swap(Idle_);
  }
  idle.clear();  // outside the lock: closing TLS connections sends their goodbyes
}

int TConnections::SlotsMade() const {
  std::lock_guard lock(Mutex_);
  return Made_;
}

}  // namespace site
