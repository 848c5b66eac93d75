/*
 * Bridges the task queue to Qt's event loop by queuing RunHandOffs on qApp whenever a task thread
 * wakes it.
 */
#include "ui/EngineWakeUp.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "task/MainThread.h"

namespace ui {

namespace {

void RunHandOffs() {
  // Calls left over get no wake-up of their own, so it queues itself again.
  if (task::CheckSynchronizeFor(kHandOffSlice))
    QMetaObject::invokeMethod(qApp, &RunHandOffs, Qt::QueuedConnection);
}

}  // namespace

void WireEngineToEventLoop() {
  task::SetWakeUpHook([] { QMetaObject::invokeMethod(qApp, &RunHandOffs, Qt::QueuedConnection); });
}

void UnwireEngine() { task::SetWakeUpHook({}); }

}  // namespace ui
