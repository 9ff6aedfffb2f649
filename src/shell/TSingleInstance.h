// One running copy per user: a local socket named after the application title in the
// user's private runtime folder. The first instance listens on it; a later start connects, asks the first to come
// forward and learns that it must end.
#pragma once

#include <QString>

#include <functional>

class QWidget;

// True when an instance that called this with the same Name is running; it has been asked
// to come forward. False when this is the first instance; it now listens for later starts.
// Throws std::runtime_error ("CheckAppAlreadyRunning: can't create file mapping" or
// "CheckAppAlreadyRunning: can't create map view of file.") when the channel cannot be made.
bool CheckAppAlreadyRunning(const QString& name);

// The channel for Name: a socket in the user's private runtime folder (XDG_RUNTIME_DIR, or
// a folder of the temporary folder that only the user can enter), so that other users'
// copies neither count nor can stand in. Empty when there is no such folder.
QString SingleInstanceChannel(const QString& name);

// What the first instance does when a later start asks it to come forward; by default
// BringApplicationForward.
void SetActivationHandler(std::function<void()> handler);

// Restores the application's main window when it is minimized and brings its active
// window to the front: an open modal dialog before the main window. Returns the window
// brought forward, or null when there is none.
QWidget* BringApplicationForward();
