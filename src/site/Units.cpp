/*
 * Writes a duration or a byte count in the largest unit that divides it exactly: 120000 ms reads
 * "2 min", 90000 ms "90 s", 2048 bytes "2 KiB".
 */
#include "site/Units.h"

namespace site {

QString DurationText(std::chrono::milliseconds Duration) {
  const auto ms = Duration.count();
  if (ms >= 60000 && ms % 60000 == 0) return QString::number(ms / 60000) + QStringLiteral(" min");
  // Zero reads "0 s", and 1500 reads "1500 ms".
  return ms % 1000 == 0 ? QString::number(ms / 1000) + QStringLiteral(" s") : QString::number(ms) + QStringLiteral(" ms");
}

QString ByteCountText(qint64 Bytes) {
  constexpr qint64 kKiB = 1024;
  constexpr qint64 kMiB = 1024 * kKiB;
  if (Bytes > 0 && Bytes % kMiB == 0) return QString::number(Bytes / kMiB) + QStringLiteral(" MiB");
  if (Bytes > 0 && Bytes % kKiB == 0) return QString::number(Bytes / kKiB) + QStringLiteral(" KiB");
  // Zero reads "0 bytes", and only a count of exactly 1 reads "byte".
  return QString::number(Bytes) + (Bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
}

}  // namespace site
