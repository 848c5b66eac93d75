#pragma once
// The window's face of one download run: what the run driver tells, shown in
// the window's controls. Calls from the run's threads are handed to the UI
// thread; those of a run a newer one replaced, or that come while the window
// closes, are dropped.

#include <memory>

#include "control/RunDriver.h"
#include "download/DownloadRun.h"

namespace ui {

class TForm1;

// Made on the UI thread, when the run starts.
std::shared_ptr<control::TRunFace> MakeRunFace(TForm1& form, std::shared_ptr<download::TDownloadRun> run);

}  // namespace ui
