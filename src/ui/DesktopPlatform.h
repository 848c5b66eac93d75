#pragma once
// The platform layer of a Linux desktop: the desktop's URL handlers, the
// freedesktop file manager and notification interfaces and the launcher's
// progress over D-Bus, and libcanberra for the sound.

#include <QDBusConnection>
#include <QObject>
#include <memory>

#include "ui/DesktopNotifications.h"
#include "ui/Platform.h"

class QDialog;
class QFontMetrics;
class QWidget;

struct ca_context;

namespace ui {

// The box ShowMessage shows, built but not yet shown. Its lines break at
// blanks only, never inside a folder or an address: the box is as wide as
// the longest of them needs, up to the screen's width.
std::unique_ptr<QDialog> MakeMessageBox(const QString& text, QWidget* parent);

// `text` with some of its blanks turned into line breaks: lines `width` wide
// at most, or as wide as its widest word needs up to `widest`. A text within
// double quotes (a folder) counts as one word, and only a word wider than
// `widest` is broken. The text's own line breaks stay.
QString WrapAtBlanks(const QString& text, const QFontMetrics& metrics, int width, int widest);

class TDesktopPlatform final : public TPlatform {
 public:
  // `bus` is where the file manager, the notification server and the launcher
  // are reached: the session bus by default. Without one, none of them is.
  explicit TDesktopPlatform(const QDBusConnection& bus = QDBusConnection::sessionBus());
  ~TDesktopPlatform() override;
  TDesktopPlatform(const TDesktopPlatform&) = delete;
  TDesktopPlatform& operator=(const TDesktopPlatform&) = delete;

  bool Open(const QString& target) override;
  void ShowSelected(const QString& path, std::function<void()> failed) override;
  void PlayDoneSound() override;
  void ShowMessage(const QString& text) override;
  void NotifyRunDone(const TRunNotice& notice) override;
  void ShowLauncherProgress(std::optional<double> fraction) override;

 private:
  QDBusConnection Bus_;
  QObject Replies_;  // owns the watchers of calls still waiting for an answer
  TDesktopNotifications Notifications_;
  ca_context* Sound_ = nullptr;
};

}  // namespace ui
