#pragma once
// A switch in Settings.ini and Batch.ini is written "Yes" or "No". Only "Yes"
// exactly reads as on: a hand-edited "yes" or "1" reads as off, as the files
// have always been read.

#include <QString>

namespace control {

inline QString YesNo(bool on) { return on ? QStringLiteral("Yes") : QStringLiteral("No"); }

inline bool IsYes(const QString& value) { return value == u"Yes"; }

}  // namespace control
